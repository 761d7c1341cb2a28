#pragma once
#include <memory>
#include <string>

#include "engine/drawing/render.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {
class Scene;
}

namespace app {

class SdlRenderBackend;

// The same drawing as the window's, into a picture in memory through SDL's software renderer: needs no
// display, so headless runs and tests can take screenshots and look at pixels.
class OffscreenCanvas {
public:
    OffscreenCanvas(int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool ok() const { return backend_ != nullptr; }
    eng::RenderBackend* backend();  // nullptr when the canvas could not be made
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws one frame of the scene into the picture.
    void Draw(eng::Scene& scene);
    // The colour at a pixel of the last frame drawn (alpha 1).
    eng::Color Pixel(int x, int y) const;
    // Draws the scene and saves the picture as PNG; false (logged) when it cannot.
    bool Save(eng::Scene& scene, const std::string& pngPath);
    // Saves the picture as it stands (after Draw, or drawing through backend()), shrunk to width x height
    // with linear filtering; no size: as it is. False (logged) when it cannot.
    bool SaveScaled(const std::string& pngPath, int width = 0, int height = 0);
    // Why the last save failed ("No space left on device"), or "".
    const std::string& lastError() const { return lastError_; }

private:
    std::string lastError_;
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
};

}  // namespace app
