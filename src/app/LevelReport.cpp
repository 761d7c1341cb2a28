#include "app/LevelReport.h"

#include "app/SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/OffscreenCanvas.h"
#include "engine/scene/template.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string HintCell(const LevelVerdict& v) {
    if (!v.fieldsError.empty() || v.hintSeedsTried == 0) return "-";
    std::string cell = v.hintWins ? "win " + std::string(static_cast<std::size_t>(v.hintStars), '*') : "LOSE";
    return cell + " " + std::to_string(v.hintSeedsWon.size()) + "/" + std::to_string(v.hintSeedsTried);
}

std::string ForcedCell(const LevelVerdict& v) {
    if (!v.fieldsError.empty()) return "-";
    return v.forcedLoses ? "lost at " + Fixed(v.forcedLossAfter, 1) + " s" : "FREE";
}

std::string RandomCell(const LevelVerdict& v) {
    return std::to_string(v.strokeWins) + "/" + std::to_string(v.strokes);
}

std::string GenericCell(const LevelVerdict& v) {
    if (v.genericTried == 0) return "-";
    return std::to_string(v.genericWins.size()) + "/" + std::to_string(v.genericTried);
}

std::string PropsCell(const LevelVerdict& v) {
    if (v.props.empty()) return "-";
    int idle = 0;
    for (const auto& p : v.props) idle += p.DoesNothing() ? 1 : 0;
    return std::to_string(v.props.size() - static_cast<std::size_t>(idle)) + "/" + std::to_string(v.props.size());
}

std::string SolverCell(const LevelVerdict& v) {
    if (v.solver.candidates == 0) return "-";
    return Fixed(v.solver.Share() * 100, 1) + "%";
}

std::string InkCell(const LevelVerdict& v) {
    if (v.solver.candidates == 0) return "-";
    return v.solver.leastInk < 0 ? "none" : Fixed(v.solver.leastInk, 0);
}

std::string FigureCell(const LevelVerdict& v) { return v.solver.candidates ? Fixed(v.Difficulty(), 2) : "-"; }

std::string CheckCell(const LevelVerdict& v) {
    std::string check = v.Passed() ? "ok" : "";
    for (const auto& f : v.failures) check += (check.empty() ? "" : "; ") + f;
    if (!v.warnings.empty()) {
        check += " (awaiting redesign:";
        for (std::size_t i = 0; i < v.warnings.size(); ++i) check += (i ? "; " : " ") + v.warnings[i];
        check += ")";
    }
    return check;
}

const char* ModeTitle(const std::string& mode) {
    if (mode == "normal") return "Normal";
    if (mode == "nightmare") return "Nightmare";
    if (mode == "beequeen") return "Bee queen";
    if (mode == "lion") return "Lion";
    return "?";
}

const std::vector<std::string> kModeKeys = {"normal", "nightmare", "beequeen", "lion"};

std::vector<const LevelVerdict*> OfMode(const LevelReport& r, const std::string& mode) {
    std::vector<const LevelVerdict*> out;
    for (const auto& v : r.verdicts)
        if (v.level.mode == mode) out.push_back(&v);
    return out;
}

const eng::Color kInk{0.18f, 0.16f, 0.22f, 1.0f}, kGrid{0.86f, 0.86f, 0.9f, 1.0f}, kPaper{1, 1, 1, 1};
const eng::Color kModeColours[] = {{0.2f, 0.5f, 0.85f, 1}, {0.55f, 0.2f, 0.6f, 1}, {0.9f, 0.6f, 0.1f, 1}, {0.8f, 0.3f, 0.2f, 1}};

// The figure's axis: whole decades up to the hardest level's, 3 at least.
double FigureTop(const LevelReport& r) {
    double top = 3;
    for (const auto& v : r.verdicts) top = std::max(top, std::ceil(v.Difficulty()));
    return top;
}

