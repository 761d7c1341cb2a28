/*
 * Opens an SDL window and renderer on the page's canvas, lends the scene its drawing and sound
 * back ends, and turns SDL events into the scene's pointer, wheel and back input. Open builds the
 * object, Attach hands over the back ends, and then PollEvents passes queued events to Handle one
 * by one. Handle and SetPaused share the record of which finger or mouse button is down and where
 * it last was, so a press is matched by one release even when the page is hidden in the middle of
 * a stroke.
 */
#include "app/web/WebWindow.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "app/SdlAudioBackend.h"
#include "app/SdlRenderBackend.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace app {

namespace {

// The logical height for the viewport's shape: taller screens show more above and below, wider ones
// get the 9:16 screen with bars at the sides.
int LogicalHeightForViewport() {
    const double aspect = EM_ASM_DOUBLE({ return window.innerHeight / Math.max(1, window.innerWidth); });
    // A 390 by 844 viewport gives 720 * 844 / 390, so 1558. A 1280 by 720 one gives 405, which the
    // clamp raises to 1280, and a very tall 360 by 1000 one gives 2000, cut to 1800.
    const int h = static_cast<int>(std::lround(WebWindow::kLogicalW * aspect));
    return std::clamp(h, WebWindow::kMinLogicalH, WebWindow::kMaxLogicalH);
}

}  // namespace

std::unique_ptr<WebWindow> WebWindow::Open(std::string& error, const std::string& assetsDir) {
    // A touch is the finger, never also a mouse click; the page's own mouse events stay mice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keys stay with the page (reload, the address bar) except the ones the game reads.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Measured once here: a later resize of the browser leaves the logical height as it is, and
    // SDL fits that picture into the new window.
    const int logicalH = LogicalHeightForViewport();
    // The page sized the canvas in CSS pixels; the window follows it, drawn at the device's pixel ratio.
    const int cssW = EM_ASM_INT({ return Math.max(1, Math.round(Module.canvas.getBoundingClientRect().width)); });
    const int cssH = EM_ASM_INT({ return Math.max(1, Math.round(Module.canvas.getBoundingClientRect().height)); });
    SDL_Window* w = SDL_CreateWindow("Barkwell", 0, 0, cssW, cssH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    // A null renderer covers a failed window as well as both renderer attempts. The error text is
    // copied before the clean-up, whose own SDL calls could replace it.
    if (!r) {
        error = SDL_GetError();
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // From here SDL reports mouse positions in logical units, which is why Handle uses them
    // without converting.
    SDL_RenderSetLogicalSize(r, kLogicalW, logicalH);
    return std::unique_ptr<WebWindow>(new WebWindow(w, r, logicalH, assetsDir));
}

// Takes ownership of the window and the renderer; the destructor destroys both.
WebWindow::WebWindow(SDL_Window* w, SDL_Renderer* r, int logicalH, const std::string& assetsDir)
    : window_(w),
      renderer_(r),
      logicalH_(logicalH),
      render_(std::make_unique<SdlRenderBackend>(r, kLogicalW, logicalH)),
      audio_(std::make_unique<SdlAudioBackend>(assetsDir)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) eng::log::Info(std::string("drawing with the ") + info.name + " renderer");
}

WebWindow::~WebWindow() {
    // The back ends go before the renderer that render_ was built on. Left to the automatic member
    // clean-up, they would be destroyed only after this body, with the renderer already gone.
    audio_.reset();
    render_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The scene gets plain pointers while this object keeps ownership, so the window must outlive
// their use or Detach must come first. Without an open audio device the scene gets no audio back
// end.
void WebWindow::Attach(eng::Scene& scene) {
    scene.SetRenderBackend(render_.get());
    scene.SetAudioBackend(audio_->open() ? audio_.get() : nullptr);
}

void WebWindow::Detach(eng::Scene& scene) {
    scene.SetRenderBackend(nullptr);
    scene.SetAudioBackend(nullptr);
}

void WebWindow::SetPaused(eng::Scene& scene, bool paused) {
    // One hiding can arrive twice, from the page's own call and from an SDL window event; the
    // second stops here.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused && (mouseHeld_ || finger_ >= 0)) {
        // The lift would be lost while the page is hidden; end the stroke where it was.
        scene.input().InjectPointerUp({lastX_, lastY_});
        // With the press forgotten, a late lift of the same finger or button fails Handle's
        // checks, so the scene gets no second release.
        mouseHeld_ = false;
        finger_ = -1;
    }
    scene.SetPaused(paused);
    audio_->SetPaused(paused);
}

bool WebWindow::FingerToLogical(float nx, float ny, float& x, float& y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    // The fractions become whole window pixels first: in a 390 by 844 window with a logical height
    // of 1558, (0.5, 0.25) is pixel (195, 211) and lands near (360, 389.5).
    SDL_RenderWindowToLogical(renderer_, static_cast<int>(nx * static_cast<float>(w)), static_cast<int>(ny * static_cast<float>(h)), &x, &y);
    return true;
}

void WebWindow::Handle(const SDL_Event& e, eng::Scene& scene) {
    eng::Input& in = scene.input();
    float x = 0.0f, y = 0.0f;
    switch (e.type) {
        case SDL_FINGERDOWN:
            // The finger is recorded only once its position converts, so a touch on a window
            // without a size starts no stroke and its later moves and lift are ignored.
            if (finger_ >= 0 || mouseHeld_ || !FingerToLogical(e.tfinger.x, e.tfinger.y, x, y)) break;
            finger_ = static_cast<long long>(e.tfinger.fingerId);
            lastX_ = x, lastY_ = y;
            in.InjectPointerDown({x, y});
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) != finger_ || !FingerToLogical(e.tfinger.x, e.tfinger.y, x, y)) break;
            lastX_ = x, lastY_ = y;
            in.InjectPointerMove({x, y});
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
            // If the position cannot be converted, the release still goes out at the last known
            // point; otherwise the stroke would stay open.
            if (FingerToLogical(e.tfinger.x, e.tfinger.y, x, y)) lastX_ = x, lastY_ = y;
            in.InjectPointerUp({lastX_, lastY_});
            finger_ = -1;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
            lastX_ = static_cast<float>(e.button.x), lastY_ = static_cast<float>(e.button.y);
            in.InjectPointerDown({lastX_, lastY_});
            mouseHeld_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Stored before the held check, so the wheel knows its target while no button is down.
            hoverX_ = static_cast<float>(e.motion.x), hoverY_ = static_cast<float>(e.motion.y);
            if (!mouseHeld_) break;
            lastX_ = static_cast<float>(e.motion.x), lastY_ = static_cast<float>(e.motion.y);
            in.InjectPointerMove({lastX_, lastY_});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            lastX_ = static_cast<float>(e.button.x), lastY_ = static_cast<float>(e.button.y);
            in.InjectPointerUp({lastX_, lastY_});
            mouseHeld_ = false;
            break;
        // One notch away from the player is y = 1, or -1 when the direction is flipped; both come
        // out as -60.
        case SDL_MOUSEWHEEL:
            // A notch moves a list by about a third of a card; turning it away from the player scrolls up.
            in.InjectWheel({hoverX_, hoverY_}, static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y) * 60.0f);
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding the key down goes back one step only.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) in.InjectBack();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(scene, true);
            else if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(scene, false);
            break;
        default: break;
    }
}

void WebWindow::PollEvents(eng::Scene& scene) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, scene);
}

}  // namespace app
