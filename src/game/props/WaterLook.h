#pragma once
#include <vector>

#include "engine/drawing/render.h"
#include "game/level/ZoneOutline.h"

namespace game {

// Water filling a zone's outline: a body deepening towards the bottom, a rolling surface with a moving sheen,
// and bubbles rising to it.
class WaterLook : public eng::Renderer {
public:
    float waveHeight = 0.1f;  // world units above and below the still surface
    int bubbles = 6;          // per 4 world units across

    // points: the zone's outline in the object's frame; waveHeight, bubbles.
    void Load(const eng::FieldReader& f) override;
    void Draw(eng::RenderBackend& out, const eng::Camera& cam) override;
    void SetOutline(std::vector<eng::Vec2> outline) { outline_ = ZoneOutline(std::move(outline)); }

private:
    float Surface(float x, float t) const;
    ZoneOutline outline_;
};

}  // namespace game
