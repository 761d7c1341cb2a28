#include "game/catalogue/LevelDatabaseController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "game/catalogue/CatalogueList.h"

namespace game {

namespace {
constexpr ETypeLevel kModes[] = {ETypeLevel::NORMAL, ETypeLevel::NIGHTMARE, ETypeLevel::BEEQUEEN, ETypeLevel::LION};
}

void LevelDatabaseController::OnCreate() { Instance.Register(*this); }

const char* LevelDatabaseController::KeyOf(ETypeLevel type) {
    switch (type) {
        case ETypeLevel::NORMAL: return "normal";
        case ETypeLevel::NIGHTMARE: return "nightmare";
        case ETypeLevel::BEEQUEEN: return "beequeen";
        case ETypeLevel::LION: return "lion";
        case ETypeLevel::BONUS: break;
    }
    return nullptr;
}

std::optional<ETypeLevel> LevelDatabaseController::ModeOfKey(const std::string& key) {
    for (ETypeLevel m : kModes)
        if (key == KeyOf(m)) return m;
    return std::nullopt;
}

const std::vector<Level>* LevelDatabaseController::ListOf(ETypeLevel type) const {
    switch (type) {
        case ETypeLevel::NORMAL: return &listLV;
        case ETypeLevel::NIGHTMARE: return &listLVNightmare;
        case ETypeLevel::BEEQUEEN: return &listLVBeeQueen;
        case ETypeLevel::LION: return &listLVLion;
        case ETypeLevel::BONUS: break;
    }
    return nullptr;
}

std::vector<std::string> LevelDatabaseController::Load(const std::string& file, const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    for (ETypeLevel m : kModes) ListOf(m)->clear();
    const auto root = ReadCatalogueFile(file, problems);
    if (!root) return problems;
    CatalogueList reader{file, &problems};
    for (ETypeLevel mode : kModes) {
        auto& list = *ListOf(mode);
        reader.Read(*root, KeyOf(mode), [&](const nlohmann::json& entry, int id) {
            Level level{id, mode, ""};
            if (std::string what = CatalogueList::CheckId(entry, id); !what.empty()) return what;
            std::string map;
            if (std::string what = CatalogueList::Text(entry, "map", true, map); !what.empty()) return what;
            fs::path path = fs::path(map).is_absolute() ? fs::path(map) : fs::path(dataDir) / map;
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) return "map " + map + " does not exist";
            level.levelPrefab = path.string();
            list.push_back(std::move(level));
            return std::string();
        });
    }
    for (const auto& [key, value] : root->items())
        if (!ModeOfKey(key)) reader.Problem("unknown mode \"" + key + "\" is ignored");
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
