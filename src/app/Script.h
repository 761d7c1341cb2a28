#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/math.h"

namespace eng {
class Scene;
class UIElement;
}

namespace app {

// The visible widget of an object with this name, the one a tap goes to: active, enabled, not faded out,
// its centre on the screen. nullptr when there is none.
eng::UIElement* VisibleWidget(eng::Scene& scene, const std::string& name);

// Whether a press at the widget's centre reaches it, or whether something drawn over it (a popup, a banner)
// takes it there. When it does not and `over` is given, `over` is set to what takes the press.
bool TakesTap(eng::Scene& scene, const eng::UIElement& widget, std::string* over = nullptr);
// The same, given what is topmost at the widget's centre (UISystem::ElementAt).
bool TakesTap(const eng::UIElement* top, const eng::UIElement& widget, std::string* over = nullptr);

// A script that cannot be read or a line that cannot be done; the message names the file and the line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Timed lines that drive the game as a player would, windowed or headless:
//   at SECONDS tap NAME             press and release at the centre of the visible widget of that object
//   at SECONDS stroke hint          draw the level's hint, one point a frame
//   at SECONDS stroke x,y x,y ...   draw through world points
//   at SECONDS back                 the device's back button
//   at SECONDS tilt X               the device tilted to X on its x axis (-1 left .. 1 right) from then on
//   at SECONDS screenshot FILE      save the frame as PNG
// Blank lines and lines starting with # are skipped. Times are game seconds, in order.
class Script {
public:
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;
    struct Line {
        int number = 0;
        std::string text;
        double at = 0.0;
        enum class Kind { Tap, StrokeHint, Stroke, Back, Screenshot, Tilt } kind = Kind::Back;
        std::string argument;          // the widget name or the picture file
        std::vector<eng::Vec2> points;  // world points of a stroke
        double tilt = 0.0;
    };
    // Saves the picture of the frame; "" when saved, else why not.
    using SaveShot = std::function<std::string(const std::string& file)>;

    static Script Parse(const std::string& text, const std::string& source);  // throws ScriptError
    static Script Load(const std::string& file);                              // throws ScriptError

    // Does what is due by the scene's time, just before its next frame. Throws ScriptError naming the line
    // when it cannot (no visible widget of that name, one covered by something else, no hint, a picture
    // that cannot be saved).
    void BeforeFrame(eng::Scene& scene, const SaveShot& save);
    bool finished() const { return next_ >= lines_.size() && stroke_.empty(); }
    double lastTime() const { return lines_.empty() ? 0.0 : lines_.back().at; }
    const std::vector<Line>& lines() const { return lines_; }

private:
    [[noreturn]] void Fail(const Line& line, const std::string& what) const;
    void Run(const Line& line, eng::Scene& scene, const SaveShot& save);
    std::string source_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::vector<eng::Vec2> stroke_;  // screen points still to go, the finger down
    std::size_t strokeAt_ = 0;
};

}  // namespace app
