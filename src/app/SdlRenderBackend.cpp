#include "app/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/platform/log.h"

namespace app {

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * 255.0f)); }

constexpr std::size_t kMaxCachedTexts = 256;
constexpr std::int64_t kEvictAfterFrames = 120;

}  // namespace

std::string FindSystemFont() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : kCandidates) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return "";
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, int logicalW, int logicalH)
    : renderer_(renderer), logicalW_(logicalW), logicalH_(logicalH) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    fontPath_ = FindSystemFont();
    if (fontPath_.empty()) {
        eng::log::Warning("no font found (looked for DejaVuSans-Bold.ttf and DejaVuSans.ttf); text is not drawn");
        return;
    }
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) eng::log::Warning(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text is not drawn");
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

void SdlRenderBackend::BeginFrame(eng::Color clear) {
    ++frame_;
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::FillPolygon(const std::vector<eng::Vec2>& pts, eng::Color c) {
    if (pts.size() < 3) return;
    int base = static_cast<int>(vertices_.size());
    Vertex v{0, 0, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    for (eng::Vec2 p : pts) {
        v.x = p.x;
        v.y = p.y;
        vertices_.push_back(v);
    }
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void SdlRenderBackend::FillGradient(const std::vector<eng::Vec2>& pts, const std::vector<eng::Color>& colors) {
    if (pts.size() < 3 || colors.size() < pts.size()) return;
    int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        eng::Color c = colors[i];
        vertices_.push_back({pts[i].x, pts[i].y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
    }
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void SdlRenderBackend::FillCircle(eng::Vec2 center, float radius, eng::Color c) {
    if (radius <= 0.0f) return;
    int segments = std::clamp(static_cast<int>(radius * 0.5f) + 12, 12, 72);
    std::vector<eng::Vec2> ring;
    ring.reserve(segments);
    for (int i = 0; i < segments; ++i)
        ring.push_back(center + eng::Rotate({radius, 0.0f}, 360.0f * static_cast<float>(i) / static_cast<float>(segments)));
    FillPolygon(ring, c);
}

void SdlRenderBackend::Polyline(const std::vector<eng::Vec2>& pts, float width, eng::Color from, eng::Color to) {
    if (pts.size() < 2 || width <= 0.0f) return;
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + eng::Vec2::Distance(pts[i - 1], pts[i]);
    float total = std::max(along.back(), 1e-6f), h = width * 0.5f;
    auto colorAt = [&](std::size_t i) { return eng::Color::Lerp(from, to, along[i] / total); };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        eng::Vec2 d = pts[i] - pts[i - 1];
        if (d.SqrLength() < 1e-8f) continue;
        eng::Vec2 n = eng::Vec2{-d.y, d.x}.Normalized() * h;
        eng::Color c0 = colorAt(i - 1), c1 = colorAt(i);
        int base = static_cast<int>(vertices_.size());
        for (auto [p, c] : {std::pair{pts[i - 1] + n, c0}, {pts[i - 1] - n, c0}, {pts[i] - n, c1}, {pts[i] + n, c1}})
            vertices_.push_back({p.x, p.y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Round joins and caps.
    for (std::size_t i = 0; i < pts.size(); ++i) FillCircle(pts[i], h, colorAt(i));
}

void SdlRenderBackend::Flush() {
    if (indices_.empty()) return;
    const Vertex& v0 = vertices_.front();
    SDL_RenderGeometryRaw(renderer_, nullptr, &v0.x, sizeof(Vertex), reinterpret_cast<const SDL_Color*>(&v0.r),
                          sizeof(Vertex), nullptr, 0, static_cast<int>(vertices_.size()), indices_.data(),
                          static_cast<int>(indices_.size()), sizeof(int));
    vertices_.clear();
    indices_.clear();
}

TTF_Font* SdlRenderBackend::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) eng::log::Warning("cannot open font " + fontPath_ + ": " + TTF_GetError());
    fonts_[pixelSize] = f;
    return f;
}

SdlRenderBackend::Cached* SdlRenderBackend::TextTexture(const std::string& text, int pixelSize) {
    std::string key = std::to_string(pixelSize) + '\x1f' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Cached c{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h, frame_};
    SDL_FreeSurface(s);
    if (!c.texture) return nullptr;
    if (texts_.size() >= kMaxCachedTexts) EvictUnused();
    return &(texts_[key] = c);
}

void SdlRenderBackend::Text(const std::string& text, eng::Vec2 anchor, float pixelHeight, eng::Color c, int align) {
    if (!ttfReady_ || text.empty() || pixelHeight < 1.0f) return;
    Cached* t = TextTexture(text, static_cast<int>(std::lround(pixelHeight)));
    if (!t) return;
    Flush();  // keep what was drawn before underneath the text
    SDL_SetTextureColorMod(t->texture, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(c.a));
    float x = anchor.x - static_cast<float>(t->w) * 0.5f * static_cast<float>(align + 1);
    SDL_FRect dst{x, anchor.y - static_cast<float>(t->h) * 0.5f, static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

void SdlRenderBackend::EvictUnused() {
    for (auto it = texts_.begin(); it != texts_.end();)
        if (frame_ - it->second.lastUsed > kEvictAfterFrames || texts_.size() >= kMaxCachedTexts) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
}

bool SdlRenderBackend::SaveFrame(const std::string& path, const std::function<void()>& draw) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logicalW_, logicalH_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, logicalW_, logicalH_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = target && s && SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        offscreen_ = true;
        draw();
        offscreen_ = false;
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
             SDL_SaveBMP(s, path.c_str()) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (ok) eng::log::Info("screenshot saved to " + path);
    else eng::log::Warning("cannot save screenshot " + path + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    if (target) SDL_DestroyTexture(target);
    return ok;
}

void SdlRenderBackend::EndFrame() {
    Flush();
    if (offscreen_) return;
    SDL_RenderPresent(renderer_);
    if (frame_ % 60 == 0) EvictUnused();
}

}  // namespace app
