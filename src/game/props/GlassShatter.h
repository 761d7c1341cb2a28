#pragma once
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace game {

// The pane's break as level art: when the pane goes, it leaves behind a burst of shards and a flash
// (GlassShards) where it stood. A pane that goes with its whole level leaves nothing.
class GlassShatter : public eng::Component {
public:
    std::vector<eng::Vec2> points;  // the pane's outline in its own frame
    bool sound = true;              // the burst sounds its shatter

    void Load(const eng::FieldReader& f) override;  // points, sound
    void OnDestroy() override;
};

}  // namespace game
