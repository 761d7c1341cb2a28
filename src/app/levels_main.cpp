// barkwell-levels: plays every catalogue level headless and prints one table; exits 1 when a level fails.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/LevelCheck.h"
#include "app/LevelReport.h"
#include "app/SaveFile.h"
#include "engine/platform/log.h"
#include "game/boot/DataPath.h"
#include "game/boot/Launch.h"
#include "game/catalogue/LevelDatabaseController.h"

namespace {

namespace fs = std::filesystem;

// The defaults named here are plain text, while the values used come from Args and
// LevelCheckOptions, so a change to one needs the same change in the other. Parse likewise has its
// own list of options.
constexpr const char* kUsage =
    "usage: barkwell-levels [--data-path DIR] [--only LEVEL]... [--map FILE [--as MODE[:N]]]... [--strict]\n"
    "                       [--solver N] [--prop-strokes N] [--hint-seeds N] [--strokes N] [--threads N]\n"
    "                       [--docs DIR] [--thumbs DIR] [--json FILE] [--log FILE]\n"
    "  --data-path DIR    the game's data folder (default: the one beside the program)\n"
    "  --only LEVEL       check only this: a mode (normal, nightmare, beequeen, lion), MODE:N, or a catalogue map's\n"
    "                     file name (glassfloor01.tmj); give it again for more\n"
    "  --map FILE         check a map file, listed or not; give it again for more\n"
    "  --as MODE[:N]      the mode (and place) the --map before it plays as (default normal, past the teaching levels)\n"
    "  --strict           judge every level as redesigned, whatever data/levels/awaiting-redesign.txt lists\n"
    "  --solver N         the solver's candidate strokes a level (default 96; the full run uses 3000)\n"
    "  --prop-strokes N   of those, how many are played again with each prop removed (default 32)\n"
    "  --hint-seeds N     the hint is played with seeds 1 to N (default 8)\n"
    "  --strokes N        seeded random strokes near a dog, the designers' own tries (default 0)\n"
    "  --threads N        plays at once (default: the machine's cores)\n"
    "  --docs DIR         also write DIR/levels.md with the difficulty plot and a contact sheet per mode\n"
    "  --thumbs DIR       write a thumbnail of each level here (default with --docs: images/levels in the data folder)\n"
    "  --json FILE        also write the findings as JSON\n"
    "  --log FILE         keep the game's log in FILE (default: no log)\n";

// One --only choice. When file is set, Chosen compares nothing else; otherwise mode must match,
// and number too unless it is 0.
struct Only {
    std::string mode;  // with number 0: the whole mode
    int number = 0;
    std::string file;  // a catalogue map's file name
};

// One --map file. The mode and number keep these defaults unless an --as follows and overwrites
// them.
struct MapArg {
    std::string file;
    game::ETypeLevel mode = game::ETypeLevel::NORMAL;
    int number = 0;
};

struct Args {
    app::LevelCheckOptions check;
    std::vector<Only> only;
    std::vector<MapArg> maps;
    bool strict = false;
    std::string docs, thumbs, json, log;
};

// Returns the exit code 2, which keeps a bad command line apart from the 1 of a failed check.
int Usage(const std::string& problem) {
    std::cerr << "barkwell-levels: " << problem << "\n" << kUsage;
    return 2;
}

// Accepts the text only when stoi used all of it: "12x" uses 2 of 3 characters and is refused. A
// text that is no number, or too big for an int, throws and leaves used at 0. The test for an
// empty value is still needed, since there 0 used characters equal the size. On a refusal out may
// already hold the rejected number, so callers must stop.
bool Count(const std::string& opt, const std::string& value, int lo, int hi, int& out, std::string& problem) {
    std::size_t used = 0;
    try {
        out = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || value.empty() || out < lo || out > hi) {
        problem = opt + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + value;
        return false;
    }
    return true;
}

bool IsMode(const std::string& s) { return s == "normal" || s == "nightmare" || s == "beequeen" || s == "lion"; }

// Fills the arguments from left to right. False means stop, with the reason in problem; the exact
// text "help" is no error but a marker that main looks for. A repeated option overwrites its
// earlier value, except --only and --map, which add to their lists.
bool Parse(int argc, char** argv, Args& a, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help") {
            problem = "help";
            return false;
        }
        if (opt == "--strict") {
            a.strict = true;
            continue;
        }
        // All options past this point take a value, so the last argument cannot be one of them. A
        // trailing word without leading dashes is reported as unknown rather than as lacking a
        // value.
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
            if (!Count(opt, value, 0, 1000, a.check.strokes, problem)) return false;
        } else if (opt == "--solver") {
            if (!Count(opt, value, 0, 100000, a.check.solverStrokes, problem)) return false;
        } else if (opt == "--prop-strokes") {
            if (!Count(opt, value, 0, 100000, a.check.propStrokes, problem)) return false;
        } else if (opt == "--hint-seeds") {
            if (!Count(opt, value, 1, 1000, a.check.hintSeeds, problem)) return false;
        } else if (opt == "--threads") {
            if (!Count(opt, value, 1, 256, a.check.threads, problem)) return false;
        } else if (opt == "--map") {
            a.maps.push_back({value});
        } else if (opt == "--as") {
            game::ETypeLevel mode;
            int number = 0;
            std::string error;
            if (a.maps.empty()) {
                problem = "--as goes after the --map it is for";
                return false;
            }
            // MODE:N sets both fields of the latest --map. A bare mode is parsed again with ":1"
            // added just to get its enum value: "lion" is read as "lion:1", but the 1 is dropped
            // and the map's number stays as it was. A reported error skips that second try and
            // ends up in the message.
            if (game::ParseCatalogueLevel(value, mode, number, error)) {
                a.maps.back().mode = mode;
                a.maps.back().number = number;
            } else if (error.empty() && IsMode(value) && game::ParseCatalogueLevel(value + ":1", mode, number, error)) {
                a.maps.back().mode = mode;
            } else {
                problem = "--as wants a mode or MODE:N, not " + value + (error.empty() ? "" : " (" + error + ")");
                return false;
            }
        } else if (opt == "--only") {
            game::ETypeLevel mode;
            int number = 0;
            std::string error;
            // The forms are tried in order: MODE:N, a bare mode, then a .tmj name. "lion:3" is
            // stored as mode "lion" with number 3, and "lion" alone with number 0, which Chosen
            // takes as the whole mode.
            if (game::ParseCatalogueLevel(value, mode, number, error)) {
                a.only.push_back({value.substr(0, value.find(':')), number, ""});
            } else if (error.empty() && IsMode(value)) {
                a.only.push_back({value, 0, ""});
            } else if (error.empty() && fs::path(value).extension() == ".tmj") {
                // Folders are dropped because Chosen compares bare file names, so a full path to a
                // catalogue map works as well.
                a.only.push_back({"", 0, fs::path(value).filename().string()});
            } else {
                problem = "--only wants a mode, MODE:N or a map's file name, not " + value + (error.empty() ? "" : " (" + error + ")");
                return false;
            }
        } else {
            problem = "unknown option " + opt;
            return false;
        }
    }
    return true;
}

