/*
 * Renders scenes without a display: an SDL software renderer draws into a surface in memory, and
 * the pixels are then read or saved from that surface. The constructor makes the surface, the
 * renderer on it and the backend over both, each step needing the one before. If one fails,
 * backend_ stays null, and drawing and saving test for that first.
 */
#include "app/OffscreenCanvas.h"

#include "app/SaveFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "app/SdlRenderBackend.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace app {

OffscreenCanvas::OffscreenCanvas(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        eng::log::Warning(std::string("cannot make an off-screen picture: ") + SDL_GetError());
        return;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_, width, height);
    backend_->SetTargetSurface(surface_);
}

OffscreenCanvas::~OffscreenCanvas() {
    // The reverse of the order of making: the backend uses the renderer, and the renderer draws
    // into the surface.
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

eng::RenderBackend* OffscreenCanvas::backend() { return backend_.get(); }

void OffscreenCanvas::Draw(eng::Scene& scene) {
    if (!backend_) return;
    eng::DrawScene(scene, *backend_, scene.background);
    // SDL may queue draw commands; without the flush, code reading surface_->pixels directly could
    // see an unfinished frame.
    SDL_RenderFlush(renderer_);
}

eng::Color OffscreenCanvas::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // pitch is the length of a row in bytes, padding included, so the row is found in bytes before
    // x counts 32-bit pixels.
    auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b;
    SDL_GetRGB(v, surface_->format, &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

bool OffscreenCanvas::Save(eng::Scene& scene, const std::string& path) {
    // Set beforehand so that the early return already has its reason; SavePng's result then
    // replaces it, and an empty one means success.
    lastError_ = "no picture to draw into";
    if (!backend_) return false;
    Draw(scene);
    lastError_ = SavePng(surface_, path);
    if (!lastError_.empty()) {
        eng::log::FileOnlyError("cannot save screenshot " + path + ": " + lastError_);
        return false;
    }
    eng::log::Info("screenshot saved to " + path);
    return true;
}

bool OffscreenCanvas::SaveScaled(const std::string& path, int width, int height) {
    lastError_ = "no picture to draw into";
    if (!backend_) return false;
    SDL_RenderFlush(renderer_);
    SDL_Surface* out = surface_;
    if (width > 0 && height > 0 && (width != width_ || height != height_)) {
        out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out && SDL_SoftStretchLinear(surface_, nullptr, out, nullptr) != 0) {
            SDL_FreeSurface(out);
            out = nullptr;
        }
    }
    lastError_ = SavePng(out, path);
    if (!lastError_.empty()) eng::log::FileOnlyError("cannot save picture " + path + ": " + lastError_);
    // Only the temporary scaled copy is freed; surface_ belongs to the canvas until its
    // destructor.
    if (out && out != surface_) SDL_FreeSurface(out);
    return lastError_.empty();
}

}  // namespace app