// One panel a mode: the solver's difficulty figure per level, its running mean, and the ramp's measures.
void PlotMode(eng::RenderBackend& out, const LevelReport& r, std::size_t m, eng::Vec2 origin, eng::Vec2 size) {
    auto levels = OfMode(r, kModeKeys[m]);
    const double top = FigureTop(r);
    eng::Vec2 plotTL{origin.x + 64, origin.y + 34}, plotSize{size.x - 80, size.y - 70};
    const int steps = static_cast<int>(top);
    for (int i = 0; i <= steps; ++i) {
        float y = plotTL.y + plotSize.y * (1.0f - static_cast<float>(i) / static_cast<float>(steps));
        out.Polyline({{plotTL.x, y}, {plotTL.x + plotSize.x, y}}, 1.0f, kGrid, kGrid);
        std::string label = i == 0 ? "all win" : "1 in " + std::to_string(static_cast<long>(std::pow(10.0, i) + 0.5));
        out.Text(label, {plotTL.x - 6, y}, 12, kInk, 1);
    }
    out.Polyline({{plotTL.x, plotTL.y}, {plotTL.x, plotTL.y + plotSize.y}, {plotTL.x + plotSize.x, plotTL.y + plotSize.y}},
                 2.0f, kInk, kInk);
    std::string title = std::string(ModeTitle(kModeKeys[m])) + " (" + std::to_string(levels.size()) + " levels)";
    out.Text(title, {origin.x + size.x * 0.5f, origin.y + 16}, 18, kInk, 0);
    out.Text("level", {plotTL.x + plotSize.x * 0.5f, plotTL.y + plotSize.y + 22}, 13, kInk, 0);
    if (levels.empty()) return;
    auto at = [&](std::size_t i, double figure) {
        float t = levels.size() > 1 ? static_cast<float>(i) / static_cast<float>(levels.size() - 1) : 0.5f;
        return eng::Vec2{plotTL.x + 6 + (plotSize.x - 12) * t,
                         plotTL.y + plotSize.y * (1.0f - static_cast<float>(std::min(figure, top) / top))};
    };
    eng::Color c = kModeColours[m];
    std::vector<eng::Vec2> mean;
    const std::size_t kWindow = std::max<std::size_t>(2, levels.size() / 8);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::size_t lo = i >= kWindow ? i - kWindow : 0, hi = std::min(levels.size(), i + kWindow + 1);
        double sum = 0;
        for (std::size_t k = lo; k < hi; ++k) sum += levels[k]->Difficulty();
        mean.push_back(at(i, sum / static_cast<double>(hi - lo)));
    }
    out.Polyline(mean, 3.0f, c, c);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        eng::Color dot = levels[i]->Passed() ? c : eng::Color{0.9f, 0.1f, 0.1f, 1};
        out.FillCircle(at(i, levels[i]->Difficulty()), 3.5f, dot);
    }
    for (const auto& ramp : r.ramps)
        if (ramp.mode == kModeKeys[m] && ramp.levels >= 4)
            out.Text("rank correlation " + Fixed(ramp.rho, 2) + (ramp.Rises() ? "" : ", not rising"),
                     {plotTL.x + 8, plotTL.y + 10}, 13, kInk, -1);
}

// "" when written, else why not.
std::string WritePlot(const LevelReport& r, const std::string& path) {
    const eng::Vec2 panel{480, 300};
    OffscreenCanvas canvas(static_cast<int>(panel.x * 2), static_cast<int>(panel.y * 2));
    auto* out = canvas.backend();
    if (!out) return "no picture to draw into";
    out->BeginFrame(kPaper);
    for (std::size_t m = 0; m < kModeKeys.size(); ++m)
        PlotMode(*out, r, m, {panel.x * static_cast<float>(m % 2), panel.y * static_cast<float>(m / 2)}, panel);
    out->EndFrame();
    return canvas.SaveScaled(path) ? std::string() : canvas.lastError();
}

std::string WriteSheet(const LevelReport& r, const std::string& mode, const std::string& thumbsDir, const std::string& path) {
    auto levels = OfMode(r, mode);
    if (levels.empty()) return {};
    const int kColumns = 10;
    const eng::Vec2 thumb{72, 128}, cell{80, 150};
    int rows = (static_cast<int>(levels.size()) + kColumns - 1) / kColumns;
    OffscreenCanvas canvas(static_cast<int>(cell.x) * kColumns, static_cast<int>(cell.y) * rows);
    auto* out = canvas.backend();
    if (!out) return "no picture to draw into";
    out->BeginFrame(kPaper);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        eng::Vec2 tl{cell.x * static_cast<float>(i % kColumns), cell.y * static_cast<float>(i / kColumns)};
        eng::ImageDraw how;
        how.center = {tl.x + cell.x * 0.5f, tl.y + 4 + thumb.y * 0.5f};
        how.size = thumb;
        out->Image((fs::path(thumbsDir) / ThumbnailName(levels[i]->level)).string(), how);
        std::string label = std::to_string(levels[i]->level.number) + "  " + FigureCell(*levels[i]);
        out->Text(label, {tl.x + cell.x * 0.5f, tl.y + thumb.y + 12}, 13,
                  levels[i]->Passed() ? kInk : eng::Color{0.9f, 0.1f, 0.1f, 1}, 0);
    }
    out->EndFrame();
    return canvas.SaveScaled(path) ? std::string() : canvas.lastError();
}

