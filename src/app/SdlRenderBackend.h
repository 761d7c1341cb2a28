#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "app/PictureCache.h"
#include "engine/drawing/render.h"
#include "engine/drawing/sheet.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace app {

// Draws through an SDL_Renderer: filled shapes as triangle geometry, text with SDL_ttf from a small cache
// of rendered lines, images with SDL_image (SVG rasterised at about the size it is drawn, so it stays sharp).
// Without a font, text is skipped (logged once).
class SdlRenderBackend : public eng::RenderBackend {
public:
    // logicalW x logicalH is the screen the game draws on (SDL_RenderSetLogicalSize is set by the caller).
    SdlRenderBackend(SDL_Renderer* renderer, int logicalW, int logicalH);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void BeginFrame(eng::Color clear) override;
    void FillPolygon(const std::vector<eng::Vec2>& convexPoints, eng::Color c) override;
    void FillCircle(eng::Vec2 center, float radius, eng::Color c) override;
    void FillGradient(const std::vector<eng::Vec2>& convexPoints, const std::vector<eng::Color>& colors) override;
    void FillMesh(const eng::Mesh& mesh) override;
    bool TakesMeshes() const override { return true; }
    bool KeepsPictures() const override;
    void FillKept(std::uint64_t key, eng::Vec2 origin, const std::function<void(eng::Mesh&)>& make) override;
    bool DrawsSheets() const override { return true; }
    void DrawSheet(std::uint64_t look, const std::vector<SheetItem>& items, const MakeFrame& make) override;
    void Text(const std::string& text, eng::Vec2 anchor, float pixelHeight, eng::Color c, int align) override;
    eng::Vec2 MeasureText(const std::string& text, float pixelHeight) override;
    eng::Vec2 ImageSize(const std::string& file) override;
    void Image(const std::string& file, const eng::ImageDraw& how) override;
    void Clip(eng::Vec2 topLeft, eng::Vec2 size) override;
    void ClearClip() override;
    void EndFrame() override;

    // Runs draw (one whole frame, BeginFrame to EndFrame) into an off-screen picture of the logical size
    // and saves it as a PNG file, whatever the window's size. False when it cannot.
    // "" when saved, else why not.
    std::string SaveFrame(const std::string& pngPath, const std::function<void()>& draw);
    // The pixel format drawn onto (ARGB8888 unless told), which opaque pictures are kept in.
    void SetOutputFormat(std::uint32_t sdlPixelFormat) { outputFormat_ = sdlPixelFormat; }
    // The picture the software renderer draws onto, when the caller has it (an off-screen picture): a sheet's
    // frames are then copied straight onto it.
    void SetTargetSurface(SDL_Surface* s) { targetSurface_ = s; }
    // Where rasterised pictures are kept between runs (none by default).
    void SetPictureCache(PictureCache cache) { cache_ = std::move(cache); }
    // The font file text is drawn with, "" when there is none.
    const std::string& fontPath() const { return fontPath_; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;               // no pixel lets the background through
        std::int64_t lastUsed = 0;
    };
    struct Asked {                         // a width a picture was drawn at, and for how many frames running
        std::int64_t frame = -2;
        int steadyFrames = 0;
    };
    struct ImageFile {
        bool read = false, failed = false, svg = false, drawn = false;
        int w = 0, h = 0;                  // the file's own size
        std::string bytes;                 // SVG source, rasterised again for each size
        std::map<int, Picture> pictures;   // by raster width (one entry for PNG)
        std::map<int, Asked> asked;
    };
    struct Kept {                          // a picture of still shapes, its top left relative to their origin
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        std::int64_t lastUsed = 0;
    };
    // The frames of one look, and what they are drawn with: a surface over each frame's pixels for copying
    // onto a surface (SDL encodes its runs of clear, see-through and opaque pixels once), or a texture of the
    // whole sheet for geometry.
    struct Sheet {
        eng::PictureSheet pictures;
        std::vector<SDL_Surface*> views;
        SDL_Texture* texture = nullptr;
        unsigned textureLayout = ~0u;
        std::int64_t lastUsed = 0;
        // Frames are made for this many positions across a pixel, each way: a copy lands within
        // 1 / (2 * phases) of a pixel of where its shapes would.
        int phases = 2;
        Sheet(int width, std::size_t maxPixels) : pictures(width, maxPixels) {}
        ~Sheet();
        void Clear();
    };
    SDL_Surface* DirectTarget();
    bool SheetTexture(Sheet& sheet);
    Kept* MakeKept(std::uint64_t key, eng::Vec2 shift, const eng::Mesh& mesh);
    ImageFile& Load(const std::string& file);
    bool MakePicture(ImageFile& img, SDL_Surface* s, const std::string& file);
    Picture* Rasterise(ImageFile& img, const std::string& file, int width);
    Picture* PictureFor(ImageFile& img, const std::string& file, float drawnWidth);
    TTF_Font* Font(int pixelSize);
    Cached* TextTexture(const std::string& text, int pixelSize);
    void FillRect(eng::Vec2 topLeft, eng::Vec2 bottomRight, eng::Color c);
    void FillRows(SDL_Renderer* r, const eng::Vec2* convexPoints, std::size_t n, eng::Color c);
    bool VerticalGradient(const std::vector<eng::Vec2>& pts, const std::vector<eng::Color>& colors, eng::Vec2 lo,
                          eng::Vec2 hi);
    void Batch(bool opaque);  // starts a new batch when the kind of shape changes
    void Flush();      // sends the triangles gathered so far
    void EvictUnused();
    void Cleared();  // clears the frame if that is still to be done

    SDL_Renderer* renderer_;
    int logicalW_, logicalH_;
    bool offscreen_ = false;
    std::string fontPath_;
    bool ttfReady_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, Cached> texts_;
    std::map<std::string, ImageFile> images_;
    std::unordered_map<std::uint64_t, Kept> kept_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Sheet>> sheets_;
    SDL_Surface* targetSurface_ = nullptr;
    struct SheetVertex { float x, y; std::uint8_t r, g, b, a; float u, v; };
    std::vector<SheetVertex> sheetVertices_;
    std::vector<int> sheetIndices_;
    std::vector<eng::PixelRow> pixelRows_;
    PictureCache cache_;
    std::int64_t frame_ = 0;
    eng::Color clear_;
    bool clearPending_ = false, clipped_ = false;
    bool software_ = false;
    bool byRows_ = false;  // shapes filled by rows, still shapes kept as pictures (this frame)
    // Shapes are batched into one geometry call until text (a texture) has to go in between.
    struct Vertex { float x, y; std::uint8_t r, g, b, a; };
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<float> uv_;
    std::vector<SDL_Rect> rows_;  // of the outline being filled
    std::vector<eng::Vec2> cut_;
    bool batchOpaque_ = true;
    SDL_Texture* White();  // a white pixel that blended shapes are drawn with
    SDL_Texture* white_ = nullptr;
    bool whiteFailed_ = false;
    std::uint32_t outputFormat_;
};

// The first of the usual system font files that exists, or "": the rounded game font, else DejaVu (bold
// first: the interface reads better).
std::string FindSystemFont();

}  // namespace app
