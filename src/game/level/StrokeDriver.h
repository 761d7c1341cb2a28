#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace game {

// Draws one stroke through the simulated pointer, as a finger would: down on the first point, one point
// per frame, up on the last. It waits until a level is up and waiting for its line.
class StrokeDriver : public eng::Component {
public:
    // "hint" gives no points (the level's hint is drawn); "x,y x,y ..." gives world points, each finite and
    // within kReach of the level's centre. Anything else is an OptionError naming --stroke.
    static std::vector<eng::Vec2> Parse(const std::string& text);
    // The hint polyline of the level that is up, in world points; empty when there is none.
    static std::vector<eng::Vec2> HintPoints();
    // How far from the centre a stroke point may lie: the level's own size, so half a level beyond its edges.
    static eng::Vec2 Reach();

    std::vector<eng::Vec2> points;  // world; empty: the hint of the level that is up
    int startDelayFrames = 5;       // frames the level is up before the finger goes down

    void OnUpdate() override;
    bool finished() const { return finished_; }

private:
    bool LevelReady();
    void Inject(std::size_t i);
    std::vector<eng::Vec2> stroke_;
    std::size_t next_ = 0;
    int waited_ = 0;
    bool finished_ = false;
};

}  // namespace game
