#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// Reading of one list of a catalogue file, shared by the level and skin catalogues.
// Ids are list positions + 1, so a refused entry also refuses every entry after it: the list keeps the
// entries before it, whole, and the game goes on with those. Problems are logged and returned.
struct CatalogueList {
    std::string file;  // named in every message
    std::vector<std::string>* problems;

    // Calls read(entry, id) for each entry; read returns "" when the entry is taken, else what is wrong.
    void Read(const nlohmann::json& root, const std::string& listKey,
              const std::function<std::string(const nlohmann::json& entry, int id)>& read) const;
    void Problem(const std::string& text) const;

    // Field checks for read functions: "" when fine.
    static std::string CheckId(const nlohmann::json& entry, int id);
    static std::string Text(const nlohmann::json& entry, const char* key, bool required, std::string& out);
    static std::string Int(const nlohmann::json& entry, const char* key, int& out, int lo = kMinInt, int hi = kMaxInt);
    static constexpr int kMinInt = -2147483647 - 1, kMaxInt = 2147483647;
};

// The catalogue file's JSON object, or nullptr after a problem naming the file.
std::shared_ptr<const nlohmann::json> ReadCatalogueFile(const std::string& file, std::vector<std::string>& problems);

}  // namespace game
