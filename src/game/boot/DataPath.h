#pragma once
#include <string>
#include <vector>

namespace game {

// Where the game's data folder (levels, templates, catalogues, sounds) is found at run time.
// A folder counts when it holds the "templates" folder that every run needs.
struct DataPathSearch {
    std::string found;                  // the folder, or "" when none was usable
    std::vector<std::string> searched;  // every place looked at, in order
    std::string error;                  // why nothing was found, naming the places; "" when found
};

// The explicit folder when given (no other place is tried then); else "data" beside the executable,
// then the installed share folder (InstalledDataFromPrograms() from the executable's folder).
DataPathSearch FindDataPath(const std::string& explicitPath = {}, const std::string& exeDir = {});

// The installed data folder as seen from the installed programs' folder, as the build's install layout puts
// them ("../share/games/barkwell/data" for programs in PREFIX/games).
const char* InstalledDataFromPrograms();

// The folder of sound and picture files that goes with a data folder: its sibling "assets".
std::string AssetsPathFor(const std::string& dataPath);

}  // namespace game
