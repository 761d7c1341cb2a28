#include "app/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "app/QuitSignal.h"
#include "app/SdlAudioBackend.h"
#include "app/SdlRenderBackend.h"
#include "engine/platform/log.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"

namespace app {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kWheelPixels = 60.0f;

// A 9:16 window as tall as most of the display allows (800 pixels when the display says nothing).
SDL_Point WindowSize() {
    int h = 800;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        h = std::clamp(usable.h * 9 / 10 / 16 * 16, 640, SdlWindow::kLogicalH);
    return {h * 9 / 16, h};
}

double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(std::string& error, const std::string& assetsDir) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Point size = WindowSize();
    SDL_Window* w = SDL_CreateWindow("Barkwell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The software renderer shows its picture through the window system's own images: left to itself, SDL
    // would start a second, GPU renderer just to show it, which costs the start a GL context and every frame
    // an upload (the player's own setting of the hint still wins).
    auto software = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) software();
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) {
        software();
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        error = SDL_GetError();
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL also scales mouse events to this logical screen, so the scene gets logical coordinates.
    SDL_RenderSetLogicalSize(r, kLogicalW, kLogicalH);
    return std::unique_ptr<SdlWindow>(new SdlWindow(w, r, assetsDir));
}

SdlWindow::SdlWindow(SDL_Window* w, SDL_Renderer* r, const std::string& assetsDir)
    : window_(w),
      renderer_(r),
      render_(std::make_unique<SdlRenderBackend>(r, kLogicalW, kLogicalH)),
      assetsDir_(assetsDir) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) eng::log::Info(std::string("drawing with the ") + info.name + " renderer");
    const Uint32 format = SDL_GetWindowPixelFormat(w);
    if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4) render_->SetOutputFormat(format);
}

SdlWindow::~SdlWindow() {
    audio_.reset();
    render_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::UsePictureCache(const std::string& folder) { render_->SetPictureCache(PictureCache(folder)); }

void SdlWindow::Attach(eng::Scene& scene) {
    scene.SetRenderBackend(render_.get());
    attached_ = &scene;
    if (audio_) scene.SetAudioBackend(audio_->open() ? audio_.get() : nullptr);
}

void SdlWindow::Detach(eng::Scene& scene) {
    scene.SetRenderBackend(nullptr);
    scene.SetAudioBackend(nullptr);
    if (attached_ == &scene) attached_ = nullptr;
}

void SdlWindow::OpenSound(eng::Scene& scene) {
    if (audio_) return;
    audio_ = std::make_unique<SdlAudioBackend>(assetsDir_);
    if (paused_) audio_->SetPaused(true);
    if (attached_ == &scene) scene.SetAudioBackend(audio_->open() ? audio_.get() : nullptr);
}

void SdlWindow::SetPaused(eng::Scene& scene, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // Keys let go while away would never report their release.
        left_ = right_ = false;
        tilt_.SetHeld(false, false);
    }
    if (paused && held_) {
        // The release would be lost while away; end the press where it was.
        scene.input().InjectPointerUp({lastX_, lastY_});
        held_ = false;
    }
    scene.SetPaused(paused);
    if (audio_) audio_->SetPaused(paused);
}

bool SdlWindow::Handle(const SDL_Event& e, eng::Scene& scene) {
    eng::Input& in = scene.input();
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            lastX_ = static_cast<float>(e.button.x), lastY_ = static_cast<float>(e.button.y);
            in.InjectPointerDown({lastX_, lastY_});
            held_ = true;
            break;
        case SDL_MOUSEMOTION:
            hoverX_ = static_cast<float>(e.motion.x), hoverY_ = static_cast<float>(e.motion.y);
            if (!held_) break;
            lastX_ = static_cast<float>(e.motion.x), lastY_ = static_cast<float>(e.motion.y);
            in.InjectPointerMove({lastX_, lastY_});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !held_) break;
            lastX_ = static_cast<float>(e.button.x), lastY_ = static_cast<float>(e.button.y);
            in.InjectPointerUp({lastX_, lastY_});
            held_ = false;
            break;
        case SDL_MOUSEWHEEL:
            // A notch moves a list by about a third of a card; turning it away from the player scrolls up.
            in.InjectWheel({hoverX_, hoverY_}, static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y) * kWheelPixels);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) in.InjectBack();
            if (e.key.keysym.sym == SDLK_LEFT) left_ = true;
            if (e.key.keysym.sym == SDLK_RIGHT) right_ = true;
            tilt_.SetHeld(left_, right_);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_LEFT) left_ = false;
            if (e.key.keysym.sym == SDLK_RIGHT) right_ = false;
            tilt_.SetHeld(left_, right_);
            break;
        case SDL_WINDOWEVENT:
            // Minimised or hidden is the phone's background, restored or shown again its foreground: the game
            // pauses and saves, and coming back may bring the app-open ad. A window that only loses the focus
            // plays on, as a desktop window does.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                SetPaused(scene, true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                SetPaused(scene, false);
            break;
        default: break;
    }
    return true;
}

std::string SdlWindow::SaveScreenshot(eng::Scene& scene, const std::string& path) {
    return render_->SaveFrame(path, [&] { eng::DrawScene(scene, *render_, scene.background); });
}

std::string SdlWindow::Run(eng::Scene& scene, std::optional<double> seconds, const std::string& screenshot,
                    const std::function<void()>& beforeFrame) {
    Uint64 last = SDL_GetPerformanceCounter();
    shown_ = {};
    std::chrono::steady_clock::time_point lastShown;
    const auto firstFrame = scene.time().frameCount + 1;
    double dt = kFrameSeconds;
    bool running = true;
    while (running && !scene.quitRequested() && !QuitSignalled() && !(seconds && scene.time().time >= *seconds)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) running = Handle(e, scene) && running;
        if (!running) break;
        const auto frameStart = std::chrono::steady_clock::now();
        if (beforeFrame) beforeFrame();
        if (tilt_.Step(dt)) scene.input().SetTilt({tilt_.value(), 0.0f});
        scene.Frame(dt);
        const auto shownAt = std::chrono::steady_clock::now();
        if (scene.time().frameCount == firstFrame) shown_.first = shownAt;
        else if (shownAt - shown_.first >= std::chrono::seconds(1)) {
            const double frame = std::chrono::duration<double>(shownAt - lastShown).count();
            ++shown_.frames;
            shown_.seconds += frame;
            shown_.longest = std::max(shown_.longest, frame);
            shown_.gaps.push_back(static_cast<float>(frame));
            shown_.work.push_back(std::chrono::duration<float>(shownAt - frameStart).count());
        }
        lastShown = shownAt;
        OpenSound(scene);  // after the first frame is shown
        // Vsync usually holds the frame; without it, wait out the rest of a 60th of a second.
        double spent = Seconds(SDL_GetPerformanceCounter() - last);
        if (spent < kFrameSeconds - 0.001) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(Seconds(now - last), 0.25);  // a stall (window dragged) does not jump the game ahead
        last = now;
    }
    return screenshot.empty() ? std::string() : SaveScreenshot(scene, screenshot);
}

}  // namespace app
