#include "app/SdlRenderBackend.h"

#include "app/SaveFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/drawing/picture_check.h"
#include "engine/drawing/sheet.h"
#include "engine/platform/log.h"
#include "engine/scene/template.h"

namespace app {

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * 255.0f)); }

constexpr std::size_t kMaxCachedTexts = 256;
constexpr std::int64_t kEvictAfterFrames = 120;
// Kept pictures of still shapes: a swarm's bees at every angle they face fit; a larger picture is drawn as shapes.
constexpr std::size_t kMaxKept = 4096;
constexpr int kMaxKeptSide = 512;
// A kept picture is made for each of this many positions across a pixel, each way, so that still shapes
// land within 1 / (2 * kKeptPhases) of a pixel of where they would be filled.
constexpr int kKeptPhases = 2;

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
    : renderer_(renderer), logicalW_(logicalW), logicalH_(logicalH), outputFormat_(SDL_PIXELFORMAT_ARGB8888) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    fontPath_ = FindSystemFont();
    if (fontPath_.empty()) {
        eng::log::Warning("no font found (looked for DejaVuSans-Bold.ttf and DejaVuSans.ttf); text is not drawn");
        return;
    }
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) eng::log::Warning(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text is not drawn");
}

SdlRenderBackend::~SdlRenderBackend() {
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [file, img] : images_)
        for (auto& [w, pic] : img.pictures) SDL_DestroyTexture(pic.texture);
    for (auto& [key, k] : kept_) SDL_DestroyTexture(k.texture);
    sheets_.clear();
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

void SdlRenderBackend::BeginFrame(eng::Color clear) {
    ++frame_;
    // The clear waits for the first thing drawn: a picture that covers the whole screen opaque makes it moot.
    clear_ = clear;
    clearPending_ = true;
    // Rows and kept pictures are made in logical pixels: only where the software renderer draws onto no more
    // pixels than that, so a GPU or a dense screen keeps its crisp edges.
    int w = 0, h = 0;
    byRows_ = software_ && (offscreen_ || (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w <= logicalW_ && h <= logicalH_));
}

void SdlRenderBackend::Cleared() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, Channel(clear_.r), Channel(clear_.g), Channel(clear_.b), Channel(clear_.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::Batch(bool opaque) {
    // Opaque shapes are copied, not blended, which the software renderer does many times faster; a change
    // of kind ends the batch so the drawing order stays.
    if (!indices_.empty() && batchOpaque_ != opaque) Flush();
    batchOpaque_ = opaque;
}

namespace {

// The pixel rows or columns a filled edge at this coordinate starts on: the first pixel centre inside.
int PixelEdge(float v) { return static_cast<int>(std::ceil(v - 0.5f)); }

// Whether four corners make a rectangle upright on the screen; its top left and bottom right if so.
bool Upright(const std::vector<eng::Vec2>& p, eng::Vec2& lo, eng::Vec2& hi) {
    if (p.size() != 4) return false;
    constexpr float kTol = 1e-3f;
    for (std::size_t i = 0; i < 4; ++i) {
        eng::Vec2 a = p[i], b = p[(i + 1) % 4];
        if (std::fabs(a.x - b.x) > kTol && std::fabs(a.y - b.y) > kTol) return false;
    }
    lo = hi = p[0];
    for (eng::Vec2 q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return hi.x - lo.x > kTol && hi.y - lo.y > kTol;
}

}  // namespace

void SdlRenderBackend::FillRect(eng::Vec2 lo, eng::Vec2 hi, eng::Color c) {
    const SDL_Rect r{PixelEdge(lo.x), PixelEdge(lo.y), PixelEdge(hi.x) - PixelEdge(lo.x), PixelEdge(hi.y) - PixelEdge(lo.y)};
    if (r.w <= 0 || r.h <= 0) return;
    Flush();  // keep what was drawn before underneath
    Cleared();
    const Uint8 a = Channel(c.a);
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), a);
    SDL_RenderFillRect(renderer_, &r);
}

void SdlRenderBackend::FillRows(SDL_Renderer* r, const eng::Vec2* pts, std::size_t n, eng::Color c) {
    if (!eng::ConvexRows(pts, n, cut_, pixelRows_)) return;
    rows_.clear();
    for (const eng::PixelRow& row : pixelRows_) rows_.push_back({row.x, row.y, row.w, 1});
    if (r == renderer_) Cleared();  // before the colour is set: the clear sets its own
    const Uint8 a = Channel(c.a);
    SDL_SetRenderDrawBlendMode(r, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), a);
    SDL_RenderFillRects(r, rows_.data(), static_cast<int>(rows_.size()));
}

