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
// then the installed share folder ("../share/barkwell/data" from the executable's folder).
DataPathSearch FindDataPath(const std::string& explicitPath = {}, const std::string& exeDir = {});

// The folder of sound and picture files that goes with a data folder: its sibling "assets".
std::string AssetsPathFor(const std::string& dataPath);

}  // namespace game
