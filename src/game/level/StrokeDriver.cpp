/*
 * Turns stroke text into world points and replays them as pointer events, one per frame. Parse
 * rejects bad text up front; OnUpdate waits for LevelReady, settles on the given points or the
 * hint, then steps through them with next_ until finished_ is set. Points stay in world space
 * until Inject converts each with the camera as it stands in that frame.
 */
#include "game/level/StrokeDriver.h"

#include <cmath>
#include <sstream>

#include "engine/platform/compat.h"
#include "engine/platform/log.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/boot/Launch.h"
#include "game/level/LevelController.h"
#include "game/maps/TiledLevelLoader.h"

namespace game {

namespace {

bool ParseFloat(const std::string& text, float& out) { return eng::ParseNumber(text, out); }

[[noreturn]] void Refuse(const std::string& text, const std::string& what) {
    throw OptionError("--stroke \"" + text + "\": " + what);
}

[[noreturn]] void RefuseForm(const std::string& text, const std::string& what) {
    Refuse(text, what + " (expected \"hint\" or world points \"x,y x,y ...\")");
}

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The hint's polyline in world points, or none.
std::vector<eng::Vec2> HintOf(const LevelController& level) {
    std::vector<eng::Vec2> out;
    if (!level.hint) return out;
    if (auto* r = level.hint->GetComponent<eng::LineRenderer>())
        for (auto p : r->points) out.push_back(r->useLocal ? level.hint->TransformPoint(p) : p);
    return out;
}

}  // namespace

// An empty result is what OnUpdate reads as a request for the hint, so any other text with fewer
// than two points has to be refused and not returned.
std::vector<eng::Vec2> StrokeDriver::Parse(const std::string& text) {
    if (text == "hint") return {};
    std::vector<eng::Vec2> out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        // Pairs are split at white space first: "1,2" gives x 1 and y 2, while "1, 2" falls into
        // two pieces and is refused.
        auto comma = pair.find(',');
        eng::Vec2 p;
        if (comma == std::string::npos || !ParseFloat(pair.substr(0, comma), p.x) ||
            !ParseFloat(pair.substr(comma + 1), p.y))
            RefuseForm(text, "\"" + pair + "\" is not a point x,y");
        // This needs its own test before the range check, because comparisons with NaN are false
        // and it would pass as within reach.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) Refuse(text, "\"" + pair + "\" is not a finite point");
        eng::Vec2 reach = Reach();
        if (std::fabs(p.x) > reach.x || std::fabs(p.y) > reach.y)
            Refuse(text, "\"" + pair + "\" lies far outside the level (x from -" + Number(reach.x) + " to " +
                             Number(reach.x) + ", y from -" + Number(reach.y) + " to " + Number(reach.y) + ")");
        out.push_back(p);
    }
    if (out.size() < 2) RefuseForm(text, "a stroke needs at least two points");
    return out;
}

std::vector<eng::Vec2> StrokeDriver::HintPoints() {
    auto* level = LevelController::Instance.get();
    return level ? HintOf(*level) : std::vector<eng::Vec2>{};
}

eng::Vec2 StrokeDriver::Reach() {
    using L = TiledLevelLoader;
    return eng::Vec2{static_cast<float>(L::kMapWidth), static_cast<float>(L::kMapHeight)} * (L::kTileSize / L::kPixelsPerUnit);
}

// The count restarts whenever the level is not waiting or drawing is barred, so only ready frames
// in a row add up; with startDelayFrames at 5, the sixth such call returns true.
bool StrokeDriver::LevelReady() {
    auto* level = LevelController::Instance.get();
    if (!level || level->lvState != ELevelState::WAITTING || !level->canDraw) {
        waited_ = 0;
        return false;
    }
    return ++waited_ > startDelayFrames;
}

void StrokeDriver::Inject(std::size_t i) {
    eng::Vec2 screen = scene().camera().WorldToScreen(stroke_[i]);
    eng::Input& input = scene().input();
    if (i == 0) input.InjectPointerDown(screen);
    else if (i + 1 == stroke_.size()) input.InjectPointerUp(screen);
    else input.InjectPointerMove(screen);
}

void StrokeDriver::OnUpdate() {
    if (finished_) return;
    // Readiness is asked only before the first point. Once the pointer is down the stroke runs to
    // its end, whatever the level's state, so the pointer is released again.
    if (next_ == 0) {
        if (!LevelReady()) return;
        // LevelReady has just found the level, which is why Instance can be dereferenced here.
        stroke_ = points.empty() ? HintOf(*LevelController::Instance) : points;
        // One point would send a press with no release, so the driver gives up for good.
        if (stroke_.size() < 2) {
            eng::log::Warning("the level has no hint to draw");
            finished_ = true;
            return;
        }
    }
    Inject(next_++);
    finished_ = next_ == stroke_.size();
}

}  // namespace game