void SdlRenderBackend::FillPolygon(const std::vector<eng::Vec2>& pts, eng::Color c) {
    if (pts.size() < 3) return;
    // An upright rectangle is filled as one; as triangles every pixel of its box is visited twice.
    if (eng::Vec2 lo, hi; Upright(pts, lo, hi)) {
        FillRect(lo, hi, c);
        return;
    }
    // In software, a convex outline of one colour is filled row by row: the renderer sets up and walks the
    // box of every triangle at a cost many rows of a small shape do not reach, and blends each pixel once.
    if (byRows_) {
        Flush();  // keep what was drawn before underneath
        FillRows(renderer_, pts.data(), pts.size(), c);
        return;
    }
    Vertex v{0, 0, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    Batch(v.a == 255);
    int base = static_cast<int>(vertices_.size());
    for (eng::Vec2 p : pts) {
        v.x = p.x;
        v.y = p.y;
        vertices_.push_back(v);
    }
    eng::AppendConvexTriangles(indices_, base, static_cast<int>(pts.size()));
}

void SdlRenderBackend::FillGradient(const std::vector<eng::Vec2>& pts, const std::vector<eng::Color>& colors) {
    if (pts.size() < 3 || colors.size() < pts.size()) return;
    if (eng::Vec2 lo, hi; Upright(pts, lo, hi) && VerticalGradient(pts, colors, lo, hi)) return;
    bool opaque = true;
    for (std::size_t i = 0; i < pts.size(); ++i) opaque = opaque && Channel(colors[i].a) == 255;
    Batch(opaque);
    int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        eng::Color c = colors[i];
        vertices_.push_back({pts[i].x, pts[i].y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
    }
    eng::AppendConvexTriangles(indices_, base, static_cast<int>(pts.size()));
}

// An upright rectangle whose colour changes only from top to bottom is filled as bands of one colour, one
// band per step of colour: the software renderer fills those as fast as it clears, where it works out a
// blended colour pixel by pixel for a gradient triangle.
bool SdlRenderBackend::VerticalGradient(const std::vector<eng::Vec2>& pts, const std::vector<eng::Color>& colors,
                                        eng::Vec2 lo, eng::Vec2 hi) {
    eng::Color top{}, bottom{};
    bool haveTop = false, haveBottom = false;
    for (std::size_t i = 0; i < 4; ++i) {
        bool isTop = std::fabs(pts[i].y - lo.y) < std::fabs(pts[i].y - hi.y);
        eng::Color& side = isTop ? top : bottom;
        bool& have = isTop ? haveTop : haveBottom;
        if (have && !(side == colors[i])) return false;
        side = colors[i];
        have = true;
    }
    if (!haveTop || !haveBottom) return false;
    const int y0 = PixelEdge(lo.y), y1 = PixelEdge(hi.y), rows = y1 - y0;
    if (rows <= 0) return true;
    float steps = 0.0f;
    for (float d : {top.r - bottom.r, top.g - bottom.g, top.b - bottom.b, top.a - bottom.a}) steps = std::max(steps, std::fabs(d) * 255.0f);
    const int bands = std::clamp(static_cast<int>(std::ceil(steps)) + 1, 1, rows);
    for (int b = 0; b < bands; ++b) {
        const int r0 = y0 + rows * b / bands, r1 = y0 + rows * (b + 1) / bands;
        const float mid = 0.5f * static_cast<float>(r0 + r1);
        const float t = eng::Clamp((mid - lo.y) / (hi.y - lo.y), 0.0f, 1.0f);
        FillRect({lo.x, static_cast<float>(r0)}, {hi.x, static_cast<float>(r1)}, eng::Color::Lerp(top, bottom, t));
    }
    return true;
}

void SdlRenderBackend::FillCircle(eng::Vec2 center, float radius, eng::Color c) {
    if (radius <= 0.0f) return;
    int segments = eng::CircleSegments(radius);
    std::vector<eng::Vec2> ring;
    ring.reserve(segments);
    for (int i = 0; i < segments; ++i)
        ring.push_back(center + eng::Rotate({radius, 0.0f}, 360.0f * static_cast<float>(i) / static_cast<float>(segments)));
    FillPolygon(ring, c);
}

void SdlRenderBackend::FillMesh(const eng::Mesh& mesh) {
    if (mesh.indices.empty()) return;
    bool opaque = true;
    for (const eng::MeshVertex& v : mesh.vertices) opaque = opaque && Channel(v.color.a) == 255;
    Batch(opaque);
    int base = static_cast<int>(vertices_.size());
    for (const eng::MeshVertex& v : mesh.vertices) {
        eng::Color c = v.color;
        vertices_.push_back({v.position.x, v.position.y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
    }
    for (int i : mesh.indices) indices_.push_back(base + i);
}

bool SdlRenderBackend::KeepsPictures() const { return byRows_; }

SdlRenderBackend::Kept* SdlRenderBackend::MakeKept(std::uint64_t key, eng::Vec2 shift, const eng::Mesh& mesh) {
    if (mesh.vertices.empty()) return nullptr;
    float x0 = mesh.vertices[0].position.x + shift.x, x1 = x0, y0 = mesh.vertices[0].position.y + shift.y, y1 = y0;
    for (const eng::MeshVertex& v : mesh.vertices) {
        x0 = std::min(x0, v.position.x + shift.x), x1 = std::max(x1, v.position.x + shift.x);
        y0 = std::min(y0, v.position.y + shift.y), y1 = std::max(y1, v.position.y + shift.y);
    }
    Kept k;
    k.x = static_cast<int>(std::floor(x0)) - 1, k.y = static_cast<int>(std::floor(y0)) - 1;
    k.w = static_cast<int>(std::ceil(x1)) + 1 - k.x, k.h = static_cast<int>(std::ceil(y1)) + 1 - k.y;
    if (k.w > kMaxKeptSide || k.h > kMaxKeptSide) return nullptr;
    // Drawn by SDL's own software filling into a clear picture, so its pixels are those the shapes would
    // cover on the screen, shifted to whole pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, k.w, k.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (r) {
        const eng::Vec2 to{shift.x - static_cast<float>(k.x), shift.y - static_cast<float>(k.y)};
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            eng::Vec2 tri[3];
            for (int j = 0; j < 3; ++j) tri[j] = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + j])].position + to;
            eng::Color c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].color;
            c.a = 1.0f;
            FillRows(r, tri, 3, c);
        }
        SDL_RenderFlush(r);
        k.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_DestroyRenderer(r);
    }
    if (s) SDL_FreeSurface(s);
    if (!k.texture) return nullptr;
    SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_BLEND);
    if (kept_.size() >= kMaxKept) EvictUnused();
    return &(kept_[key] = k);
}

