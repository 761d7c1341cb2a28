// barkwell-levels: plays every catalogue level headless and prints one table; exits 1 when a level fails.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/LevelCheck.h"
#include "app/LevelReport.h"
#include "app/SaveFile.h"
#include "engine/platform/log.h"
#include "game/DataPath.h"
#include "game/Launch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: barkwell-levels [--data-path DIR] [--strokes N] [--only MODE[:N]] [--docs DIR] [--thumbs DIR]\n"
    "                       [--json FILE] [--log FILE]\n"
    "  --data-path DIR  the game's data folder (default: the one beside the program)\n"
    "  --strokes N      seeded random strokes per level behind the difficulty figure (default 24)\n"
    "  --only MODE[:N]  check one mode (normal, nightmare, beequeen, lion) or one level of it\n"
    "  --docs DIR       also write DIR/levels.md with the difficulty plot and a contact sheet per mode\n"
    "  --thumbs DIR     write a thumbnail of each level here (default with --docs: images/levels in the data folder)\n"
    "  --json FILE      also write the findings as JSON\n"
    "  --log FILE       keep the game's log in FILE (default: no log)\n";

struct Args {
    app::LevelCheckOptions check;
    std::string onlyMode;
    int onlyNumber = 0;
    std::string docs, thumbs, json, log;
};

int Usage(const std::string& problem) {
    std::cerr << "barkwell-levels: " << problem << "\n" << kUsage;
    return 2;
}

bool Parse(int argc, char** argv, Args& a, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help") {
            problem = "help";
            return false;
        }
        if (i + 1 >= argc) {
            problem = opt.rfind("--", 0) == 0 ? opt + " needs a value" : "unknown argument " + opt;
            return false;
        }
        std::string value = argv[++i];
        if (opt == "--data-path") a.check.dataDir = value;
        else if (opt == "--docs") a.docs = value;
        else if (opt == "--thumbs") a.thumbs = value;
        else if (opt == "--json") a.json = value;
        else if (opt == "--log") a.log = value;
        else if (opt == "--strokes") {
            std::size_t used = 0;
            try {
                a.check.strokes = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || a.check.strokes < 0 || a.check.strokes > 1000) {
                problem = "--strokes wants a whole number from 0 to 1000, not " + value;
                return false;
            }
        } else if (opt == "--only") {
            game::ETypeLevel mode;
            std::string error;
            if (game::ParseCatalogueLevel(value, mode, a.onlyNumber, error)) {
                a.onlyMode = value.substr(0, value.find(':'));
            } else if (error.empty() && (value == "normal" || value == "nightmare" || value == "beequeen" || value == "lion")) {
                a.onlyMode = value;
            } else {
                problem = "--only wants a mode or MODE:N, not " + value + (error.empty() ? "" : " (" + error + ")");
                return false;
            }
        } else {
            problem = "unknown option " + opt;
            return false;
        }
    }
    return true;
}

// The game's log goes to the file asked for, never to the terminal the table is printed on.
void QuietLog(const std::string& file) { eng::log::Init(file, false); }

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string problem;
    if (!Parse(argc, argv, args, problem)) {
        if (problem == "help") {
            std::cout << kUsage;
            return 0;
        }
        return Usage(problem);
    }
    QuietLog(args.log);
    auto found = game::FindDataPath(args.check.dataDir);
    if (found.found.empty()) {
        std::cerr << "barkwell-levels: no data folder: " << found.error << "\n";
        return 1;
    }
    args.check.dataDir = found.found;
    if (!args.docs.empty() && args.thumbs.empty()) args.thumbs = (fs::path(found.found) / "images" / "levels").string();
    if (!args.thumbs.empty()) fs::create_directories(args.thumbs);

    app::LevelReport report;
    report.strokes = args.check.strokes;
    auto levels = app::ReadLevelCatalogue(found.found, report.catalogueProblems);
    const bool progress = ::isatty(2);
    std::vector<game::TiledLevel> maps;
    std::vector<const app::CatalogueLevel*> mapped;
    for (const auto& level : levels) {
        if (!args.onlyMode.empty() && (level.mode != args.onlyMode || (args.onlyNumber && level.number != args.onlyNumber)))
            continue;
        app::LevelCheckOptions o = args.check;
        if (!args.thumbs.empty()) o.thumbnailPath = (fs::path(args.thumbs) / app::ThumbnailName(level)).string();
        report.verdicts.push_back(app::CheckLevel(level, o));
        if (progress) std::cerr << "\r" << report.verdicts.size() << " levels checked" << std::flush;
        if (report.verdicts.back().fieldsError.empty()) {
            maps.push_back(game::TiledLevelLoader::Read(level.path));
            mapped.push_back(&level);
        }
    }
    if (progress) std::cerr << "\n";
    if (args.onlyMode.empty()) {
        report.ramps = app::Ramps(report.verdicts);
        for (const auto& n : app::FindNearCopies(maps))
            report.nearCopies.push_back(mapped[n.a]->mode + " " + std::to_string(mapped[n.a]->number) + " (" +
                                        fs::path(mapped[n.a]->map).filename().string() + ") and " + mapped[n.b]->mode + " " +
                                        std::to_string(mapped[n.b]->number) + " (" +
                                        fs::path(mapped[n.b]->map).filename().string() + "): " + n.what);
    }
    std::cout << report.Table();
    if (!args.json.empty())
        if (std::string why = app::WriteTextFile(args.json, report.Json()); !why.empty()) {
            std::cerr << "barkwell-levels: option --json: cannot write " << args.json << ": " << why << "\n";
            return 1;
        }
    if (!args.docs.empty()) {
        std::string error;
        if (!app::WriteLevelDocs(report, args.docs, args.thumbs, error)) {
            std::cerr << "barkwell-levels: " << error << "\n";
            return 1;
        }
    }
    return report.Passed() ? 0 : 1;
}
