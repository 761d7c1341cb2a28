#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/drawing/mesh.h"
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {

// Orthographic camera of a portrait screen. Screen pixels have y down; the world has y up.
class Camera {
public:
    Vec2 center{0.0f, 0.0f};    // world point at the middle of the screen
    float halfHeight = 18.0f;   // world units from the middle to the top edge
    // World units that must show either side of center.x. On a screen too narrow for them at halfHeight the
    // view grows taller instead, its bottom edge kept where it was (so the ground stays at the bottom and the
    // extra room is sky). 0: the height alone sets the view.
    float minHalfWidth = 0.0f;
    Vec2 screenSize{720.0f, 1280.0f};

    float ViewHalfHeight() const;
    Vec2 ViewCenter() const { return {center.x, center.y + ViewHalfHeight() - halfHeight}; }
    float PixelsPerUnit() const { return screenSize.y / (2.0f * ViewHalfHeight()); }
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
};

// How one image is drawn: a rectangle centred on `center`, turned and tinted.
struct ImageDraw {
    Vec2 center;
    Vec2 size;                      // screen pixels
    float angle = 0.0f;             // degrees, counter-clockwise as seen on the screen
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false, flipY = false;
    // The part of the image to draw, in the image's own pixels (x, y from its top left); no size: all of it.
    Vec2 sourceOrigin, sourceSize;
};

// What a drawing back end does; the SDL back end implements it (on a window or an off-screen picture).
// All coordinates here are screen pixels. Images are files (PNG, or SVG rasterised when loaded), named by
// path; a file that cannot be read is logged once and then drawn as nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(Color clear) = 0;
    virtual void FillPolygon(const std::vector<Vec2>& convexPoints, Color c) = 0;
    virtual void FillCircle(Vec2 center, float radius, Color c) = 0;
    // A convex polygon with one colour per point, blended across; a back end may fill it with the first.
    virtual void FillGradient(const std::vector<Vec2>& convexPoints, const std::vector<Color>& colors) {
        if (!colors.empty()) FillPolygon(convexPoints, colors.front());
    }
    // A thick polyline; colour runs from `from` to `to` along it. By default: its mesh (AppendStroke).
    virtual void Polyline(const std::vector<Vec2>& points, float width, Color from, Color to);
    // Triangles in screen pixels; a back end may fill each with its first vertex's colour.
    virtual void FillMesh(const Mesh& mesh);
    // Whether drawers should hand over ready meshes rather than shapes (a back end that records the
    // shapes it is given says no).
    virtual bool TakesMeshes() const { return false; }
    // Opaque shapes whose look stays from frame to frame while they only move (the still parts of a puppet):
    // a back end that keeps pictures makes one the first time `key` is drawn and copies it after, so the
    // same key must always mean the same shapes. `make` appends them in screen pixels relative to `origin`
    // and is called only when they have to be drawn as shapes. By default they are.
    virtual bool KeepsPictures() const { return false; }
    virtual void FillKept(std::uint64_t key, Vec2 origin, const std::function<void(Mesh&)>& make);
    // Many copies of one look (one model in one skin and animation: a swarm), each at its own place, axes (the
    // screen pixels of the model's x and y units) and beat of its animation, drawn in this order. A back end
    // that draws sheets copies them all from one picture sheet of the look's frames in one batch; `make`
    // appends a frame's shapes in screen pixels relative to its origin, for the axes and beat given, and is
    // called only when that frame has to be made. By default every copy is drawn as shapes.
    struct SheetItem {
        Vec2 origin, ax, ay;
        int beat = 0;
    };
    using MakeFrame = std::function<void(Vec2 ax, Vec2 ay, int beat, Mesh& out)>;
    virtual bool DrawsSheets() const { return false; }
    virtual void DrawSheet(std::uint64_t look, const std::vector<SheetItem>& items, const MakeFrame& make);
    // Text with its anchor: align -1 left, 0 centre, 1 right; the anchor is the text's vertical middle.
    virtual void Text(const std::string& text, Vec2 anchor, float pixelHeight, Color c, int align) = 0;
    // Width and height a line of text takes at this height; a back end without fonts guesses.
    virtual Vec2 MeasureText(const std::string& text, float pixelHeight) {
        return {0.55f * pixelHeight * static_cast<float>(text.size()), pixelHeight};
    }
    // The image's size in its own pixels; zero when it cannot be read.
    virtual Vec2 ImageSize(const std::string& /*file*/) { return {}; }
    virtual void Image(const std::string& /*file*/, const ImageDraw& /*how*/) {}
    // Later drawing shows only inside this rectangle (top left and size); ClearClip ends that.
    virtual void Clip(Vec2 /*topLeft*/, Vec2 /*size*/) {}
    virtual void ClearClip() {}
    virtual void EndFrame() = 0;
};

// Base of everything drawn in the world, sorted by layer, then order, then creation.
class Renderer : public Component {
public:
    Renderer() { AddKind(kRenderer); }
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    Color color;
    void Load(const FieldReader& f) override;  // sortingLayer, sortingOrder, color
    virtual void Draw(RenderBackend& out, const Camera& cam) = 0;
    // Renderers next to each other in the drawing order that return the same non-zero group are drawn together
    // by the first one's DrawBatch, on a back end that draws sheets. 0: drawn on its own.
    virtual std::uint64_t BatchGroup() const { return 0; }
    virtual void DrawBatch(RenderBackend& out, const Camera& cam, Renderer* const* run, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) run[i]->Draw(out, cam);
    }
};

