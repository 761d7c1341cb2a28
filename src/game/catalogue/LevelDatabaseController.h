#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

// One catalogue entry: a level of a mode and the map it is built from.
struct Level {
    int id = 0;
    ETypeLevel type = ETypeLevel::NORMAL;
    std::string levelPrefab;  // the level's map file
};

// The level catalogue, read from one file of the data folder ("levels.json"):
//   {"normal": [{"id": 1, "map": "levels/level01.tmj"}, ...], "nightmare": [...], "beequeen": [...], "lion": [...]}
// Map paths are relative to the data folder. The entry at position i has id i + 1.
// The player record reads the list sizes to know how many levels each mode has.
class LevelDatabaseController : public eng::Component {
public:
    static inline eng::SceneInstance<LevelDatabaseController> Instance;
    static constexpr const char* kFileName = "levels.json";

    std::vector<Level> listLV;            // NORMAL
    std::vector<Level> listLVNightmare;   // NIGHTMARE
    std::vector<Level> listLVBeeQueen;    // BEEQUEEN
    std::vector<Level> listLVLion;        // LION

    void OnCreate() override;

    using eng::Component::Load;  // the scene file's fields, beside the catalogue file below
    // Replaces the lists with what the file holds. Returns the problems found (also logged), each naming
    // the file and the entry; the lists keep every entry read before a refused one.
    std::vector<std::string> Load(const std::string& file, const std::string& dataDir);

    // A copy of the entry (its type left at NORMAL), or nothing after logging "can't find level".
    std::optional<Level> GetLevelByID(int id, ETypeLevel type) const;
    // How many levels a mode has; 0 for BONUS.
    int LevelCount(ETypeLevel type) const;
    const std::vector<Level>* ListOf(ETypeLevel type) const;

    // The catalogue's key of a mode ("normal", "nightmare", "beequeen", "lion"); nullptr for BONUS.
    static const char* KeyOf(ETypeLevel type);
    static std::optional<ETypeLevel> ModeOfKey(const std::string& key);
};

}  // namespace game
