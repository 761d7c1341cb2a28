#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"

namespace game {

// The hook variant's game-wide values: scores per stage and the play area's bounds.
// One per scene, on the game's singleton base; like every object here it goes with its scene.
class CGameManager : public MonoSingleton<CGameManager> {
public:
    std::vector<int> scoreLevels;
    float maxX = 8.0f, minX = -8.0f, maxY = 16.0f, minY = -16.0f;
    int typeLuoiCau = 0;

    // Template fields: the values above, by name (scoreLevels a list of ints).
    void Load(const eng::FieldReader& f) override;
};

}  // namespace game