std::string MdCell(std::string s) {  // a table cell: no bar or line break of its own
    for (char& ch : s)
        if (ch == '|' || ch == '\n') ch = ch == '|' ? '/' : ' ';
    return s;
}

std::string Markdown(const LevelReport& r, const std::string& thumbs) {
    std::ostringstream md;
    md << "# The levels\n\n"
       << "Written by `barkwell-levels --docs docs` (see `data/levels/FORMAT.md`); do not edit by hand.\n\n"
       << "Every catalogue level is played headless. **Hint**: the level's hint drawn as the stroke, the stars it wins, "
          "and on how many of the seeds tried it wins three. **Waits**: with no line, nothing happens while the player "
          "thinks. **Forced**: play started with no line; a bee, the lion, the hook or a hazard reaches a dog this many "
          "seconds in. **Generic**: of the tool's shapes drawn from the dogs' and hives' positions alone (domes, boxes, "
          "lids, walls, rings and plugs that fit the budget), how many win. **Props**: of the props and hazards, how many "
          "change the level when taken out. **Solver**: of "
       << r.solverStrokes
       << " strokes from the solver's families (segments, arcs, bent lines placed over the level's pieces), the share "
          "that wins; **least ink**, the least ink of a winning one; **figure**, the difficulty: how rare a winning "
          "stroke is, in decades (1: one in ten wins, 2: one in a hundred).\n\n"
       << "![The solver's difficulty figure along each list](levels-difficulty.png)\n\n";
    for (const auto& ramp : r.ramps)
        if (ramp.levels > 0) {
            md << "- " << ModeTitle(ramp.mode) << ": " << ramp.levels << " levels; rank correlation of place and figure "
               << Fixed(ramp.rho, 2) << "; mean figure by quarter of the list";
            for (double w : ramp.windows) md << " " << Fixed(w, 2);
            md << (ramp.Rises() ? "" : " (**not rising**)") << ".\n";
        }
    md << "\nLevels a generic stroke wins, per mode (normal levels 1 to " << kLastTeachingLevel << " may be):\n\n"
       << "| Mode | Levels | Won by a generic stroke | Share |\n|---|---|---|---|\n";
    for (const auto& mode : kModeKeys) {
        auto levels = OfMode(r, mode);
        if (levels.empty()) continue;
        int won = 0;
        std::string which;
        for (const auto* v : levels)
            if (!v->genericWins.empty()) {
                ++won;
                which += (which.empty() ? "" : ", ") + std::to_string(v->level.number);
            }
        md << "| " << ModeTitle(mode) << " | " << levels.size() << " | " << (which.empty() ? "none" : which) << " | "
           << Fixed(100.0 * won / static_cast<double>(levels.size()), 0) << "% |\n";
    }
    int failed = 0;
    for (const auto& v : r.verdicts) failed += v.Passed() ? 0 : 1;
    md << "\n" << r.verdicts.size() << " levels, " << failed << " failed, " << r.nearCopies.size()
       << " near-copies: " << (r.Passed() ? "**pass**" : "**FAIL**") << ".\n";
    for (const auto& f : r.catalogueFailures) md << "\n- " << f;
    for (const auto& f : r.catalogueWarnings) md << "\n- awaiting redesign: " << f;
    if (!r.catalogueFailures.empty() || !r.catalogueWarnings.empty()) md << "\n";
    if (!r.nearCopies.empty()) {
        md << "\nNear-copies:\n\n";
        for (const auto& n : r.nearCopies) md << "- " << n << "\n";
    }
    auto picture = [&](const LevelVerdict& v, int width) {
        return "<img src=\"" + thumbs + "/" + ThumbnailName(v.level) + "\" width=\"" + std::to_string(width) + "\">";
    };
    // The ideas, each with the levels that use it and the picture of the first.
    md << "\n## Ideas\n\n| Idea | What the player must see and do | New | Levels | Picture |\n|---|---|---|---|---|\n";
    std::set<std::string> named;
    for (const auto& idea : r.ideas) {
        named.insert(idea.name);
        std::string levels;
        const LevelVerdict* first = nullptr;
        for (const auto& v : r.verdicts)
            if (v.idea == idea.name) {
                levels += (levels.empty() ? "" : ", ") + std::string(ModeTitle(v.level.mode)) + " " + std::to_string(v.level.number);
                if (!first) first = &v;
            }
        md << "| " << MdCell(idea.name) << " | " << MdCell(idea.sentence) << " | " << (idea.isNew ? "yes" : "no") << " | "
           << (levels.empty() ? "none" : levels) << " | " << (first ? picture(*first, 54) : "") << " |\n";
    }
    for (const auto& mode : kModeKeys) {
        auto levels = OfMode(r, mode);
        if (levels.empty()) continue;
        md << "\n## " << ModeTitle(mode) << "\n\n![" << ModeTitle(mode) << " levels](levels-" << mode << ".png)\n\n"
           << "| No | Map | Idea | Picture | Hint | Waits | Forced | Generic | Props | Solver | Least ink | Figure | Check |\n"
           << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
        for (const auto* v : levels)
            md << "| " << v->level.number << " | `" << fs::path(v->level.map).filename().string() << "` | "
               << MdCell(v->idea.empty() ? "-" : v->idea) << " | " << picture(*v, 36) << " | " << HintCell(*v) << " | "
               << (v->waits ? "yes" : "NO") << " | " << ForcedCell(*v) << " | " << GenericCell(*v) << " | " << PropsCell(*v)
               << " | " << SolverCell(*v) << " | " << InkCell(*v) << " | " << FigureCell(*v) << " | " << MdCell(CheckCell(*v))
               << " |\n";
    }
    return md.str();
}

}  // namespace

