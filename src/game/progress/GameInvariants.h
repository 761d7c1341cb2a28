#pragma once
#include <string>

namespace eng {
class Scene;
}  // namespace eng

namespace game {

// The rules the game keeps whatever the player does, checked by the self-playing monkey after every frame:
// coins never negative, current levels inside the catalogue, stars 0 to 3, stored skins in the catalogue,
// no screen open twice, a level in play that ends, an ad-free period no longer than its half hour.
class GameInvariants {
public:
    // Empty while they all hold; else the first one broken, said plainly.
    std::string FirstBroken(eng::Scene& scene);

private:
    std::string LevelEndsRule();
    const void* levelSeen_ = nullptr;  // the level in play when it was first seen playing
    double playingSince_ = 0.0;        // and the game time then
};

// The mode of the level in play ("NORMAL", ...) or empty: which modes a run has visited.
std::string ModeInPlay();

}  // namespace game