// A filled shape in the object's local frame.
class ShapeRenderer : public Renderer {
public:
    enum class Shape { Circle, Box, Polygon } shape = Shape::Circle;
    float radius = 0.5f;               // circle
    Vec2 size{1.0f, 1.0f};             // box
    std::vector<Vec2> points;          // polygon outline (any simple outline)
    Vec2 offset;
    // A box fades from `color` at its top to this at its bottom when set.
    bool gradient = false;
    Color colorBottom;
    void Load(const FieldReader& f) override;  // shape, radius, size, points, offset, colorBottom
    void Draw(RenderBackend& out, const Camera& cam) override;

private:
    // The outline is triangulated once and again only when the points change.
    std::vector<Vec2> triangulated_;
    std::vector<std::vector<Vec2>> triangles_;
};

// A polyline of fixed width in world units; points are world positions unless useLocal.
class LineRenderer : public Renderer {
public:
    std::vector<Vec2> points;
    bool useLocal = true;
    float startWidth = 0.2f, endWidth = 0.2f;
    Color startColor, endColor;
    // A darker rim around the stroke and a light streak along its middle make it read as ink.
    float outlineWidth = 0.0f;  // world units on each side
    Color outlineColor;
    Color highlightColor{1.0f, 1.0f, 1.0f, 0.0f};  // alpha: how far the streak leans to this colour
    // Dashes of this length with gaps between them; 0 draws it solid.
    float dash = 0.0f, gap = 0.0f;
    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n) { points.resize(n > 0 ? n : 0); }
    void SetPosition(int i, Vec2 p) { if (i >= 0 && i < positionCount()) points[i] = p; }
    Vec2 GetPosition(int i) const { return points[i]; }
    // points, useLocal, startWidth, endWidth, startColor, endColor (both default to color),
    // outlineWidth, outlineColor, highlightColor, dash, gap
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out, const Camera& cam) override;

private:
    // One polyline of the drawn line (rim, ink, sheen or a dash), in the frame of `points`.
    struct Stroke {
        std::vector<Vec2> points;
        float width;
        Color from, to;
    };
    // What the strokes and the mesh were made from; they are made again only when it changes.
    struct Made {
        std::vector<Vec2> points;
        float startWidth, endWidth, outlineWidth, dash, gap, pixelsPerUnit;
        Color startColor, endColor, outlineColor, highlightColor;
        bool operator==(const Made&) const = default;
    };
    Made Inputs(float pixelsPerUnit) const;
    void MakeStrokes();
    void AddStroke(const std::vector<Vec2>& pts, float extra, Color from, Color to, bool taper);
    std::vector<Stroke> strokes_;
    Mesh mesh_, screenMesh_;
    Made made_{};
    bool madeOnce_ = false;
};

// An image in the world, centred on the object (plus offset), turned and scaled with it.
// `image` is a name in the image folder (see ImagePath); color tints it.
class SpriteRenderer : public Renderer {
public:
    std::string image;
    Vec2 size{1.0f, 1.0f};  // world units
    Vec2 offset;
    bool flipX = false, flipY = false;
    SpriteRenderer() { color = {1.0f, 1.0f, 1.0f, 1.0f}; }
    void Load(const FieldReader& f) override;  // image, size, offset, flipX, flipY (plus Renderer's)
    void Draw(RenderBackend& out, const Camera& cam) override;
};

// Image names (in templates and layouts) are paths under one folder, the game's image folder; an absolute
// path is used as it is. Set once at start by the game.
void SetImageFolder(const std::string& folder);
const std::string& ImageFolder();
std::string ImagePath(const std::string& name);
bool ImageExists(const std::string& name);

// Text in the world, centred on the object.
class TextRenderer : public Renderer {
public:
    std::string text;
    float height = 1.0f;  // world units
    void Load(const FieldReader& f) override;  // text, height
    void Draw(RenderBackend& out, const Camera& cam) override;
};

// A burst of particles that fly out and fade; Play() restarts it.
class ParticleEffect : public Renderer {
public:
    int count = 16;
    float speed = 4.0f, lifetime = 0.6f, size = 0.15f;
    float gravity = 0.0f;        // world units per second squared, pulling down
    float lift = 0.0f;           // upward speed added to every particle at the start, for fountains
    std::vector<Color> colors;   // each particle takes one of these; empty: all take `color`
    bool playOnStart = true;
    void Play();
    bool isPlaying() const { return age_ + 1e-6 < lifetime; }
    void Load(const FieldReader& f) override;  // count, speed, lifetime, size, gravity, lift, colors, playOnStart
    void OnStart() override { if (playOnStart) Play(); }
    void OnUpdate() override;
    void Draw(RenderBackend& out, const Camera& cam) override;

private:
    struct P { Vec2 pos, vel; Color color; float size; };
    std::vector<P> particles_;
    double age_ = 1e9;  // summed frame times; a float would run a frame long
};

// Triangulates a simple closed outline (either winding) into triangles for filling.
std::vector<std::vector<Vec2>> Triangulate(const std::vector<Vec2>& outline);

// Draw rank of a sorting layer: Background, Default, (any other name), Platform, Object, Line, Effect.
int SortingLayerRank(const std::string& layer);

// Draws every active renderer of the scene and then the interface.
void DrawScene(Scene& scene, RenderBackend& out, Color clear);

// Registers the drawing, interface and sound components under their class names.
class ComponentRegistry;
void RegisterPresentationComponents(ComponentRegistry& registry);

}  // namespace eng