std::string ThumbnailName(const CatalogueLevel& level) { return fs::path(level.map).stem().string() + ".png"; }

bool LevelReport::Passed() const {
    if (!catalogueProblems.empty() || !nearCopies.empty() || !catalogueFailures.empty()) return false;
    for (const auto& v : verdicts)
        if (!v.Passed()) return false;
    return true;
}

std::vector<Idea> ReadIdeas(const std::string& path, std::vector<std::string>& problems) {
    std::vector<Idea> out;
    nlohmann::json file;
    try {
        file = eng::ReadJsonFile(path);
    } catch (const eng::DataError& e) {
        problems.push_back(e.what());
        return out;
    }
    if (!file.is_object() || !file.contains("ideas") || !file["ideas"].is_array()) {
        problems.push_back(path + ": wants {\"ideas\": [...]}");
        return out;
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < file["ideas"].size(); ++i) {
        const auto& e = file["ideas"][i];
        std::string where = path + ": ideas[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            problems.push_back(where + ": wants a name");
            continue;
        }
        Idea idea{e["name"].get<std::string>(), "", false};
        where += " (" + idea.name + ")";
        if (e.contains("sentence") && e["sentence"].is_string()) idea.sentence = e["sentence"].get<std::string>();
        if (idea.sentence.empty()) problems.push_back(where + ": wants a sentence");
        if (!e.contains("new") || !e["new"].is_boolean()) problems.push_back(where + ": wants new: true or false");
        else idea.isNew = e["new"].get<bool>();
        if (!seen.insert(idea.name).second) problems.push_back(where + ": listed twice");
        out.push_back(idea);
    }
    return out;
}

std::vector<std::string> ReadAwaitingRedesign(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto first = line.find_first_not_of(" \t\r"), last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos) out.push_back(line.substr(first, last - first + 1));
    }
    return out;
}

