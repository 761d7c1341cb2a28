/*
 * Reads the character and line skins from a JSON catalogue into two lists and finds them by id.
 * Load passes each entry to ReadSkin, which runs the field checks in turn and returns the first
 * problem as text, an empty text meaning the entry is taken. Only a fully checked skin is moved
 * into its list. Lookups return pointers into these lists, so a pointer must not be kept across
 * another Load.
 */
#include "game/catalogue/SkinDatabaseController.h"

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/scene/template.h"
#include "game/catalogue/CatalogueList.h"

namespace game {

namespace {

// Coins, ads or login days a skin may ask for: far more than a player ever gathers, far below overflow.
constexpr int kMaxConditionCounts = 1000000;

// Names are matched with their letter case, so "coin" is refused; out is written only on a match.
std::string ReadCondition(const nlohmann::json& entry, EConditionUnlock& out) {
    std::string name;
    if (std::string what = CatalogueList::Text(entry, "conditionUnlock", true, name); !what.empty()) return what;
    if (name == "COIN") out = EConditionUnlock::COIN;
    else if (name == "ADS") out = EConditionUnlock::ADS;
    else if (name == "LOGGINREWARD") out = EConditionUnlock::LOGGINREWARD;
    else return "\"conditionUnlock\" must be COIN, ADS or LOGGINREWARD, not " + name;
    return "";
}

// A template named by an entry must be a file of the templates folder.
std::string CheckTemplate(const std::string& dataDir, const char* key, const std::string& name) {
    std::error_code ec;
    // The name is given without its extension: "Line" is looked for as templates/Line.json under
    // dataDir.
    if (std::filesystem::is_regular_file(std::filesystem::path(dataDir) / "templates" / (name + ".json"), ec)) return "";
    return std::string("\"") + key + "\": template " + name + " does not exist";
}

// The coat, extras and interface placing of a character skin.
std::string ReadLooks(const nlohmann::json& entry, SkinDB& skin) {
    // The engine's readers report bad data by throwing DataError; catching it here turns it into a
    // returned text, so the entry is refused like one that fails any other check.
    try {
        if (entry.contains("coat")) {
            if (!entry["coat"].is_object()) return "\"coat\" must map part names to colours";
            for (const auto& [part, colour] : entry["coat"].items()) {
                // FieldReader reads named fields of an object, so the bare colour is wrapped under
                // a throwaway key to be parsed by ColorValue.
                nlohmann::json probe = {{"c", colour}};
                eng::FieldReader f(probe, "coat");
                skin.coat.emplace_back(part, f.ColorValue("c", {}));
            }
        }
        // Wrapped as the "parts" of a puppet so that the puppet parser reads them; the rest of the
        // parsed puppet is dropped.
        if (entry.contains("extras")) skin.extras = eng::PuppetData::FromJson({{"parts", entry["extras"]}}, "extras").parts;
        // Only the keys present are copied over, so a missing uiScale falls back to 1 and a
        // missing uiOffset to the default vector.
        nlohmann::json placing = nlohmann::json::object();
        for (const char* key : {"uiScale", "uiOffset"})
            if (entry.contains(key)) placing[key] = entry[key];
        eng::FieldReader f(placing, "skin");
        skin.uiScale = f.Float("uiScale", 1.0f);
        skin.uiOffset = f.Vector("uiOffset", {});
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "";
}

// Fills skin while checking and stops at the first problem, so after a non-empty result skin may
// be half filled and has to be thrown away.
std::string ReadSkin(const nlohmann::json& entry, int id, ETypeSkin kind, const std::string& dataDir, SkinDB& skin) {
    skin.id = id;
    skin.eTypeSkin = kind;
    if (std::string what = CatalogueList::CheckId(entry, id); !what.empty()) return what;
    if (std::string what = ReadCondition(entry, skin.conditionUnlock); !what.empty()) return what;
    if (std::string what = CatalogueList::Int(entry, "conditionCounts", skin.conditionCounts, 0, kMaxConditionCounts); !what.empty())
        return what;
    // Text requires dataSpine only for a character; a line skin may leave it out, and its value is
    // then not checked against the templates either.
    bool character = kind == ETypeSkin::CHARACTER;
    if (std::string what = CatalogueList::Text(entry, "dataSpine", character, skin.dataSpine); !what.empty()) return what;
    if (std::string what = CatalogueList::Text(entry, "skinPrefabs", true, skin.skinPrefabs); !what.empty()) return what;
    if (std::string what = CatalogueList::Text(entry, "iconSkin", false, skin.iconSkin); !what.empty()) return what;
    if (character)
        if (std::string what = CheckTemplate(dataDir, "dataSpine", skin.dataSpine); !what.empty()) return what;
    if (std::string what = ReadLooks(entry, skin); !what.empty()) return what;
    return CheckTemplate(dataDir, "skinPrefabs", skin.skinPrefabs);
}

}  // namespace

void SkinDatabaseController::OnCreate() { Instance.Register(*this); }

std::vector<std::string> SkinDatabaseController::Load(const std::string& file, const std::string& dataDir) {
    std::vector<std::string> problems;
    // Both lists are cleared before the file is read, so a failed read leaves no skins, and
    // pointers handed out earlier become invalid.
    listSkin.clear();
    listSkinLine.clear();
    const auto root = ReadCatalogueFile(file, problems);
    if (!root) return problems;
    CatalogueList reader{file, &problems};
    // Each round pairs a JSON key with the skin kind and the list it fills. Both lists number
    // their ids from 1, so an id means something only together with its kind.
    for (auto [key, kind, list] : {std::tuple{"character", ETypeSkin::CHARACTER, &listSkin},
                                   std::tuple{"line", ETypeSkin::LINE, &listSkinLine}}) {
        // Before C++20 a lambda cannot capture structured bindings directly, hence the named
        // copies of kind and list; list is a pointer, so the copy still fills the member.
        reader.Read(*root, key, [&, kind = kind, list = list](const nlohmann::json& entry, int id) {
            // A fresh skin for every entry, so optional fields left out keep their defaults
            // instead of the previous entry's values.
            SkinDB skin;
            std::string what = ReadSkin(entry, id, kind, dataDir, skin);
            if (what.empty()) list->push_back(std::move(skin));
            return what;
        });
    }
    return problems;
}

const SkinDB* SkinDatabaseController::GetSkinsByID(int id, ETypeSkin type) const {
    // An unknown kind gives no list and ends in the same logged failure as an unknown id.
    const std::vector<SkinDB>* list = type == ETypeSkin::CHARACTER ? &listSkin
                                      : type == ETypeSkin::LINE    ? &listSkinLine
                                                                   : nullptr;
    if (list)
        for (const auto& s : *list)
            if (s.id == id) return &s;
    eng::log::Error("can't find skin");
    return nullptr;
}

std::vector<int> SkinDatabaseController::SkinIds(ETypeSkin type) const {
    std::vector<int> ids;
    for (const auto& s : type == ETypeSkin::CHARACTER ? listSkin : listSkinLine) ids.push_back(s.id);
    return ids;
}

}  // namespace game
