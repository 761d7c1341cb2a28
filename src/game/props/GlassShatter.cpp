/*
 * Replaces a destroyed pane with a separate GlassShards object under the same parent, since the
 * burst has to outlive the pane.
 */
#include "game/props/GlassShatter.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/props/GlassShards.h"

namespace game {

void GlassShatter::Load(const eng::FieldReader& f) {
    if (f.Has("points")) points = f.Points("points");
    sound = f.Bool("sound", sound);
}

void GlassShatter::OnDestroy() {
    eng::GameObject& pane = gameObject();
    eng::GameObject* level = pane.parent();
    // No object may be added to a scene or level that is itself going away, and fewer than three
    // points enclose no pane.
    if (scene().tearingDown() || !level || level->isDestroying() || points.size() < 3) return;
    eng::GameObject* burst = scene().CreateObject("GlassShards", level);
    burst->SetPosition(pane.position());
    burst->SetRotation(pane.rotation());
    auto* shards = burst->AddComponent<GlassShards>();
    shards->sortingLayer = "Effect";
    shards->sound = sound;
    shards->Burst(points);
}

}  // namespace game
