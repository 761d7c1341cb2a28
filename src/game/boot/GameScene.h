#pragma once
#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace game {

// The objects every run has before any level: physics layers, gravity and camera, the catalogues read
// from the data folder, the managers, the screens and the line drawer. An empty dataDir means the
// folder found beside the program (see DataPath.h).
void CreateGameScene(eng::Scene& scene, const std::string& dataDir = {});

// What the start found wrong in data files it went on without (a broken catalogue entry, a login day naming
// no skin): each line names the file. The host tells the person; every line is in the log too.
struct DataFileProblems {
    std::vector<std::string> lines;
};
DataFileProblems& DataProblemsOf(eng::Scene& scene);

}  // namespace game
