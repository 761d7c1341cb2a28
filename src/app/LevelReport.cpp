#include "app/LevelReport.h"

#include "app/SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/OffscreenCanvas.h"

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
    if (!v.fieldsError.empty()) return "-";
    return v.hintWins ? "win " + std::string(static_cast<std::size_t>(v.hintStars), '*') : "LOSE";
}

std::string ForcedCell(const LevelVerdict& v) {
    if (!v.fieldsError.empty()) return "-";
    return v.forcedLoses ? "lost at " + Fixed(v.forcedLossAfter, 1) + " s" : "FREE";
}

std::string RandomCell(const LevelVerdict& v) {
    return std::to_string(v.strokeWins) + "/" + std::to_string(v.strokes);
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

// One panel a mode: the share of winning random strokes per level, its running mean, and the thirds.
void PlotMode(eng::RenderBackend& out, const LevelReport& r, std::size_t m, eng::Vec2 origin, eng::Vec2 size) {
    auto levels = OfMode(r, kModeKeys[m]);
    eng::Vec2 plotTL{origin.x + 48, origin.y + 34}, plotSize{size.x - 64, size.y - 70};
    for (int i = 0; i <= 4; ++i) {
        float y = plotTL.y + plotSize.y * (1.0f - i / 4.0f);
        out.Polyline({{plotTL.x, y}, {plotTL.x + plotSize.x, y}}, 1.0f, kGrid, kGrid);
        out.Text(std::to_string(i * 25) + "%", {plotTL.x - 6, y}, 13, kInk, 1);
    }
    out.Polyline({{plotTL.x, plotTL.y}, {plotTL.x, plotTL.y + plotSize.y}, {plotTL.x + plotSize.x, plotTL.y + plotSize.y}},
                 2.0f, kInk, kInk);
    std::string title = std::string(ModeTitle(kModeKeys[m])) + " (" + std::to_string(levels.size()) + " levels)";
    out.Text(title, {origin.x + size.x * 0.5f, origin.y + 16}, 18, kInk, 0);
    out.Text("level", {plotTL.x + plotSize.x * 0.5f, plotTL.y + plotSize.y + 22}, 13, kInk, 0);
    if (levels.empty()) return;
    auto at = [&](std::size_t i, double share) {
        float t = levels.size() > 1 ? static_cast<float>(i) / static_cast<float>(levels.size() - 1) : 0.5f;
        return eng::Vec2{plotTL.x + 6 + (plotSize.x - 12) * t, plotTL.y + plotSize.y * (1.0f - static_cast<float>(share))};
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
        if (ramp.mode == kModeKeys[m])
            out.Text("first third " + Fixed(ramp.firstThird * 100, 0) + "%, last third " + Fixed(ramp.lastThird * 100, 0) + "%",
                     {plotTL.x + plotSize.x - 4, plotTL.y + 10}, 13, kInk, 1);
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
        std::string label = std::to_string(levels[i]->level.number) + "  " + Fixed(levels[i]->Difficulty() * 100, 0) + "%";
        out->Text(label, {tl.x + cell.x * 0.5f, tl.y + thumb.y + 12}, 13,
                  levels[i]->Passed() ? kInk : eng::Color{0.9f, 0.1f, 0.1f, 1}, 0);
    }
    out->EndFrame();
    return canvas.SaveScaled(path) ? std::string() : canvas.lastError();
}

std::string Markdown(const LevelReport& r) {
    std::ostringstream md;
    md << "# The levels\n\n"
       << "Written by `barkwell-levels --docs docs` (see `data/levels/FORMAT.md`); do not edit by hand.\n\n"
       << "Every catalogue level is played headless. **Hint**: the level's hint drawn as the stroke, and the stars it "
          "wins. **Waits**: with no line, nothing happens while the player thinks. **Forced**: play started with no "
          "line; a bee, the lion, the hook or a hazard reaches a dog this many seconds in. **Random**: of "
       << r.strokes
       << " seeded random strokes of 6 to 22 units drawn near a dog, how many win; the lower, the harder.\n\n"
       << "![Share of winning random strokes along each list](levels-difficulty.png)\n\n";
    for (const auto& ramp : r.ramps)
        if (ramp.levels > 0) md << "- " << ModeTitle(ramp.mode) << ": " << ramp.levels << " levels; random strokes win "
           << Fixed(ramp.firstThird * 100, 0) << "% on the first third, " << Fixed(ramp.lastThird * 100, 0)
           << "% on the last third.\n";
    int failed = 0;
    for (const auto& v : r.verdicts) failed += v.Passed() ? 0 : 1;
    md << "\n" << r.verdicts.size() << " levels, " << failed << " failed, " << r.nearCopies.size()
       << " near-copies: " << (r.Passed() ? "**pass**" : "**FAIL**") << ".\n";
    if (!r.nearCopies.empty()) {
        md << "\nNear-copies:\n\n";
        for (const auto& n : r.nearCopies) md << "- " << n << "\n";
    }
    for (const auto& mode : kModeKeys) {
        auto levels = OfMode(r, mode);
        if (levels.empty()) continue;
        md << "\n## " << ModeTitle(mode) << "\n\n![" << ModeTitle(mode) << " levels](levels-" << mode << ".png)\n\n"
           << "| No | Map | Hint | Waits | Forced | Random | Check |\n|---|---|---|---|---|---|---|\n";
        for (const auto* v : levels) {
            std::string check = v->Passed() ? "ok" : "";
            for (const auto& f : v->failures) check += (check.empty() ? "" : "; ") + f;
            md << "| " << v->level.number << " | `" << fs::path(v->level.map).filename().string() << "` | " << HintCell(*v)
               << " | " << (v->waits ? "yes" : "NO") << " | " << ForcedCell(*v) << " | " << RandomCell(*v) << " | "
               << check << " |\n";
        }
    }
    return md.str();
}

}  // namespace

