#pragma once
#include <vector>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/TiltKeys.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {
class Scene;
}

namespace app {

class SdlRenderBackend;
class SdlAudioBackend;

// The desktop window: a portrait window over a 720x1280 logical screen, its drawing and sound back ends,
// and the frame loop that feeds the mouse, the escape key, the arrow keys (as device tilt) and focus changes to the scene.
class SdlWindow {
public:
    static constexpr int kLogicalW = 720, kLogicalH = 1280;

    // Opens video and a window sized to fit the display; nullptr with the reason when there is no display.
    // Sounds are played from the files of assetsDir.
    static std::unique_ptr<SdlWindow> Open(std::string& error, const std::string& assetsDir);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Keeps rasterised pictures in this folder between runs, so the next start need not rasterise them.
    void UsePictureCache(const std::string& folder);
    // Gives the scene this window's drawing, and its sound once the first frame is on the screen (opening
    // the sound device can take a tenth of a second, which the first picture does not wait for).
    void Attach(eng::Scene& scene);
    // Frames at up to 60 per second with the measured real time, until the window closes or the scene's
    // game time reaches `seconds`. With a screenshot path, the last frame is also saved there: "" when it
    // was, else why not. beforeFrame, when given, runs before each frame (a script feeding input); it may
    // throw to end the run.
    std::string Run(eng::Scene& scene, std::optional<double> seconds, const std::string& screenshot,
             const std::function<void()>& beforeFrame = {});
    // When the frames of the last Run were shown: the first one, then the steady frames, those shown from a
    // second after it on (the first second holds the start's one-off work, such as opening the sound device).
    struct Shown {
        std::chrono::steady_clock::time_point first;
        long frames = 0;
        double seconds = 0.0, longest = 0.0;
        // Each steady frame: seconds since the one before was shown, and seconds of its own work (from the
        // start of the frame to its picture on the screen).
        std::vector<float> gaps, work;
    };
    const Shown& shown() const { return shown_; }
    // Draws the scene into a picture of the logical size and saves it as PNG.
    // "" when saved, else why not.
    std::string SaveScreenshot(eng::Scene& scene, const std::string& pngPath);
    // Takes the back ends away from the scene again.
    void Detach(eng::Scene& scene);

private:
    SdlWindow(SDL_Window* w, SDL_Renderer* r, const std::string& assetsDir);
    bool Handle(const SDL_Event& e, eng::Scene& scene);  // false: quit
    void SetPaused(eng::Scene& scene, bool paused);
    void OpenSound(eng::Scene& scene);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlRenderBackend> render_;
    std::string assetsDir_;
    std::unique_ptr<SdlAudioBackend> audio_;  // none before the first frame
    eng::Scene* attached_ = nullptr;
    bool held_ = false;
    bool left_ = false, right_ = false;
    TiltKeys tilt_;
    bool paused_ = false;
    float lastX_ = 0.0f, lastY_ = 0.0f;
    float hoverX_ = 0.0f, hoverY_ = 0.0f;  // where the mouse is, held or not: the wheel turns what lies there
    Shown shown_;
};

}  // namespace app
