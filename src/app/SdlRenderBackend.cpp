#include "app/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/drawing/picture_check.h"
#include "engine/platform/log.h"
#include "engine/scene/template.h"

namespace app {

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * 255.0f)); }

constexpr std::size_t kMaxCachedTexts = 256;
constexpr std::int64_t kEvictAfterFrames = 120;

}  // namespace

std::string FindSystemFont() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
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
    for (auto& [file, img] : images_)
        for (auto& [w, pic] : img.pictures) SDL_DestroyTexture(pic.texture);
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

eng::Vec2 SdlRenderBackend::MeasureText(const std::string& text, float pixelHeight) {
    if (!ttfReady_ || text.empty() || pixelHeight < 1.0f) return RenderBackend::MeasureText(text, pixelHeight);
    TTF_Font* font = Font(static_cast<int>(std::lround(pixelHeight)));
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return RenderBackend::MeasureText(text, pixelHeight);
    return {static_cast<float>(w), static_cast<float>(h)};
}

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    std::size_t n = std::char_traits<char>::length(tail);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// SVG pictures are rasterised in steps of this many pixels of width, up to the largest.
constexpr int kSvgStep = 64, kSvgMaxWidth = 2048;

// An SVG source at a size; the reader over the text is closed again here.
SDL_Surface* RasteriseSvg(const std::string& text, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// The picture decoded, or nothing with the reason in `why`. Sizes and ends are checked before the image
// library sees the bytes, so an absurd picture is a warning, not an allocation that fails somewhere inside.
SDL_Surface* Decode(const std::string& file, bool svg, std::string& bytes, std::string& why) {
    try {
        bytes = eng::ReadDataFile(file, eng::kMaxPictureBytes);
    } catch (const eng::DataError& e) {
        why = e.what();
        return nullptr;
    }
    eng::Vec2 size;
    if (svg) why = eng::CheckSvgPicture(bytes, size);
    else if (EndsWith(file, ".png")) why = eng::CheckPngPicture(bytes);
    if (!why.empty()) {
        why = file + ": " + why;
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    if (svg) {
        s = RasteriseSvg(bytes, std::max(1, static_cast<int>(std::lround(size.x))),
                         std::max(1, static_cast<int>(std::lround(size.y))));
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        s = IMG_Load_RW(rw, 1);
        bytes.clear();
    }
    if (!s) why = file + ": " + IMG_GetError();
    return s;
}

}  // namespace

SdlRenderBackend::ImageFile& SdlRenderBackend::Load(const std::string& file) {
    ImageFile& img = images_[file];
    if (img.read) return img;
    img.read = true;
    img.svg = EndsWith(file, ".svg");
    std::string why;
    SDL_Surface* s = Decode(file, img.svg, img.bytes, why);
    if (!s || s->w <= 0 || s->h <= 0) {
        img.failed = true;
        eng::log::Warning("cannot read image " + (s ? file + ": it has no size" : why));
        if (s) SDL_FreeSurface(s);
        return img;
    }
    img.w = s->w;
    img.h = s->h;
    if (!img.svg) {
        Picture p{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
        if (p.texture) {
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
            img.pictures[s->w] = p;
        } else {
            img.failed = true;
            eng::log::Warning("cannot make a texture of image " + file + ": " + SDL_GetError());
        }
    }
    SDL_FreeSurface(s);
    return img;
}

SdlRenderBackend::Picture* SdlRenderBackend::PictureFor(ImageFile& img, const std::string& file, float drawnWidth) {
    if (img.failed) return nullptr;
    if (!img.svg) return img.pictures.empty() ? nullptr : &img.pictures.begin()->second;
    int want = std::clamp((static_cast<int>(std::ceil(drawnWidth)) + kSvgStep - 1) / kSvgStep * kSvgStep, kSvgStep,
                          kSvgMaxWidth);
    if (auto it = img.pictures.find(want); it != img.pictures.end()) return &it->second;
    // A very tall picture is squeezed rather than rasterised beyond the largest side.
    int h = std::clamp(static_cast<int>(std::lround(static_cast<double>(want) * img.h / img.w)), 1, eng::kMaxPictureSide);
    SDL_Surface* s = RasteriseSvg(img.bytes, want, h);
    Picture p;
    if (s) {
        p = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
        SDL_FreeSurface(s);
    }
    if (!p.texture) {
        img.failed = true;
        eng::log::Warning("cannot rasterise image " + file + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    return &(img.pictures[want] = p);
}

eng::Vec2 SdlRenderBackend::ImageSize(const std::string& file) {
    ImageFile& img = Load(file);
    if (img.failed) return {};
    return {static_cast<float>(img.w), static_cast<float>(img.h)};
}

void SdlRenderBackend::Image(const std::string& file, const eng::ImageDraw& how) {
    if (how.size.x <= 0.0f || how.size.y <= 0.0f || how.tint.a <= 0.0f) return;
    ImageFile& img = Load(file);
    if (img.failed) return;
    // An SVG drawn from a part keeps the part's share of the raster width.
    float share = how.sourceSize.x > 0.0f ? how.sourceSize.x / static_cast<float>(img.w) : 1.0f;
    Picture* p = PictureFor(img, file, how.size.x / std::max(share, 1e-3f));
    if (!p) return;
    Flush();  // keep what was drawn before underneath
    float kx = static_cast<float>(p->w) / static_cast<float>(img.w), ky = static_cast<float>(p->h) / static_cast<float>(img.h);
    SDL_Rect src{0, 0, p->w, p->h};
    if (how.sourceSize.x > 0.0f && how.sourceSize.y > 0.0f)
        src = {static_cast<int>(std::lround(how.sourceOrigin.x * kx)), static_cast<int>(std::lround(how.sourceOrigin.y * ky)),
               std::max(1, static_cast<int>(std::lround(how.sourceSize.x * kx))),
               std::max(1, static_cast<int>(std::lround(how.sourceSize.y * ky)))};
    SDL_FRect dst{how.center.x - how.size.x * 0.5f, how.center.y - how.size.y * 0.5f, how.size.x, how.size.y};
    SDL_SetTextureColorMod(p->texture, Channel(how.tint.r), Channel(how.tint.g), Channel(how.tint.b));
    SDL_SetTextureAlphaMod(p->texture, Channel(how.tint.a));
    int flip = (how.flipX ? SDL_FLIP_HORIZONTAL : 0) | (how.flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise on the screen.
    SDL_RenderCopyExF(renderer_, p->texture, &src, &dst, -how.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderBackend::Clip(eng::Vec2 topLeft, eng::Vec2 size) {
    Flush();
    SDL_Rect r{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
               std::max(0, static_cast<int>(std::ceil(size.x))), std::max(0, static_cast<int>(std::ceil(size.y)))};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderBackend::ClearClip() {
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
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
             IMG_SavePNG(s, path.c_str()) == 0;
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
