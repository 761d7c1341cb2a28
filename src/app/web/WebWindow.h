#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {
class Scene;
}

namespace app {

class SdlRenderBackend;
class SdlAudioBackend;

// The page's canvas as the game's screen: a portrait logical screen 720 wide and as tall as the browser's
// viewport makes it (at least 9:16), drawn with the desktop's back ends. One finger is the pointer: the
// first touch draws, any other finger is ignored until it lifts; a mouse works too.
class WebWindow {
public:
    static constexpr int kLogicalW = 720, kMinLogicalH = 1280, kMaxLogicalH = 1800;

    // nullptr with the reason when the canvas cannot be drawn on.
    static std::unique_ptr<WebWindow> Open(std::string& error, const std::string& assetsDir);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    int logicalHeight() const { return logicalH_; }
    void Attach(eng::Scene& scene);
    void Detach(eng::Scene& scene);
    // Feeds the events that arrived since the last frame to the scene.
    void PollEvents(eng::Scene& scene);
    void SetPaused(eng::Scene& scene, bool paused);

private:
    WebWindow(SDL_Window* w, SDL_Renderer* r, int logicalH, const std::string& assetsDir);
    void Handle(const SDL_Event& e, eng::Scene& scene);
    bool FingerToLogical(float nx, float ny, float& x, float& y) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    int logicalH_;
    std::unique_ptr<SdlRenderBackend> render_;
    std::unique_ptr<SdlAudioBackend> audio_;
    bool mouseHeld_ = false;
    long long finger_ = -1;  // the touch that is the pointer; -1: none
    bool paused_ = false;
    float lastX_ = 0.0f, lastY_ = 0.0f;
    float hoverX_ = 0.0f, hoverY_ = 0.0f;  // where the mouse is, held or not: the wheel turns what lies there
};

}  // namespace app
