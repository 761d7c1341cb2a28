#pragma once
#include <vector>

#include "engine/drawing/render.h"

namespace game {

// Pieces of a broken pane flying apart and falling, with a flash where the pane stood; the shatter sounds
// through the game's sound switch. The object goes when the last piece has faded.
class GlassShards : public eng::Renderer {
public:
    float lifetime = 1.1f;  // seconds
    float gravity = 16.0f;  // world units per second squared
    bool sound = true;

    // Breaks this outline (in the object's frame) into pieces.
    void Burst(const std::vector<eng::Vec2>& outline);
    void OnStart() override;
    void OnUpdate() override;
    void Draw(eng::RenderBackend& out, const eng::Camera& cam) override;

    int pieceCount() const { return static_cast<int>(pieces_.size()); }

private:
    struct Piece {
        eng::Vec2 pos, vel;
        float angle, spin, size;
        int shape;
    };
    std::vector<Piece> pieces_;
    std::vector<eng::Vec2> outline_;
    float age_ = 0;
};

}  // namespace game
