/*
 * Reads catalogue files and checks their entries, turning each fault into a line of text instead
 * of an exception. ReadCatalogueFile yields the parsed root or null, and Read then hands the
 * entries of one list to a callback, which can use CheckId, Text and Int. These share one
 * convention: an empty string means success, anything else says what is wrong. Faults go both to
 * the log and to the caller's problems list.
 */
#include "game/catalogue/CatalogueList.h"

#include <fstream>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/scene/template.h"

namespace game {

// Callable from const methods because it writes through the problems pointer, which must be set
// beforehand.
void CatalogueList::Problem(const std::string& text) const {
    std::string line = file + ": " + text;
    eng::log::Error(line);
    problems->push_back(line);
}

void CatalogueList::Read(const nlohmann::json& root, const std::string& listKey,
                         const std::function<std::string(const nlohmann::json&, int)>& read) const {
    // Tested first because operator[] on a const JSON object must not be given a missing key.
    if (!root.contains(listKey)) {
        Problem("no list \"" + listKey + "\"");
        return;
    }
    const nlohmann::json& list = root[listKey];
    if (!list.is_array()) {
        Problem("\"" + listKey + "\" must be a list of entries");
        return;
    }
    // Stops at the first bad entry, since ids must run 1, 2, 3 without a gap. If entry 3 of 5 is
    // wrong, entries 1 and 2 have already been read, and the message says that it and the 2 after
    // it are left out.
    for (std::size_t i = 0; i < list.size(); ++i) {
        int id = static_cast<int>(i) + 1;
        std::string what = list[i].is_object() ? read(list[i], id) : "must be an object";
        if (what.empty()) continue;
        std::string rest = i + 1 < list.size() ? "; it and the " + std::to_string(list.size() - i - 1) +
                                                     " entries after it are left out"
                                               : "; it is left out";
        Problem(listKey + " entry " + std::to_string(id) + ": " + what + rest);
        return;
    }
}

// The third entry must carry id 3; an id of 4 there gives "id 4 must be 3, its position in the
// list".
std::string CatalogueList::CheckId(const nlohmann::json& entry, int id) {
    int given = 0;
    if (std::string what = Int(entry, "id", given); !what.empty()) return what;
    if (given != id) return "id " + std::to_string(given) + " must be " + std::to_string(id) + ", its position in the list";
    return "";
}

// A missing optional key leaves out untouched, so the caller's default stands, while an optional
// empty text does overwrite it.
std::string CatalogueList::Text(const nlohmann::json& entry, const char* key, bool required, std::string& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return required ? std::string("no \"") + key + "\"" : "";
    if (!it->is_string()) return std::string("\"") + key + "\" must be a text";
    out = it->get<std::string>();
    if (required && out.empty()) return std::string("\"") + key + "\" is empty";
    return "";
}

std::string CatalogueList::Int(const nlohmann::json& entry, const char* key, int& out, int lo, int hi) {
    auto it = entry.find(key);
    if (it == entry.end()) return std::string("no \"") + key + "\"";
    const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                                  : it->is_number_integer() && it->get<std::int64_t>() >= lo &&
                                                        it->get<std::int64_t>() <= hi;
    if (!it->is_number_integer() || !inRange)
        return std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", got " + it->dump();
    // Written only once the checks have passed, so a refused value leaves the caller's number as
    // it was. A value written as 3.0 is refused, because JSON parsing stores it as a float.
    out = it->get<int>();
    return "";
}

// Null means the file could not be used and the reason is already reported, so callers test the
// pointer before Read.
std::shared_ptr<const nlohmann::json> ReadCatalogueFile(const std::string& file, std::vector<std::string>& problems) {
    auto fail = [&](const std::string& what) {
        std::string line = file + ": " + what;
        eng::log::Error(line);
        problems.push_back(line);
        return std::shared_ptr<const nlohmann::json>();
    };
    std::shared_ptr<const nlohmann::json> root;
    try {
        root = eng::ReadJsonShared(file);
    } catch (const eng::DataError& e) {
        // The message already names the file; the catalogue goes on empty.
        const std::string line = std::string(e.what()) + "; the catalogue is empty";
        eng::log::Error(line);
        problems.push_back(line);
        return nullptr;
    }
    if (!root->is_object()) return fail("must hold a JSON object; the catalogue is empty");
    return root;
}

}  // namespace game
