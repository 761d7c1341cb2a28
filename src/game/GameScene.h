#pragma once

namespace eng {
class Scene;
}

namespace game {

// The objects every run has before any level: physics layers, gravity and camera, the managers,
// the skin catalogue, the battle HUD and the line drawer.
void CreateGameScene(eng::Scene& scene);

}  // namespace game