void SdlRenderBackend::FillKept(std::uint64_t key, eng::Vec2 origin, const std::function<void(eng::Mesh&)>& make) {
    // The origin in whole pixels and a phase within the pixel; the phase is drawn into the picture.
    auto split = [](float v, int& whole) {
        whole = static_cast<int>(std::floor(v));
        int phase = static_cast<int>(std::lround((v - static_cast<float>(whole)) * kKeptPhases));
        if (phase == kKeptPhases) phase = 0, ++whole;
        return phase;
    };
    int wx = 0, wy = 0;
    const int px = split(origin.x, wx), py = split(origin.y, wy);
    key = (key ^ static_cast<std::uint64_t>(px * kKeptPhases + py + 1)) * 1099511628211ull;
    Kept* k = nullptr;
    if (auto it = kept_.find(key); it != kept_.end()) k = &it->second;
    eng::Mesh mesh;
    if (!k) {
        make(mesh);
        k = MakeKept(key, {static_cast<float>(px) / kKeptPhases, static_cast<float>(py) / kKeptPhases}, mesh);
    }
    if (!k) {
        for (eng::MeshVertex& v : mesh.vertices) v.position = v.position + origin;
        FillMesh(mesh);
        return;
    }
    k->lastUsed = frame_;
    Flush();  // keep what was drawn before underneath
    const SDL_Rect dst{wx + k->x, wy + k->y, k->w, k->h};
    Cleared();
    SDL_RenderCopy(renderer_, k->texture, nullptr, &dst);
}

