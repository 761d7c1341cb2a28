#pragma once
#include <string>

namespace eng {
class Scene;
}

namespace game {

// The objects every run has before any level: physics layers, gravity and camera, the catalogues read
// from the data folder, the managers, the screens and the line drawer. An empty dataDir means the
// folder found beside the program (see DataPath.h).
void CreateGameScene(eng::Scene& scene, const std::string& dataDir = {});

}  // namespace game