// Without --only the whole catalogue is chosen, unless a --map is given, when none of it is. With
// --only, a level needs to match just one of the choices, and maps from --map are checked besides.
bool Chosen(const Args& a, const app::CatalogueLevel& level) {
    if (a.only.empty()) return a.maps.empty();
    for (const auto& o : a.only) {
        if (!o.file.empty() && fs::path(level.map).filename() == o.file) return true;
        if (o.file.empty() && level.mode == o.mode && (o.number == 0 || o.number == level.number)) return true;
    }
    return false;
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
    // From here on the folder that was found replaces the one asked for, so the checks and the
    // paths below agree on it.
    args.check.dataDir = found.found;
    // The default thumbnail folder lies inside the data folder, so this has to wait until that is
    // found.
    if (!args.docs.empty() && args.thumbs.empty()) args.thumbs = (fs::path(found.found) / "images" / "levels").string();
    if (!args.thumbs.empty()) fs::create_directories(args.thumbs);

    app::LevelReport report;
    report.strokes = args.check.strokes;
    report.solverStrokes = args.check.solverStrokes;
    auto levels = app::ReadLevelCatalogue(found.found, report.catalogueProblems);
    // Kept apart from the catalogue's problems, because they join the report only when the whole
    // catalogue is checked.
    std::vector<std::string> ideaProblems;
    report.ideas = app::ReadIdeas((fs::path(found.found) / "levels" / "ideas.json").string(), ideaProblems);
    // With --strict the list stays empty, so no level counts as awaiting and a missing idea is a
    // failure for each of them.
    const auto awaiting = args.strict ? std::vector<std::string>{}
                                      : app::ReadAwaitingRedesign((fs::path(found.found) / "levels" / "awaiting-redesign.txt").string());
    // Compares file names without folders, so a --map file whose name is on the list counts as
    // awaiting too.
    auto isAwaiting = [&](const std::string& map) {
        return std::find(awaiting.begin(), awaiting.end(), fs::path(map).filename().string()) != awaiting.end();
    };
    // A file name that matches nothing is refused here; otherwise the run would simply leave it
    // out without a word.
    for (const auto& o : args.only)
        if (!o.file.empty() && std::none_of(levels.begin(), levels.end(), [&](const app::CatalogueLevel& l) {
                return fs::path(l.map).filename() == o.file;
            }))
            return Usage("--only " + o.file + ": no catalogue level has that map (check it with --map)");
    std::vector<app::CatalogueLevel> chosen;
    for (const auto& level : levels)
        if (Chosen(args, level)) chosen.push_back(level);
    for (const auto& m : args.maps) {
        if (!fs::exists(m.file)) return Usage("--map " + m.file + ": no such file");
        app::CatalogueLevel level;
        level.type = m.mode;
        level.mode = game::LevelDatabaseController::KeyOf(m.mode);
        level.number = 0;
        level.map = m.file;
        level.path = m.file;
        // Played as the mode's level N when asked; otherwise as a level past the teaching ones.
        if (m.number > 0) level.number = m.number;
        chosen.push_back(level);
    }
    // Progress goes to stderr, and only when that is a terminal: each count overwrites the last
    // with a carriage return, which would clutter a redirected file.
    const bool progress = ::isatty(2);
    std::vector<game::TiledLevel> maps;
    // Runs in step with maps: mapped[i] is the level that maps[i] was read from. Levels with a
    // fieldsError are in neither, so an index here is not an index into chosen. The pointers lead
    // into chosen, which must not grow or be reordered from here on.
    std::vector<const app::CatalogueLevel*> mapped;
    bool anyAwaiting = false;
    for (const auto& level : chosen) {
        // A fresh copy for each level, so one level's thumbnail path and pending flag do not carry
        // over to the next.
        app::LevelCheckOptions o = args.check;
        if (!args.thumbs.empty()) o.thumbnailPath = (fs::path(args.thumbs) / app::ThumbnailName(level)).string();
        o.pending = isAwaiting(level.map);
        anyAwaiting = anyAwaiting || o.pending;
        report.verdicts.push_back(app::CheckLevel(level, o));
        if (progress) std::cerr << "\r" << report.verdicts.size() << " of " << chosen.size() << " levels checked" << std::flush;
        if (report.verdicts.back().fieldsError.empty()) {
            maps.push_back(game::TiledLevelLoader::Read(level.path));
            mapped.push_back(&level);
        }
    }
    if (progress) std::cerr << "\n";
    // Ramps, near copies and the catalogue's own problems are judged on the full catalogue only; a
    // run narrowed by --only or --map has just a part of it to compare.
    if (args.only.empty() && args.maps.empty()) {
        report.catalogueProblems.insert(report.catalogueProblems.end(), ideaProblems.begin(), ideaProblems.end());
        report.ramps = app::Ramps(report.verdicts);
        app::JudgeCatalogue(report, !anyAwaiting);
        // The indices a and b count within maps, so the names are looked up through mapped.
        for (const auto& n : app::FindNearCopies(maps))
            report.nearCopies.push_back(mapped[n.a]->mode + " " + std::to_string(mapped[n.a]->number) + " (" +
                                        fs::path(mapped[n.a]->map).filename().string() + ") and " + mapped[n.b]->mode + " " +
                                        std::to_string(mapped[n.b]->number) + " (" +
                                        fs::path(mapped[n.b]->map).filename().string() + "): " + n.what);
    }
    // Every level names an idea the ideas file lists.
    for (auto& v : report.verdicts) {
        // A level whose fields could not be read already has its error, and its idea would say
        // nothing reliable.
        if (!v.fieldsError.empty()) continue;
        bool listed = std::any_of(report.ideas.begin(), report.ideas.end(), [&](const app::Idea& i) { return i.name == v.idea; });
        std::string what = v.idea.empty() ? "names no idea" : "idea '" + v.idea + "' is not in ideas.json";
        // The same finding is only a warning for a level awaiting redesign. It is added before the
        // table, JSON and docs are written, so they are made from the completed verdicts.
        if (!listed) (isAwaiting(v.level.map) ? v.warnings : v.failures).push_back(what);
    }
    std::cout << report.Table();
    // The table is already printed by now, so a file that cannot be written costs the exit code
    // but not the findings.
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