namespace {

// A sheet's frames: the widest a shelf is, and how many pixels one look's frames may take in all (32 MB): a
// swarm facing every whole degree at every beat of its wings fills it at a quarter pixel, and takes about
// three quarters of it on whole pixels.
constexpr int kSheetWidth = 2048;
constexpr std::size_t kSheetPixels = std::size_t{8} << 20;
constexpr std::size_t kFinePlacingUpTo = 256;

std::uint64_t Mix(std::uint64_t h, std::int64_t v) {
    return (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull + 0x9E3779B97F4A7C15ull;
}

}  // namespace

SdlRenderBackend::Sheet::~Sheet() { Clear(); }

void SdlRenderBackend::Sheet::Clear() {
    for (SDL_Surface* v : views) SDL_FreeSurface(v);
    views.clear();
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureLayout = ~0u;
    pictures.Clear();
}

// Where a software renderer's drawing lands, when frames can be copied straight onto it: the off-screen
// picture, or the window's own, drawn onto pixel for pixel (no render target, no scaling, no offset).
SDL_Surface* SdlRenderBackend::DirectTarget() {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* s = targetSurface_;
    if (!s && !offscreen_)
        if (SDL_Window* w = SDL_RenderGetWindow(renderer_)) s = SDL_GetWindowSurface(w);
    if (!s || s->w != logicalW_ || s->h != logicalH_ || s->format->BytesPerPixel != 4) return nullptr;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (sx != 1.0f || sy != 1.0f || view.x != 0 || view.y != 0) return nullptr;
    return s;
}

// A texture of the whole sheet, made again when the sheet gained a shelf; new frames are uploaded.
bool SdlRenderBackend::SheetTexture(Sheet& sheet) {
    eng::PictureSheet& pics = sheet.pictures;
    if (!sheet.texture || sheet.textureLayout != pics.layoutVersion()) {
        if (sheet.texture) SDL_DestroyTexture(sheet.texture);
        sheet.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pics.width(),
                                          std::max(1, pics.height()));
        if (!sheet.texture) return false;
        SDL_SetTextureBlendMode(sheet.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sheet.texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        sheet.textureLayout = pics.layoutVersion();
        pics.TakeAdded();
        for (int i = 0; i < pics.frameCount(); ++i) {
            const auto& f = pics.frame(i);
            const SDL_Rect r{f.x, f.y, f.w, f.h};
            SDL_UpdateTexture(sheet.texture, &r, pics.Pixels(f), pics.pitchPixels() * 4);
        }
        return true;
    }
    for (int i : pics.TakeAdded()) {
        const auto& f = pics.frame(i);
        const SDL_Rect r{f.x, f.y, f.w, f.h};
        SDL_UpdateTexture(sheet.texture, &r, pics.Pixels(f), pics.pitchPixels() * 4);
    }
    return true;
}

void SdlRenderBackend::DrawSheet(std::uint64_t look, const std::vector<SheetItem>& items, const MakeFrame& make) {
    if (items.empty()) return;
    Flush();  // keep what was drawn before underneath
    Cleared();
    // The software renderer copies frames turned already, whole pixel onto whole pixel; a GPU turns upright
    // frames itself, made at the pixels of the screen it draws onto.
    const bool turned = software_;
    float density = 1.0f;
    if (!turned) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && logicalW_ > 0 && logicalH_ > 0)
            density = std::max(1.0f, std::min(static_cast<float>(w) / static_cast<float>(logicalW_),
                                              static_cast<float>(h) / static_cast<float>(logicalH_)));
    }
    std::unique_ptr<Sheet>& slot = sheets_[Mix(look, turned ? -1 : std::lround(density * 64.0f))];
    if (!slot) slot = std::make_unique<Sheet>(kSheetWidth, kSheetPixels);
    Sheet& sheet = *slot;
    sheet.lastUsed = frame_;
    SDL_Surface* direct = turned ? DirectTarget() : nullptr;
    SDL_Rect clipWas{};
    if (direct) {
        SDL_RenderFlush(renderer_);  // what the renderer queued lands first
        SDL_GetClipRect(direct, &clipWas);
        SDL_Rect clip{0, 0, direct->w, direct->h};
        if (clipped_) SDL_RenderGetClipRect(renderer_, &clip);
        SDL_SetClipRect(direct, &clip);
    }
    sheetVertices_.clear();
    sheetIndices_.clear();
    eng::Mesh mesh;
    // The frame of one copy: found, or made (the sheet emptied once if it is full); -1 when it cannot be kept.
    auto frameOf = [&](std::uint64_t key, eng::Vec2 ax, eng::Vec2 ay, int beat) {
        int index = sheet.pictures.IndexOf(key);
        if (index >= 0) return index;
        mesh.Clear();
        make(ax, ay, beat, mesh);
        index = sheet.pictures.Add(key, mesh);
        if (index < 0 && sheet.pictures.frameCount() > 0) {
            sheet.Clear();
            index = sheet.pictures.Add(key, mesh);
        }
        return index;
    };
    auto asShapes = [&](const SheetItem& item) {
        mesh.Clear();
        make(item.ax, item.ay, item.beat, mesh);
        for (eng::MeshVertex& v : mesh.vertices) v.position = v.position + item.origin;
        if (direct) SDL_SetClipRect(direct, &clipWas);
        FillMesh(mesh);
        Flush();
        if (direct) {
            SDL_RenderFlush(renderer_);
            SDL_Rect clip{0, 0, direct->w, direct->h};
            if (clipped_) SDL_RenderGetClipRect(renderer_, &clip);
            SDL_SetClipRect(direct, &clip);
        }
    };
    for (const SheetItem& item : items) {
        eng::TurnedFrame tf;
        int index = -1;
        eng::Vec2 at = item.origin;
        float angle = 0.0f;
        if (turned) {
            // Whole pixels and a phase within the pixel, drawn into the frame, as the kept pictures have; a big
            // swarm is placed on whole pixels, which no eye tells apart in a crowd, and needs a quarter of
            // the frames (each turn and beat once instead of four times).
            const int phases = items.size() > kFinePlacingUpTo ? 1 : sheet.phases;
            auto split = [&](float v, float& whole) {
                whole = std::floor(v);
                int phase = static_cast<int>(std::lround((v - whole) * static_cast<float>(phases)));
                if (phase == phases) phase = 0, whole += 1.0f;
                return phase;
            };
            const int px = split(item.origin.x, at.x), py = split(item.origin.y, at.y);
            if (RoundFrame(item.ax, item.ay, tf)) {
                const eng::Vec2 shift{static_cast<float>(px) / static_cast<float>(phases), static_cast<float>(py) / static_cast<float>(phases)};
                const std::uint64_t key = Mix(Mix(tf.key, item.beat), (px * 16 + py) * 16 + phases);
                index = sheet.pictures.IndexOf(key);
                if (index < 0) {
                    mesh.Clear();
                    make(tf.ax, tf.ay, item.beat, mesh);
                    for (eng::MeshVertex& v : mesh.vertices) v.position = v.position + shift;
                    index = sheet.pictures.Add(key, mesh);
                    // A sheet too small for every frame at every phase keeps them on whole pixels from then on.
                    if (index < 0 && sheet.pictures.frameCount() > 0) {
                        sheet.Clear();
                        sheet.phases = 1;
                    }
                }
            }
        } else {
            // Upright: the model's x axis along the screen's, its y axis up or down (mirrored), at the density.
            angle = std::atan2(item.ax.y, item.ax.x) * eng::kRadToDeg;
            const eng::Vec2 ay = eng::Rotate(item.ay, -angle);
            const int qx = static_cast<int>(std::lround(item.ax.Length() * density * 8.0f));
            const int qy = static_cast<int>(std::lround(ay.y * density * 8.0f));
            if (qx > 0 && qy != 0 && qx < 8 * 400 && std::abs(qy) < 8 * 400)
                index = frameOf(Mix(Mix(Mix(7, qx), qy), item.beat), {static_cast<float>(qx) / 8.0f, 0.0f},
                                {0.0f, static_cast<float>(qy) / 8.0f}, item.beat);
        }
        if (index < 0) {
            asShapes(item);
            continue;
        }
        const eng::PictureSheet::Frame& f = sheet.pictures.frame(index);
        if (direct) {
            if (static_cast<std::size_t>(index) >= sheet.views.size()) sheet.views.resize(static_cast<std::size_t>(index) + 1, nullptr);
            SDL_Surface*& view = sheet.views[static_cast<std::size_t>(index)];
            if (!view) {
                view = SDL_CreateRGBSurfaceWithFormatFrom(sheet.pictures.Pixels(f), f.w, f.h, 32, sheet.pictures.pitchPixels() * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
                if (view) {
                    SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_BLEND);
                    SDL_SetSurfaceRLE(view, 1);
                }
            }
            if (view) {
                SDL_Rect dst{static_cast<int>(at.x) + f.left, static_cast<int>(at.y) + f.top, f.w, f.h};
                SDL_BlitSurface(view, nullptr, direct, &dst);
            }
            continue;
        }
        // A quad of the frame: its corners relative to the copy's origin, turned by the copy's angle.
        const float k = 1.0f / density;
        const eng::Vec2 corner[4] = {{static_cast<float>(f.left), static_cast<float>(f.top)},
                                     {static_cast<float>(f.left + f.w), static_cast<float>(f.top)},
                                     {static_cast<float>(f.left + f.w), static_cast<float>(f.top + f.h)},
                                     {static_cast<float>(f.left), static_cast<float>(f.top + f.h)}};
        const float u0 = static_cast<float>(f.x), v0 = static_cast<float>(f.y);
        const float uv[4][2] = {{u0, v0}, {u0 + static_cast<float>(f.w), v0}, {u0 + static_cast<float>(f.w), v0 + static_cast<float>(f.h)},
                                {u0, v0 + static_cast<float>(f.h)}};
        const int base = static_cast<int>(sheetVertices_.size());
        for (int c = 0; c < 4; ++c) {
            const eng::Vec2 p = at + eng::Rotate(corner[c] * k, angle);
            sheetVertices_.push_back({p.x, p.y, 255, 255, 255, 255, uv[c][0], uv[c][1]});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) sheetIndices_.push_back(base + i);
    }
    if (direct) {
        SDL_SetClipRect(direct, &clipWas);
        return;
    }
    if (sheetIndices_.empty() || !SheetTexture(sheet)) return;
    const float iw = 1.0f / static_cast<float>(sheet.pictures.width()), ih = 1.0f / static_cast<float>(std::max(1, sheet.pictures.height()));
    for (SheetVertex& v : sheetVertices_) v.u *= iw, v.v *= ih;
    const SheetVertex& v0 = sheetVertices_.front();
    SDL_RenderGeometryRaw(renderer_, sheet.texture, &v0.x, sizeof(SheetVertex), reinterpret_cast<const SDL_Color*>(&v0.r),
                          sizeof(SheetVertex), &v0.u, sizeof(SheetVertex), static_cast<int>(sheetVertices_.size()),
                          sheetIndices_.data(), static_cast<int>(sheetIndices_.size()), sizeof(int));
}