void JudgeCatalogue(LevelReport& r, bool strict) {
    auto& out = strict ? r.catalogueFailures : r.catalogueWarnings;
    // Ideas (each level's own is checked with the level): no idea in more than 4 normal levels; 50 at least in use.
    constexpr int kMaxNormalPerIdea = 4;
    constexpr std::size_t kLeastIdeas = 50;
    std::set<std::string> listed, used;
    for (const auto& i : r.ideas) listed.insert(i.name);
    std::map<std::string, std::vector<int>> normal;
    for (const auto& v : r.verdicts) {
        if (!v.fieldsError.empty() || v.idea.empty() || !listed.count(v.idea)) continue;  // each level says so itself
        used.insert(v.idea);
        if (v.level.mode == "normal") normal[v.idea].push_back(v.level.number);
    }
    auto joined = [](const std::vector<std::string>& xs) {
        std::string s;
        for (std::size_t i = 0; i < xs.size() && i < 12; ++i) s += (i ? ", " : "") + xs[i];
        if (xs.size() > 12) s += " and " + std::to_string(xs.size() - 12) + " more";
        return s;
    };
    for (const auto& [idea, numbers] : normal)
        if (static_cast<int>(numbers.size()) > kMaxNormalPerIdea) {
            std::string list;
            for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
            out.push_back("idea '" + idea + "' is in " + std::to_string(numbers.size()) + " normal levels (" + list +
                          "); at most " + std::to_string(kMaxNormalPerIdea));
        }
    if (used.size() < kLeastIdeas)
        out.push_back(std::to_string(used.size()) + " ideas in use; the catalogue wants " + std::to_string(kLeastIdeas));
    // Difficulty along each list, and nightmare against normal.
    for (const auto& ramp : r.ramps)
        if (ramp.levels > 0 && !ramp.Rises())
            out.push_back(std::string(ramp.mode) + ": difficulty does not rise along the list (rank correlation " +
                          Fixed(ramp.rho, 2) + ")");
    // Every nightmare level at least as hard as the hardest normal one: its solver's strokes do not win clearly
    // more often (beyond chance, over as many strokes).
    const LevelVerdict* hardest = nullptr;
    for (const auto& v : r.verdicts)
        if (v.level.mode == "normal" && v.solver.candidates && (!hardest || v.Difficulty() > hardest->Difficulty())) hardest = &v;
    const double hardestNormal = hardest ? hardest->Difficulty() : 0;
    const int hardestAt = hardest ? hardest->level.number : 0;
    std::vector<std::string> easier;
    for (const auto& v : r.verdicts) {
        if (v.level.mode != "nightmare" || !v.solver.candidates || !hardest) continue;
        // The normal level's wins as a share of the nightmare level's candidates.
        int normalWins = static_cast<int>(std::lround(hardest->solver.Share() * v.solver.candidates));
        if (ClearlyMoreWins(v.solver.wins, normalWins)) easier.push_back(std::to_string(v.level.number));
    }
    if (!easier.empty())
        out.push_back(std::to_string(easier.size()) + " nightmare levels are easier than normal " + std::to_string(hardestAt) +
                      " (" + Fixed(hardestNormal, 2) + "): " + joined(easier));
}

std::string LevelReport::Table() const {
    std::vector<std::string> head = {"mode", "no", "map", "idea", "hint", "waits", "forced", "generic", "props",
                                     "solver", "ink", "figure", "frame"};
    const bool random = strokes > 0;
    if (random) head.push_back("random");
    head.push_back("check");
    std::vector<std::vector<std::string>> rows{head};
    int failed = 0, held = 0;
    for (const auto& v : verdicts) {
        if (!v.Passed()) ++failed;
        if (!v.warnings.empty()) ++held;
        std::vector<std::string> row = {v.level.mode, v.level.number ? std::to_string(v.level.number) : "-",
                                        fs::path(v.level.map).filename().string(), v.idea.empty() ? "-" : v.idea,
                                        HintCell(v), v.waits ? "yes" : "NO", ForcedCell(v), GenericCell(v),
                                        PropsCell(v), SolverCell(v), InkCell(v), FigureCell(v),
                                        v.frameMs < 0 ? "-" : Fixed(v.frameMs, 1) + (v.frameMs > kFrameBudgetMs ? " ms OVER" : " ms")};
        if (random) row.push_back(RandomCell(v));
        row.push_back(CheckCell(v));
        rows.push_back(row);
    }
    // Each column as wide as its widest cell and two spaces: no cell runs into the next.
    std::vector<std::size_t> width(head.size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c + 1 < row.size(); ++c) width[c] = std::max(width[c], row[c].size() + 2);
    std::ostringstream out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c + 1 < row.size(); ++c) out << Pad(row[c], width[c]);
        out << row.back() << "\n";
    }
    for (const auto& v : verdicts)
        for (const auto& p : v.props)
            if (!p.DoesNothing())
                out << "prop " << v.level.mode << " " << v.level.number << " " << p.kind << " " << p.id << ": " << p.finding << "\n";
    for (const auto& p : catalogueProblems) out << "catalogue: " << p << "\n";
    for (const auto& n : nearCopies) out << "near-copy: " << n << "\n";
    for (const auto& r : ramps)
        if (r.levels > 0) {
            out << "ramp " << Pad(r.mode, 10) << Pad(std::to_string(r.levels) + " levels", 12) << "rank correlation "
                << Fixed(r.rho, 2) << ", window means";
            for (double w : r.windows) out << " " << Fixed(w, 2);
            out << (r.Rises() ? "" : "  NOT RISING") << "\n";
        }
    for (const auto& f : catalogueFailures) out << "catalogue: " << f << "\n";
    for (const auto& f : catalogueWarnings) out << "catalogue (awaiting redesign): " << f << "\n";
    out << verdicts.size() << " levels, " << failed << " failed";
    if (held) out << ", " << held << " with findings held back while they await their redesign";
    out << ": " << (Passed() ? "PASS" : "FAIL") << "\n";
    return out.str();
}

