/*
 * Locates the data folder by trying candidate places in order and taking the first that has a
 * templates folder. When none fits, the result carries a message naming what was tried.
 */
#include "game/boot/DataPath.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/platform.h"

namespace game {

namespace {

namespace fs = std::filesystem;

bool Usable(const fs::path& dir) {
    std::error_code ec;
    // The error code overload makes a missing or unreadable path count as unusable instead of
    // throwing.
    return fs::is_directory(dir / "templates", ec);
}

}  // namespace

DataPathSearch FindDataPath(const std::string& explicitPath, const std::string& exeDir) {
    DataPathSearch r;
    std::vector<fs::path> candidates;
    if (!explicitPath.empty()) {
        candidates.push_back(explicitPath);
    } else {
        fs::path exe = exeDir.empty() ? fs::path(eng::ExecutableDirectory()) : fs::path(exeDir);
        if (!exe.empty()) {
            candidates.push_back(exe / "data");
            // Normalizing folds the parent step away for a readable path: /usr/games joined with
            // ../share becomes /usr/share.
            candidates.push_back((exe / InstalledDataFromPrograms()).lexically_normal());
        }
    }
    for (const auto& c : candidates) {
        r.searched.push_back(c.string());
        if (Usable(c)) {
            r.found = c.string();
            return r;
        }
    }
    if (!explicitPath.empty()) {
        std::error_code ec;
        // Tells a folder that exists but lacks templates from a path that is no folder at all.
        r.error = "--data-path " + explicitPath + (fs::is_directory(explicitPath, ec)
                                                       ? ": not a game data folder (it has no templates folder)"
                                                       : ": no such folder");
        return r;
    }
    r.error = "cannot find the game's data folder (looked in";
    for (std::size_t i = 0; i < r.searched.size(); ++i) r.error += (i ? ", " : " ") + r.searched[i];
    if (r.searched.empty()) r.error += " nothing: the program's own folder is unknown";
    r.error += "); give it with --data-path DIR";
    return r;
}

std::string AssetsPathFor(const std::string& dataPath) {
    std::error_code ec;
    // Resolved first, so a data folder reached through a link finds the assets beside the real one.
    fs::path real = fs::weakly_canonical(dataPath, ec);
    // If resolving fails, the path is used as given. For example, /srv/game/data leads to
    // /srv/game/assets.
    return ((ec ? fs::path(dataPath) : real).parent_path() / "assets").string();
}

}  // namespace game