SDL_Texture* SdlRenderBackend::White() {
    if (white_ || whiteFailed_) return white_;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 pixel = 0xffffffffu;
    if (white_ && SDL_UpdateTexture(white_, nullptr, &pixel, 4) == 0) {
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    } else {
        if (white_) SDL_DestroyTexture(white_);
        white_ = nullptr;
        whiteFailed_ = true;
    }
    return white_;
}

void SdlRenderBackend::Flush() {
    if (indices_.empty()) return;
    Cleared();
    const Vertex& v0 = vertices_.front();
    if (!batchOpaque_ && White()) {
        // Blended shapes go through a white texture: the software renderer then blends each triangle in
        // place, where untextured it would make and blend a picture of every triangle's bounding box.
        if (uv_.size() < 2 * vertices_.size()) uv_.resize(2 * vertices_.size(), 0.5f);
        SDL_RenderGeometryRaw(renderer_, white_, &v0.x, sizeof(Vertex), reinterpret_cast<const SDL_Color*>(&v0.r),
                              sizeof(Vertex), uv_.data(), 2 * sizeof(float), static_cast<int>(vertices_.size()),
                              indices_.data(), static_cast<int>(indices_.size()), sizeof(int));
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
    Cleared();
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
constexpr std::size_t kRastersPerPicture = 4;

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
// An SVG file is checked but not rasterised: `size` is its own size.
SDL_Surface* Decode(const std::string& file, bool svg, std::string& bytes, eng::Vec2& size, std::string& why) {
    try {
        bytes = eng::ReadDataFile(file, eng::kMaxPictureBytes);
    } catch (const eng::DataError& e) {
        why = e.what();
        return nullptr;
    }
    if (svg) why = eng::CheckSvgPicture(bytes, size);
    else if (EndsWith(file, ".png")) why = eng::CheckPngPicture(bytes);
    if (!why.empty()) {
        why = file + ": " + why;
        return nullptr;
    }
    if (svg) return nullptr;
    SDL_Surface* s = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        s = IMG_Load_RW(rw, 1);
        bytes.clear();
    }
    if (!s) why = file + ": " + IMG_GetError();
    return s;
}

}  // namespace