std::string LevelReport::Json() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : verdicts) {
        nlohmann::json props = nlohmann::json::array();
        for (const auto& p : v.props)
            props.push_back({{"id", p.id}, {"kind", p.kind}, {"finding", p.finding}, {"hintWins", p.hintWins},
                             {"hintStars", p.hintStars}, {"strokeWins", p.wins}, {"strokes", p.strokes}});
        out.push_back({{"mode", v.level.mode}, {"number", v.level.number}, {"map", v.level.map}, {"idea", v.idea},
                       {"fields", v.fieldsError}, {"hintWins", v.hintWins}, {"hintStars", v.hintStars},
                       {"hintSeedsWon", v.hintSeedsWon}, {"hintSeedsTried", v.hintSeedsTried},
                       {"waits", v.waits}, {"forcedLoses", v.forcedLoses}, {"forcedLossAfter", v.forcedLossAfter},
                       {"genericTried", v.genericTried}, {"genericWins", v.genericWins},
                       {"genericWinStrokes", v.genericWinPoints}, {"props", props},
                       {"frameMs", v.frameMs}, {"frameBudgetMs", kFrameBudgetMs},
                       {"solver", {{"candidates", v.solver.candidates}, {"wins", v.solver.wins},
                                   {"share", v.solver.Share()},
                                   {"leastInk", v.solver.leastInk < 0 ? nlohmann::json(nullptr) : nlohmann::json(v.solver.leastInk)},
                                   {"difficulty", v.Difficulty()}}},
                       {"strokes", v.strokes}, {"strokeWins", v.strokeWins}, {"failures", v.failures},
                       {"warnings", v.warnings}});
    }
    nlohmann::json ramps_ = nlohmann::json::array();
    for (const auto& r : ramps)
        ramps_.push_back({{"mode", r.mode}, {"levels", r.levels}, {"rho", r.rho}, {"windows", r.windows}, {"rises", r.Rises()}});
    return nlohmann::json{{"levels", out}, {"nearCopies", nearCopies}, {"ramps", ramps_},
                          {"catalogueFailures", catalogueFailures}, {"catalogueWarnings", catalogueWarnings},
                          {"passed", Passed()}}
        .dump(1);
}

bool WriteLevelDocs(const LevelReport& report, const std::string& docsDir, const std::string& thumbsDir,
                    std::string& error) {
    std::error_code ec;
    fs::create_directories(docsDir, ec);
    std::string md = (fs::path(docsDir) / "levels.md").string();
    // The pictures as the page finds them from its own folder.
    std::string thumbs = fs::weakly_canonical(thumbsDir).lexically_proximate(fs::weakly_canonical(docsDir)).generic_string();
    if (std::string why = WriteTextFile(md, Markdown(report, thumbs)); !why.empty()) {
        error = "cannot write " + md + ": " + why;
        return false;
    }
    std::string plot = (fs::path(docsDir) / "levels-difficulty.png").string();
    if (std::string why = WritePlot(report, plot); !why.empty()) {
        error = "cannot write " + plot + ": " + why;
        return false;
    }
    for (const auto& mode : kModeKeys) {
        std::string sheet = (fs::path(docsDir) / ("levels-" + mode + ".png")).string();
        if (std::string why = WriteSheet(report, mode, thumbsDir, sheet); !why.empty()) {
            error = "cannot write " + sheet + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace app
