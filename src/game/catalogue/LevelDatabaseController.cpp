/*
 * Fills one level list per mode from a JSON catalogue and answers lookups over those lists. A
 * table of mode rows ties a mode to its JSON key and, by member pointer, to its list, so loading,
 * counting and searching all go through the same table. The lists start empty, so Load has to run
 * before the queries find anything. GetLevelByID hands out copies, which stay valid when a later
 * Load refills the lists.
 */
#include "game/catalogue/LevelDatabaseController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "game/catalogue/CatalogueList.h"
#include "game/progress/Modes.h"

namespace game {

void LevelDatabaseController::OnCreate() { Instance.Register(*this); }

const char* LevelDatabaseController::KeyOf(ETypeLevel type) {
    const ModeRow* row = ModeOf(type);
    return row ? row->key : nullptr;
}

std::optional<ETypeLevel> LevelDatabaseController::ModeOfKey(const std::string& key) {
    const ModeRow* row = game::ModeOfKey(key);
    return row ? std::optional<ETypeLevel>(row->mode) : std::nullopt;
}

const std::vector<Level>* LevelDatabaseController::ListOf(ETypeLevel type) const {
    const ModeRow* row = ModeOf(type);
    return row ? &(this->*row->list) : nullptr;
}

std::vector<std::string> LevelDatabaseController::Load(const std::string& file, const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    // Emptied before the file is opened, so an unreadable file leaves these modes without levels
    // instead of keeping the old ones.
    for (const ModeRow& m : Modes()) (this->*m.list).clear();
    const auto root = ReadCatalogueFile(file, problems);
    if (!root) return problems;
    CatalogueList reader{file, &problems};
    for (const ModeRow& m : Modes()) {
        auto& list = this->*m.list;
        reader.Read(*root, m.key, [&](const nlohmann::json& entry, int id) {
            Level level{id, m.mode, ""};
            if (std::string what = CatalogueList::CheckId(entry, id); !what.empty()) return what;
            std::string map;
            if (std::string what = CatalogueList::Text(entry, "map", true, map); !what.empty()) return what;
            // With dataDir "data", the map "levels/level01.tmj" becomes "data/levels/level01.tmj";
            // an absolute path is taken as it stands.
            fs::path path = fs::path(map).is_absolute() ? fs::path(map) : fs::path(dataDir) / map;
            std::error_code ec;
            // The error_code form does not throw, so a path that cannot be queried is reported
            // like a missing map.
            if (!fs::is_regular_file(path, ec)) return "map " + map + " does not exist";
            level.levelPrefab = path.string();
            // Appended only after every check has passed, so a refused entry leaves nothing behind
            // in the list.
            list.push_back(std::move(level));
            return std::string();
        });
    }
    for (const auto& [key, value] : root->items())
        if (!game::ModeOfKey(key)) reader.Problem("unknown mode \"" + key + "\" is ignored");
    return problems;
}

std::optional<Level> LevelDatabaseController::GetLevelByID(int id, ETypeLevel type) const {
    if (const auto* list = ListOf(type))
        for (const Level& l : *list)
            if (l.id == id) return Level{l.id, ETypeLevel::NORMAL, l.levelPrefab};
    eng::log::Error("can't find level");
    return std::nullopt;
}

int LevelDatabaseController::LevelCount(ETypeLevel type) const {
    const auto* list = ListOf(type);
    return list ? static_cast<int>(list->size()) : 0;
}

}  // namespace game