namespace {

// Whether every pixel of a picture is fully opaque, so it can be copied without blending.
bool Opaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (!f->Amask) return true;
    if (f->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w && opaque; ++x) opaque = (row[x] & f->Amask) == f->Amask;
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

bool SdlRenderBackend::MakePicture(ImageFile& img, SDL_Surface* s, const std::string& file) {
    const bool opaque = Opaque(s);
    // In the format it is drawn onto, an opaque picture is copied row by row instead of converted pixel by pixel.
    SDL_Surface* same = SDL_ConvertSurfaceFormat(s, opaque ? outputFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888), 0);
    Picture p{SDL_CreateTextureFromSurface(renderer_, same ? same : s), s->w, s->h, opaque, frame_};
    if (same) SDL_FreeSurface(same);
    if (!p.texture) {
        img.failed = true;
        eng::log::Warning("cannot make a texture of image " + file + ": " + SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    auto [it, fresh] = img.pictures.try_emplace(s->w, p);
    if (!fresh) {
        SDL_DestroyTexture(it->second.texture);
        it->second = p;
    }
    return true;
}

SdlRenderBackend::ImageFile& SdlRenderBackend::Load(const std::string& file) {
    ImageFile& img = images_[file];
    if (img.read) return img;
    img.read = true;
    img.svg = EndsWith(file, ".svg");
    std::string why;
    eng::Vec2 size;
    SDL_Surface* s = Decode(file, img.svg, img.bytes, size, why);
    // An SVG file is read and checked here; it is rasterised at the sizes it is drawn at.
    if (img.svg && why.empty()) {
        img.w = std::max(1, static_cast<int>(std::lround(size.x)));
        img.h = std::max(1, static_cast<int>(std::lround(size.y)));
        return img;
    }
    if (!s || s->w <= 0 || s->h <= 0) {
        img.failed = true;
        eng::log::Warning("cannot read image " + (s ? file + ": it has no size" : why));
        if (s) SDL_FreeSurface(s);
        return img;
    }
    img.w = s->w;
    img.h = s->h;
    MakePicture(img, s, file);
    SDL_FreeSurface(s);
    return img;
}

SdlRenderBackend::Picture* SdlRenderBackend::Rasterise(ImageFile& img, const std::string& file, int w) {
    // A very tall picture is squeezed rather than rasterised beyond the largest side.
    int h = std::clamp(static_cast<int>(std::lround(static_cast<double>(w) * img.h / img.w)), 1, eng::kMaxPictureSide);
    SDL_Surface* s = cache_.Find(file, w, h);
    bool fromCache = s != nullptr;
    if (!s) s = RasteriseSvg(img.bytes, w, h);
    if (!s) {
        img.failed = true;
        eng::log::Warning("cannot rasterise image " + file + ": " + SDL_GetError());
        return nullptr;
    }
    if (!fromCache && s->w == w && s->h == h) cache_.Store(file, s);
    // A picture keeps a few rasters; the one unused longest makes room.
    if (img.pictures.size() >= kRastersPerPicture && !img.pictures.count(s->w)) {
        auto oldest = img.pictures.begin();
        for (auto it = img.pictures.begin(); it != img.pictures.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        SDL_DestroyTexture(oldest->second.texture);
        img.pictures.erase(oldest);
    }
    int made = s->w;
    bool ok = MakePicture(img, s, file);
    SDL_FreeSurface(s);
    return ok ? &img.pictures[made] : nullptr;
}

SdlRenderBackend::Picture* SdlRenderBackend::PictureFor(ImageFile& img, const std::string& file, float drawnWidth) {
    if (img.failed) return nullptr;
    if (!img.svg) return img.pictures.empty() ? nullptr : &img.pictures.begin()->second;
    const int exact = std::clamp(static_cast<int>(std::lround(drawnWidth)), 1, kSvgMaxWidth);
    Asked& asked = img.asked[exact];
    if (asked.frame != frame_) asked.steadyFrames = asked.frame == frame_ - 1 ? asked.steadyFrames + 1 : 1;
    asked.frame = frame_;
    if (img.asked.size() > 32) std::erase_if(img.asked, [&](const auto& a) { return a.second.frame < frame_ - 1; });
    if (auto it = img.pictures.find(exact); it != img.pictures.end()) return &it->second;
    // A picture is rasterised at exactly the size it is drawn, the first time and once it holds a size; while
    // its size keeps changing (a tween) it is scaled from the nearest raster at hand.
    if (!img.drawn || asked.steadyFrames >= 2) {
        img.drawn = true;
        return Rasterise(img, file, exact);
    }
    Picture* nearest = nullptr;
    for (auto& [w, p] : img.pictures)
        if (!nearest || std::abs(w - exact) < std::abs(nearest->w - exact)) nearest = &p;
    if (nearest && static_cast<float>(nearest->w) * 1.25f >= static_cast<float>(exact)) return nearest;
    return Rasterise(img, file, std::min(kSvgMaxWidth, (exact + kSvgStep - 1) / kSvgStep * kSvgStep));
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
    // An SVG drawn from a part keeps the part's share of the raster width. It is rasterised at the size it is
    // shown in the screen's own pixels: the logical screen is scaled to the window's or the page's (a phone's
    // pixel ratio), and a raster of the logical size would be resampled on every frame, blurred.
    bool part = how.sourceSize.x > 0.0f && how.sourceSize.y > 0.0f;
    float share = part ? how.sourceSize.x / static_cast<float>(img.w) : 1.0f;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (!(sx > 0.0f) || !(sy > 0.0f)) sx = sy = 1.0f;
    Picture* p = PictureFor(img, file, how.size.x * sx / std::max(share, 1e-3f));
    if (!p) return;
    p->lastUsed = frame_;
    Flush();  // keep what was drawn before underneath
    float kx = static_cast<float>(p->w) / static_cast<float>(img.w), ky = static_cast<float>(p->h) / static_cast<float>(img.h);
    SDL_Rect src{0, 0, p->w, p->h};
    if (part)
        src = {static_cast<int>(std::lround(how.sourceOrigin.x * kx)), static_cast<int>(std::lround(how.sourceOrigin.y * ky)),
               std::max(1, static_cast<int>(std::lround(how.sourceSize.x * kx))),
               std::max(1, static_cast<int>(std::lround(how.sourceSize.y * ky)))};
    SDL_FRect dst{how.center.x - how.size.x * 0.5f, how.center.y - how.size.y * 0.5f, how.size.x, how.size.y};
    const bool upright = std::fabs(how.angle) < 1e-3f && !how.flipX && !how.flipY;
    // A raster of the drawn size lands on whole pixels, so it is copied as it is rather than resampled: a pixel
    // a texel, which a GPU (or the browser's software one) does far faster than filtering them.
    const bool asIs = upright && std::fabs(dst.w * sx - static_cast<float>(src.w)) < 1.0f &&
                      std::fabs(dst.h * sy - static_cast<float>(src.h)) < 1.0f;
    if (asIs)
        dst = {std::round(dst.x * sx) / sx, std::round(dst.y * sy) / sy, static_cast<float>(src.w) / sx, static_cast<float>(src.h) / sy};
    SDL_SetTextureScaleMode(p->texture, asIs ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(p->texture, Channel(how.tint.r), Channel(how.tint.g), Channel(how.tint.b));
    SDL_SetTextureAlphaMod(p->texture, Channel(how.tint.a));
    const bool opaque = p->opaque && Channel(how.tint.a) == 255;
    SDL_SetTextureBlendMode(p->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (clearPending_ && opaque && upright && !clipped_ && dst.x <= 0.0f && dst.y <= 0.0f &&
        dst.x + dst.w >= static_cast<float>(logicalW_) && dst.y + dst.h >= static_cast<float>(logicalH_))
        clearPending_ = false;  // it covers every pixel the clear would have set
    Cleared();
    if (upright) {
        SDL_RenderCopyF(renderer_, p->texture, &src, &dst);
        return;
    }
    int flip = (how.flipX ? SDL_FLIP_HORIZONTAL : 0) | (how.flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise on the screen.
    SDL_RenderCopyExF(renderer_, p->texture, &src, &dst, -how.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderBackend::Clip(eng::Vec2 topLeft, eng::Vec2 size) {
    Flush();
    SDL_Rect r{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
               std::max(0, static_cast<int>(std::ceil(size.x))), std::max(0, static_cast<int>(std::ceil(size.y)))};
    SDL_RenderSetClipRect(renderer_, &r);
    clipped_ = true;
}

void SdlRenderBackend::ClearClip() {
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
}

void SdlRenderBackend::EvictUnused() {
    for (auto it = sheets_.begin(); it != sheets_.end();)
        if (frame_ - it->second->lastUsed > kEvictAfterFrames) it = sheets_.erase(it);
        else ++it;
    for (auto it = kept_.begin(); it != kept_.end();)
        if (frame_ - it->second.lastUsed > kEvictAfterFrames || (kept_.size() >= kMaxKept && it->second.lastUsed < frame_)) {
            SDL_DestroyTexture(it->second.texture);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    for (auto it = texts_.begin(); it != texts_.end();)
        if (frame_ - it->second.lastUsed > kEvictAfterFrames || texts_.size() >= kMaxCachedTexts) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
}

std::string SdlRenderBackend::SaveFrame(const std::string& path, const std::function<void()>& draw) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logicalW_, logicalH_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, logicalW_, logicalH_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = target && s && SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        offscreen_ = true;
        draw();
        offscreen_ = false;
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    std::string why = ok ? SavePng(s, path) : std::string(SDL_GetError());
    if (why.empty()) eng::log::Info("screenshot saved to " + path);
    else eng::log::FileOnlyError("cannot save screenshot " + path + ": " + why);
    if (s) SDL_FreeSurface(s);
    if (target) SDL_DestroyTexture(target);
    return why;
}

void SdlRenderBackend::EndFrame() {
    Flush();
    Cleared();
    if (offscreen_) return;
    SDL_RenderPresent(renderer_);
    if (frame_ % 60 == 0) EvictUnused();
}

}  // namespace app
