/*
 * Reads timed script lines and plays them into a running scene as player input. Load fetches the
 * text and Parse checks all of it up front, so a malformed line fails before anything is played.
 * BeforeFrame, called once ahead of each frame, hands the lines that have come due to Run, which
 * injects the input or saves a picture. A stroke outlives its line: Run only queues its screen
 * points, and BeforeFrame sends one of them on each later call. Failures at either stage surface
 * as ScriptError.
 */
#include "app/Script.h"

#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/platform/compat.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/StrokeDriver.h"

namespace app {

namespace {

bool ParseNumber(const std::string& text, double& out) { return eng::ParseNumber(text, out); }

std::string Trimmed(const std::string& s) {
    // A blank string has neither end, so testing `b` alone is enough. "\r" counts as blank because
    // getline leaves it on lines that end in CRLF.
    auto b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

}  // namespace

// Of the shown widgets of that name (several screens have a btnClose), the one a finger would reach there;
// else the first, which a tap then finds covered.
eng::UIElement* VisibleWidget(eng::Scene& scene, const std::string& name) {
    eng::Vec2 screen = scene.camera().screenSize;
    eng::UIElement* first = nullptr;
    for (const auto& o : scene.objects()) {
        if (o->name != name || o->isDestroying() || !o->activeInHierarchy()) continue;
        for (auto* e : o->GetComponents<eng::UIElement>()) {
            if (!e->enabled() || e->Opacity() <= 0.0f) continue;
            eng::Vec2 c = e->ScreenCenter();
            if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y) continue;
            // A widget that is no raycast target is returned without the cover test, and Run skips
            // the same test for it.
            if (!e->raycastTarget || TakesTap(scene, *e, nullptr)) return e;
            if (!first) first = e;
        }
    }
    return first;
}

bool TakesTap(eng::Scene& scene, const eng::UIElement& widget, std::string* over) {
    return TakesTap(scene.ui().ElementAt(widget.ScreenCenter()), widget, over);
}

bool TakesTap(const eng::UIElement* top, const eng::UIElement& widget, std::string* over) {
    // The press counts when the topmost element is the widget's own object or a descendant of it,
    // so a label lying on a button does not block the button.
    for (const eng::GameObject* g = top ? &top->gameObject() : nullptr; g; g = g->parent())
        if (g == &widget.gameObject()) return true;
    if (over) *over = top ? top->gameObject().name : "nothing";
    return false;
}

Script Script::Parse(const std::string& text, const std::string& source) {
    Script s;
    s.source_ = source;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double last = 0.0;
    while (std::getline(in, raw)) {
        ++number;
        std::string t = Trimmed(raw);
        if (t.empty() || t[0] == '#') continue;
        Line line;
        // Blank and comment lines are counted too, so the number in an error matches what an
        // editor shows.
        line.number = number;
        line.text = t;
        // Fail throws and never returns, so the code after a failed check may rely on the check
        // having held.
        auto bad = [&](const std::string& what) { s.Fail(line, what); };
        std::istringstream words(t);
        std::string at, seconds, verb;
        words >> at >> seconds >> verb;
        if (at != "at") bad("a line starts with \"at SECONDS\"");
        // Written as !(x >= 0) so that a NaN is refused as well; x < 0 would let it through. The
        // tilt range below is tested the same way.
        if (!ParseNumber(seconds, line.at) || !(line.at >= 0.0)) bad("\"" + seconds + "\" is not a time in seconds");
        if (line.at > kMaxRunSeconds)
            bad("the time must be at most " + std::to_string(static_cast<int>(kMaxRunSeconds)) + " seconds (a week)");
        // Equal times are allowed and run in file order. BeforeFrame stops at the first line not
        // yet due, so it depends on this ordering.
        if (line.at < last) bad("the times must not go back (" + seconds + " after " + std::to_string(last) + ")");
        last = line.at;
        std::string rest;
        // Takes the remainder of the line whole, since a stroke's points are separated by blanks;
        // the other actions check it for themselves.
        std::getline(words, rest);
        rest = Trimmed(rest);
        if (verb == "tap" || verb == "screenshot") {
            if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                bad(verb == "tap" ? "tap needs one object name" : "screenshot needs one file name");
            line.kind = verb == "tap" ? Line::Kind::Tap : Line::Kind::Screenshot;
            line.argument = rest;
        } else if (verb == "back") {
            if (!rest.empty()) bad("back takes nothing after it");
            line.kind = Line::Kind::Back;
        } else if (verb == "tilt") {
            if (!ParseNumber(rest, line.tilt) || !(line.tilt >= -1.0 && line.tilt <= 1.0))
                bad("tilt needs one number from -1 to 1");
            line.kind = Line::Kind::Tilt;
        } else if (verb == "stroke") {
            if (rest == "hint") {
                line.kind = Line::Kind::StrokeHint;
            } else {
                line.kind = Line::Kind::Stroke;
                try {
                    line.points = game::StrokeDriver::Parse(rest);
                } catch (const eng::DataError&) {
                    bad("stroke needs \"hint\" or at least two world points x,y");
                }
            }
        } else {
            bad(verb.empty() ? "nothing to do after the time" : "unknown action \"" + verb + "\" (tap, stroke, back, tilt, screenshot)");
        }
        s.lines_.push_back(std::move(line));
    }
    return s;
}

Script Script::Load(const std::string& file) {
    std::string text;
    try {
        text = eng::ReadDataFile(file, kMaxScriptBytes);
    } catch (const eng::DataError& e) {
        // Rethrown as ScriptError so that callers of Load have one type to catch for unreadable
        // files and bad lines alike.
        throw ScriptError(std::string("script ") + e.what());
    }
    return Parse(text, file);
}

void Script::Fail(const Line& line, const std::string& what) const {
    throw ScriptError("script " + source_ + " line " + std::to_string(line.number) + " \"" + line.text + "\": " + what);
}

void Script::Run(const Line& line, eng::Scene& scene, const SaveShot& save) {
    eng::Input& input = scene.input();
    eng::Camera& cam = scene.camera();
    switch (line.kind) {
        case Line::Kind::Tap: {
            eng::UIElement* e = VisibleWidget(scene, line.argument);
            if (!e) Fail(line, "no visible widget named \"" + line.argument + "\" at this time");
            if (std::string over; e->raycastTarget && !TakesTap(scene, *e, &over))
                Fail(line, "\"" + line.argument + "\" is under \"" + over + "\" at this time");
            // Down and up queued together reach the game over two frames, as a quick tap.
            input.InjectPointerDown(e->ScreenCenter());
            input.InjectPointerUp(e->ScreenCenter());
            break;
        }
        case Line::Kind::StrokeHint:
        case Line::Kind::Stroke: {
            // There is one pointer and one queue, so a stroke that comes due while another is
            // being drawn ends the script with an error instead of waiting.
            if (!stroke_.empty()) Fail(line, "the stroke before it is still being drawn");
            std::vector<eng::Vec2> world = line.kind == Line::Kind::Stroke ? line.points : game::StrokeDriver::HintPoints();
            // Two points are the minimum because press and release go out on separate points; a
            // single one would be pressed and never released.
            if (world.size() < 2) Fail(line, "the level that is up has no hint to draw");
            // Converted once with the camera as it is now; a camera that moves later does not bend
            // the rest of the stroke.
            for (eng::Vec2 p : world) stroke_.push_back(cam.WorldToScreen(p));
            strokeAt_ = 0;
            break;
        }
        case Line::Kind::Back: input.InjectBack(); break;
        case Line::Kind::Tilt: input.SetTilt({static_cast<float>(line.tilt), 0.0f}); break;
        case Line::Kind::Screenshot:
            if (std::string why = save(line.argument); !why.empty())
                Fail(line, "cannot save the picture " + line.argument + ": " + why);
            break;
    }
}

void Script::BeforeFrame(eng::Scene& scene, const SaveShot& save) {
    // A stroke in progress goes on by one point a frame: down on the first, up on the last.
    if (!stroke_.empty()) {
        eng::Input& input = scene.input();
        eng::Vec2 p = stroke_[strokeAt_];
        // With three points the calls send down, move, up. The queue is emptied on the last one,
        // before the due lines are looked at, so a new stroke can start in that same call.
        if (strokeAt_ == 0) input.InjectPointerDown(p);
        else if (strokeAt_ + 1 == stroke_.size()) input.InjectPointerUp(p);
        else input.InjectPointerMove(p);
        if (++strokeAt_ == stroke_.size()) stroke_.clear();
    }
    // Half a frame early counts as on time, so "at 1.5" happens on the frame that ends at 1.5 s.
    double now = scene.time().time + 0.5 * eng::Time::kFixedDelta;
    while (next_ < lines_.size() && lines_[next_].at <= now) {
        // next_ moves on before the line runs, so a line that throws is not tried again.
        const Line& line = lines_[next_++];
        Run(line, scene, save);
        // Lines due after a stroke's line wait for the next call, when the finger is already down.
        // From then on strokeAt_ is above 0 and they run while the stroke is still being drawn.
        if (!stroke_.empty() && strokeAt_ == 0) break;  // the stroke's first point goes out next frame
    }
}

}  // namespace app
