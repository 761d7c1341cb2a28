#pragma once
#include <vector>

#include "engine/drawing/render.h"
#include "game/level/ZoneOutline.h"

namespace game {

// Fire filling a zone's outline: swaying tongues of flame in three colours, a flickering glow, rising embers.
class FireLook : public eng::Renderer {
public:
    float tongueWidth = 0.55f;  // world units between two flames
    int embers = 10;            // per 4 world units across

    // points: the zone's outline in the object's frame; tongueWidth, embers.
    void Load(const eng::FieldReader& f) override;
    void Draw(eng::RenderBackend& out, const eng::Camera& cam) override;
    void SetOutline(std::vector<eng::Vec2> outline) { outline_ = ZoneOutline(std::move(outline)); }

private:
    void Fill(eng::RenderBackend& out, const eng::Camera& cam, const std::vector<eng::Vec2>& local, eng::Color c);
    ZoneOutline outline_;
};

}  // namespace game