std::string ThumbnailName(const CatalogueLevel& level) { return fs::path(level.map).stem().string() + ".png"; }

bool LevelReport::Passed() const {
    if (!catalogueProblems.empty() || !nearCopies.empty()) return false;
    for (const auto& v : verdicts)
        if (!v.Passed()) return false;
    for (const auto& r : ramps)
        if (!r.Falls()) return false;
    return true;
}

std::string LevelReport::Table() const {
    std::ostringstream out;
    out << Pad("mode", 10) << Pad("no", 5) << Pad("map", 16) << Pad("hint", 9) << Pad("waits", 7) << Pad("forced", 15)
        << Pad("random", 8) << "check\n";
    int failed = 0;
    for (const auto& v : verdicts) {
        std::string check = v.Passed() ? "ok" : "";
        for (const auto& f : v.failures) check += (check.empty() ? "" : "; ") + f;
        if (!v.Passed()) ++failed;
        out << Pad(v.level.mode, 10) << Pad(std::to_string(v.level.number), 5)
            << Pad(fs::path(v.level.map).filename().string(), 16) << Pad(HintCell(v), 9) << Pad(v.waits ? "yes" : "NO", 7)
            << Pad(ForcedCell(v), 15) << Pad(RandomCell(v), 8) << check << "\n";
    }
    for (const auto& p : catalogueProblems) out << "catalogue: " << p << "\n";
    for (const auto& n : nearCopies) out << "near-copy: " << n << "\n";
    for (const auto& r : ramps)
        if (r.levels > 0) out << "ramp " << Pad(r.mode, 10) << Pad(std::to_string(r.levels) + " levels", 12) << "random strokes win "
            << Fixed(r.firstThird * 100, 0) << "% on the first third, " << Fixed(r.lastThird * 100, 0)
            << "% on the last third" << (r.Falls() ? "" : "  NOT HARDER") << "\n";
    out << verdicts.size() << " levels, " << failed << " failed: " << (Passed() ? "PASS" : "FAIL") << "\n";
    return out.str();
}

std::string LevelReport::Json() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : verdicts)
        out.push_back({{"mode", v.level.mode}, {"number", v.level.number}, {"map", v.level.map},
                       {"fields", v.fieldsError}, {"hintWins", v.hintWins}, {"hintStars", v.hintStars},
                       {"waits", v.waits}, {"forcedLoses", v.forcedLoses}, {"forcedLossAfter", v.forcedLossAfter},
                       {"strokes", v.strokes}, {"strokeWins", v.strokeWins}, {"failures", v.failures}});
    return nlohmann::json{{"levels", out}, {"nearCopies", nearCopies}, {"passed", Passed()}}.dump(1);
}

bool WriteLevelDocs(const LevelReport& report, const std::string& docsDir, const std::string& thumbsDir,
                    std::string& error) {
    std::error_code ec;
    fs::create_directories(docsDir, ec);
    std::string md = (fs::path(docsDir) / "levels.md").string();
    if (std::string why = WriteTextFile(md, Markdown(report)); !why.empty()) {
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
