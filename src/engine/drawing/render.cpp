/*
 * Draws a scene: DrawScene gathers the enabled renderers of active objects, sorts them by layer
 * and order, and lets each draw itself through a RenderBackend. Renderers keep their shapes in
 * local or world units and use the Camera to reach screen pixels. The back end's default methods
 * reduce strokes, meshes, kept pictures and sheets to gradient-filled triangles, so a simple back
 * end need not supply its own. Concave outlines pass through Triangulate first. The image folder
 * and the set of files found in it are kept per thread and shared by the image functions.
 */
#include "engine/drawing/render.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "engine/sound/audio.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"

namespace eng {

// ---- camera ----

float Camera::ViewHalfHeight() const {
    // Without a minimum width or a known screen the plain height applies, which also avoids
    // dividing by zero. Written as negated comparisons, the tests catch NaN too.
    if (!(minHalfWidth > 0.0f) || !(screenSize.x > 0.0f)) return halfHeight;
    // Raises the height until the width fits. On a 400 by 800 screen a minimum half width of 5
    // needs a half height of 5 * 800 / 400 = 10, so a setting of 6 becomes 10.
    return std::max(halfHeight, minHalfWidth * screenSize.y / screenSize.x);
}

// World y points up and screen y down, so y is subtracted. With an 800 by 600 screen, 50 pixels
// per unit and the view centred on the origin, (1, 1) maps to (450, 250).
Vec2 Camera::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    Vec2 c = ViewCenter();
    return {screenSize.x * 0.5f + (world.x - c.x) * ppu, screenSize.y * 0.5f - (world.y - c.y) * ppu};
}

// The exact inverse of WorldToScreen; a change to one needs the matching change in the other.
// Pixels per unit must not be zero.
Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    Vec2 c = ViewCenter();
    return {c.x + (screen.x - screenSize.x * 0.5f) / ppu, c.y - (screen.y - screenSize.y * 0.5f) / ppu};
}

namespace {

// One factor for things that have a single size, such as circles, text and line widths. Under
// uneven scaling the larger axis decides, and the sign is dropped so that mirroring gives no
// negative size.
float ScaleFactor(const GameObject& o) {
    Vec2 s = o.lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}

std::vector<Vec2> ToScreen(const GameObject& o, const Camera& cam, const std::vector<Vec2>& local, Vec2 offset) {
    std::vector<Vec2> out;
    out.reserve(local.size());
    // The offset is added before the transform, so it turns and scales with the object.
    for (Vec2 p : local) out.push_back(cam.WorldToScreen(o.TransformPoint(p + offset)));
    return out;
}

}  // namespace

// ---- back end defaults ----

void RenderBackend::Polyline(const std::vector<Vec2>& points, float width, Color from, Color to) {
    Mesh m;
    AppendStroke(m, points, width, from, to);
    FillMesh(m);
}

void RenderBackend::FillMesh(const Mesh& mesh) {
    std::vector<Vec2> tri(3);
    std::vector<Color> colors(3);
    // Takes three indices at a time; one or two left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + k])];
            tri[k] = v.position;
            colors[k] = v.color;
        }
        FillGradient(tri, colors);
    }
}

// Keeps nothing: the mesh is made afresh on every call and the key goes unused. The maker's
// vertices are relative to the origin, so it is added here.
void RenderBackend::FillKept(std::uint64_t /*key*/, Vec2 origin, const std::function<void(Mesh&)>& make) {
    Mesh m;
    make(m);
    for (MeshVertex& v : m.vertices) v.position = v.position + origin;
    FillMesh(m);
}

void RenderBackend::DrawSheet(std::uint64_t /*look*/, const std::vector<SheetItem>& items, const MakeFrame& make) {
    Mesh m;
    for (const SheetItem& item : items) {
        // Cleared for each item, because make appends and would otherwise draw the earlier items
        // again.
        m.Clear();
        make(item.ax, item.ay, item.beat, m);
        for (MeshVertex& v : m.vertices) v.position = v.position + item.origin;
        FillMesh(m);
    }
}

// ---- renderers ----

void Renderer::Load(const FieldReader& f) {
    sortingLayer = f.String("sortingLayer", sortingLayer);
    sortingOrder = f.Int("sortingOrder", sortingOrder);
    color = f.ColorValue("color", color);
}

void ShapeRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    std::string s = f.Enum("shape", {"circle", "box", "polygon"}, shape == Shape::Circle ? "circle"
                                                                  : shape == Shape::Box  ? "box"
                                                                                         : "polygon");
    shape = s == "circle" ? Shape::Circle : s == "box" ? Shape::Box : Shape::Polygon;
    radius = f.Float("radius", radius);
    size = f.Vector("size", size);
    if (f.Has("points")) points = f.Points("points");
    offset = f.Vector("offset", offset);
    // Naming colorBottom is what turns the gradient on, even if it equals the main colour.
    gradient = f.Has("colorBottom");
    colorBottom = f.ColorValue("colorBottom", color);
    // Comes after both the shape and the points are read, since either may have kept its earlier
    // value.
    if (shape == Shape::Polygon && points.size() < 3) f.Fail("points", "a polygon needs at least 3 points");
}

void ShapeRenderer::Draw(RenderBackend& out, const Camera& cam) {
    const GameObject& o = gameObject();
    if (shape == Shape::Circle) {
        // A circle remains round under uneven scaling, with its radius following the larger axis.
        out.FillCircle(cam.WorldToScreen(o.TransformPoint(offset)), radius * ScaleFactor(o) * cam.PixelsPerUnit(),
                       color);
        return;
    }
    if (shape == Shape::Box) {
        Vec2 h = size * 0.5f;
        // The corners run bottom left, bottom right, top right, top left. The gradient's colours
        // below follow this order, with the bottom colour given to the first two.
        std::vector<Vec2> quad = ToScreen(o, cam, {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, offset);
        if (gradient) out.FillGradient(quad, {colorBottom, colorBottom, color, color});
        else out.FillPolygon(quad, color);
        return;
    }
    // Compares the points themselves, so a change made from outside is noticed without a flag. The
    // triangles stay in local units, so moving or turning the object does not cut them again.
    if (points != triangulated_) {
        triangles_ = Triangulate(points);
        triangulated_ = points;
    }
    for (const auto& tri : triangles_) out.FillPolygon(ToScreen(o, cam, tri, offset), color);
}

void LineRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    if (f.Has("points")) points = f.Points("points");
    useLocal = f.Bool("useLocal", useLocal);
    startWidth = f.Float("startWidth", startWidth);
    endWidth = f.Float("endWidth", endWidth);
    // Each colour falls back on the one before: startColor on color, endColor on startColor.
    // Giving just "color" therefore paints the whole line evenly.
    startColor = f.ColorValue("startColor", color);
    endColor = f.ColorValue("endColor", startColor);
    outlineWidth = f.Float("outlineWidth", outlineWidth);
    outlineColor = f.ColorValue("outlineColor", outlineColor);
    highlightColor = f.ColorValue("highlightColor", highlightColor);
    dash = f.Float("dash", dash);
    gap = f.Float("gap", gap);
    if (dash < 0.0f) f.Fail("dash", "must not be negative");
    if (gap < 0.0f) f.Fail("gap", "must not be negative");
}

namespace {

// Cuts a polyline into dashes of `dash` length with `gap` between them, all in the same units.
std::vector<std::vector<Vec2>> Dashes(const std::vector<Vec2>& pts, float dash, float gap) {
    // Needs at least one point and a positive dash; if dash and gap were both 0, the walk would
    // make no headway. From (0, 0) to (10, 0) with dash 3 and gap 2 it gives 0 to 3 and 5 to 8,
    // and the line ends with the second gap.
    std::vector<std::vector<Vec2>> out;
    std::vector<Vec2> cur{pts.front()};
    bool drawing = true;
    // Length still to go in the current dash or gap. It carries over from one segment to the next,
    // so the pattern runs on around corners.
    float left = dash;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Vec2 a = pts[i - 1], b = pts[i];
        float len = Vec2::Distance(a, b), at = 0.0f;
        while (len - at > left) {
            at += left;
            Vec2 p = Lerp(a, b, at / len);
            if (drawing) {
                cur.push_back(p);
                out.push_back(std::move(cur));
                // The vector has been moved from, so it is cleared to a known state before it is
                // used again.
                cur.clear();
            } else {
                cur = {p};
            }
            drawing = !drawing;
            left = drawing ? dash : gap;
        }
        left -= len - at;
        // A dash that passes a corner takes the corner as a point and bends with the line.
        if (drawing) cur.push_back(b);
    }
    // The last dash may be cut short by the end of the line. A single point is no stroke and is
    // dropped.
    if (drawing && cur.size() >= 2) out.push_back(std::move(cur));
    return out;
}

}  // namespace

void LineRenderer::AddStroke(const std::vector<Vec2>& pts, float extra, Color from, Color to, bool taper) {
    // Without a taper the polyline stays one stroke, which lets AppendStroke join its corners and
    // blend the colour along it.
    if (!taper) {
        strokes_.push_back({pts, startWidth + extra, from, to});
        return;
    }
    // A tapering line goes out segment by segment, each with the width and colours at its place.
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    // The floor avoids dividing by zero when all the points coincide.
    float total = std::max(along.back(), 1e-6f);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        float t0 = along[i - 1] / total, t1 = along[i] / total;
        // Each segment has one width, taken at its middle. From 4 to 2 over two equal segments the
        // widths are 3.5 and 2.5.
        float w = Lerp(startWidth, endWidth, (t0 + t1) * 0.5f) + extra;
        strokes_.push_back({{pts[i - 1], pts[i]}, w, Color::Lerp(from, to, t0), Color::Lerp(from, to, t1)});
    }
}

// Lists the values that the strokes and the mesh are made from. A new field that changes either
// must be added here too, or Draw will go on using the old ones.
LineRenderer::Made LineRenderer::Inputs(float pixelsPerUnit) const {
    return {points, startWidth, endWidth, outlineWidth, dash, gap, pixelsPerUnit,
            startColor, endColor, outlineColor, highlightColor};
}

// Strokes in the frame of the points (local or world units), widths in the same units.
void LineRenderer::MakeStrokes() {
    strokes_.clear();
    bool taper = startWidth != endWidth;
    // A dashed line is drawn plain, at startWidth throughout, with no outline, taper or highlight.
    if (dash > 0.0f) {
        for (auto& piece : Dashes(points, dash, std::max(gap, 0.0f))) strokes_.push_back({std::move(piece), startWidth, startColor, endColor});
        return;
    }
    // Goes in before the main stroke so that it lies beneath it. The width grows by twice
    // outlineWidth to show on both sides: a line of 4 with an outline of 1 gets a stroke of 6.
    if (outlineWidth > 0.0f) AddStroke(points, 2.0f * outlineWidth, outlineColor, outlineColor, taper);
    AddStroke(points, 0.0f, startColor, endColor, taper);
    if (highlightColor.a > 0.0f) {
        // The streak sits a little above the middle, as if lit from above.
        std::vector<Vec2> streak = points;
        // Up is taken in the frame of the points, so on a line in local coordinates the streak
        // turns with the object.
        for (Vec2& p : streak) p.y += startWidth * 0.18f;
        // Opaque, blended towards the highlight by its alpha, so overlapping joins do not show as beads.
        Color tint{highlightColor.r, highlightColor.g, highlightColor.b, 1.0f};
        Color from = Color::Lerp(startColor, tint, highlightColor.a), to = Color::Lerp(endColor, tint, highlightColor.a);
        strokes_.push_back({std::move(streak), startWidth * 0.28f, from, to});
    }
}

void LineRenderer::Draw(RenderBackend& out, const Camera& cam) {
    if (points.size() < 2) return;
    const GameObject& o = gameObject();
    // Local and world frames map to the screen by one affine map: an origin and two axes.
    Vec2 origin = useLocal ? o.TransformPoint({0, 0}) : Vec2{};
    // Differences of transformed points give the axes with the object's turn and scale in them, so
    // each point then costs two multiplications of vectors instead of a full transform.
    Vec2 ax = useLocal ? o.TransformPoint({1, 0}) - origin : Vec2{1, 0};
    Vec2 ay = useLocal ? o.TransformPoint({0, 1}) - origin : Vec2{0, 1};
    Vec2 so = cam.WorldToScreen(origin), sx = cam.WorldToScreen(origin + ax) - so, sy = cam.WorldToScreen(origin + ay) - so;
    auto toScreen = [&](Vec2 p) { return so + sx * p.x + sy * p.y; };
    // Turns stroke widths into pixels and sets how finely round parts are cut. It is among the
    // remembered inputs, so zooming the camera remakes the mesh.
    float ppu = cam.PixelsPerUnit() * (useLocal ? ScaleFactor(o) : 1.0f);
    // A line that stops changing (a drawn line once it is a body) is cut into strokes and meshed once.
    Made now = Inputs(ppu);
    bool remake = !madeOnce_ || !(now == made_);
    if (remake) {
        made_ = std::move(now);
        madeOnce_ = true;
        MakeStrokes();
        // An empty mesh is the sign for the code below to build it again from the new strokes.
        mesh_.Clear();
    }
    if (!out.TakesMeshes()) {
        std::vector<Vec2> screen;
        for (const Stroke& s : strokes_) {
            screen.clear();
            for (Vec2 p : s.points) screen.push_back(toScreen(p));
            // Here the points are already in pixels, so the width has to be converted as well.
            out.Polyline(screen, s.width * ppu, s.from, s.to);
        }
        return;
    }
    if (mesh_.empty()) {
        for (const Stroke& s : strokes_) AppendStroke(mesh_, s.points, s.width, s.from, s.to, ppu);
        // The triangles do not change when the line moves, so the indices are copied just when the
        // mesh is rebuilt, while the vertices below are mapped every frame.
        screenMesh_.indices = mesh_.indices;
    }
    screenMesh_.vertices.resize(mesh_.vertices.size());
    for (std::size_t i = 0; i < mesh_.vertices.size(); ++i)
        screenMesh_.vertices[i] = {toScreen(mesh_.vertices[i].position), mesh_.vertices[i].color};
    out.FillMesh(screenMesh_);
}

void SpriteRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    image = f.String("image", image);
    size = f.Vector("size", size);
    offset = f.Vector("offset", offset);
    flipX = f.Bool("flipX", flipX);
    flipY = f.Bool("flipY", flipY);
    // A wrong file name is reported at load, not when the sprite is first drawn.
    if (!image.empty() && !ImageExists(image)) f.Fail("image", "no image file " + ImagePath(image));
}

void SpriteRenderer::Draw(RenderBackend& out, const Camera& cam) {
    if (image.empty()) return;
    const GameObject& o = gameObject();
    Vec2 s = o.lossyScale();
    float ppu = cam.PixelsPerUnit();
    ImageDraw d;
    d.center = cam.WorldToScreen(o.TransformPoint(offset));
    // Sizes are kept positive; the sign of the scale is passed on through the flips below.
    d.size = {size.x * std::fabs(s.x) * ppu, size.y * std::fabs(s.y) * ppu};
    d.angle = o.rotation();
    d.tint = color;
    // A negative scale mirrors the picture, as it mirrors shapes.
    d.flipX = flipX != (s.x < 0.0f);
    // Unequal booleans act as exclusive or, so a flip of the sprite's own and a negative scale
    // cancel each other.
    d.flipY = flipY != (s.y < 0.0f);
    out.Image(ImagePath(image), d);
}

namespace {
std::string& ImageFolderSetting() {
    thread_local std::string folder;  // each thread's games set their own
    return folder;
}
// The picture files found since the folder was last set: a start's widgets name the same few pictures
// hundreds of times, and each look was a call to the file system (in the browser, through its script).
std::unordered_set<std::string>& ImagesFound() {
    thread_local std::unordered_set<std::string> found;
    return found;
}
}  // namespace

void SetImageFolder(const std::string& folder) {
    ImageFolderSetting() = folder;
    // Files found earlier are forgotten with the old folder, so each name is looked up afresh.
    ImagesFound().clear();
}
const std::string& ImageFolder() { return ImageFolderSetting(); }

std::string ImagePath(const std::string& name) {
    // A name starting with a slash is taken as a full path and left alone. With the folder "art",
    // "a.png" becomes "art/a.png".
    if (name.empty() || name.front() == '/' || ImageFolder().empty()) return name;
    return ImageFolder() + "/" + name;
}

bool ImageExists(const std::string& name) {
    if (name.empty()) return false;
    std::string path = ImagePath(name);
    // Just the successes are remembered, so a file that was missing at first is found once it
    // exists. One deleted after being found still counts as present until the folder is set again.
    if (ImagesFound().count(path)) return true;
    // With an error code the check reports a failure as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    ImagesFound().insert(std::move(path));
    return true;
}

void TextRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    text = f.String("text", text);
    height = f.Float("height", height);
}

void TextRenderer::Draw(RenderBackend& out, const Camera& cam) {
    if (text.empty()) return;
    const GameObject& o = gameObject();
    out.Text(text, cam.WorldToScreen(o.position()), height * ScaleFactor(o) * cam.PixelsPerUnit(), color, 0);
}

void ParticleEffect::Load(const FieldReader& f) {
    Renderer::Load(f);
    count = f.Int("count", count);
    speed = f.Float("speed", speed);
    lifetime = f.Float("lifetime", lifetime);
    size = f.Float("size", size);
    gravity = f.Float("gravity", gravity);
    lift = f.Float("lift", lift);
    playOnStart = f.Bool("playOnStart", playOnStart);
    if (f.Has("colors")) {
        const auto& list = f.raw()["colors"];
        if (!list.is_array()) f.Fail("colors", "must be a list of colours");
        colors.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // ColorValue reads a named field, so each list entry is wrapped in a small object to
            // go through the same parsing.
            nlohmann::json one = {{"c", list[i]}};
            colors.push_back(FieldReader(one, f.where() + " colors[" + std::to_string(i) + "]").ColorValue("c", color));
        }
    }
    if (count < 0) f.Fail("count", "must not be negative");
    // Draw divides the age by the lifetime.
    if (lifetime <= 0.0f) f.Fail("lifetime", "must be positive");
}

// Starts a new burst and discards what is left of the last. The particles get world positions, so
// they do not follow the object afterwards.
void ParticleEffect::Play() {
    Random& rnd = scene().random();
    Vec2 origin = gameObject().position();
    particles_.clear();
    for (int i = 0; i < count; ++i) {
        Vec2 dir = Rotate({1.0f, 0.0f}, rnd.Range(0.0f, 360.0f));
        Color c = colors.empty() ? color : colors[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(colors.size())))];
        // The lift is added after the random direction and speed, so it pushes each particle
        // upwards by the same amount.
        Vec2 vel = dir * (speed * rnd.Range(0.5f, 1.0f)) + Vec2{0.0f, lift};
        particles_.push_back({origin, vel, c, rnd.Range(0.6f, 1.2f)});
    }
    age_ = 0.0f;
}

void ParticleEffect::OnUpdate() {
    if (!isPlaying()) return;
    float dt = static_cast<float>(scene().time().deltaTime);
    age_ += dt;
    // At a 60th of a second this keeps about 0.967 of the speed. From a step of half a second on
    // it would turn negative and send particles backwards, so it stops at 0.
    float drag = std::max(0.0f, 1.0f - 2.0f * dt);  // bursts slow down as they spread
    for (auto& p : particles_) {
        // Position moves by the velocity from before this step's drag and gravity.
        p.pos += p.vel * dt;
        p.vel *= drag;
        p.vel.y -= gravity * dt;
    }
    if (!isPlaying()) particles_.clear();
}

void ParticleEffect::Draw(RenderBackend& out, const Camera& cam) {
    if (!isPlaying()) return;
    float t = static_cast<float>(age_) / lifetime;
    // Particles shrink to half their size by the end of their life.
    float r = size * (1.0f - 0.5f * t) * cam.PixelsPerUnit();
    for (const auto& p : particles_) {
        Color c = p.color;
        // Halfway through its life a particle still has 0.75 of its alpha, and at nine tenths
        // 0.19.
        c.a *= 1.0f - t * t;  // they stay bright most of their life, then fade
        out.FillCircle(cam.WorldToScreen(p.pos), r * p.size, c);
    }
}

// ---- triangulation (ear clipping) ----

namespace {

// Positive for a counter-clockwise ring with y up, which Triangulate uses to tell the winding. j
// trails i by one and begins at the last point to close the ring.
float SignedArea(const std::vector<Vec2>& pts) {
    float a = 0.0f;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) a += Vec2::Cross(pts[j], pts[i]);
    return a * 0.5f;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Expects a counter-clockwise triangle. Points on an edge count as inside, so an ear is not
    // cut through a vertex that touches it.
    return Vec2::Cross(b - a, p - a) >= 0.0f && Vec2::Cross(c - b, p - b) >= 0.0f && Vec2::Cross(a - c, p - c) >= 0.0f;
}

// Vertex i of the counter-clockwise ring is an ear: convex, and no other vertex inside its triangle.
bool IsEar(const std::vector<Vec2>& pts, const std::vector<int>& ring, std::size_t i) {
    std::size_t n = ring.size();
    Vec2 a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
    if (Vec2::Cross(b - a, c - b) <= 0.0f) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        Vec2 p = pts[ring[k]];
        // A vertex at the same place as a corner is skipped; otherwise outlines that visit a point
        // twice would find their ears blocked.
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) return false;
    }
    return true;
}

// Finds a vertex whose neighbours lie in line with it, or gives the ring's size if there is none.
// The tolerance grows with the square of the neighbours' distance, as the cross product does with
// the size of the outline.
std::size_t FlatVertex(const std::vector<Vec2>& pts, const std::vector<int>& ring) {
    std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
        if (std::fabs(Vec2::Cross(b - a, c - b)) <= 1e-9f * (1.0f + (c - a).SqrLength())) return i;
    }
    return n;
}

}  // namespace

// Cuts off one ear after another. Each pass shortens the ring by one vertex, so the loop ends.
// Five vertices with a clean ear each time give three triangles, while dropping a flat vertex
// gives one fewer.
std::vector<std::vector<Vec2>> Triangulate(const std::vector<Vec2>& outline) {
    std::vector<std::vector<Vec2>> tris;
    if (outline.size() < 3) return tris;
    std::vector<int> ring(outline.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    // The ear test assumes counter-clockwise order, so a clockwise outline is walked backwards.
    // The ring holds indices, so the points themselves stay put.
    if (SignedArea(outline) < 0.0f) std::reverse(ring.begin(), ring.end());
    while (ring.size() > 3) {
        std::size_t n = ring.size(), ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i)
            if (IsEar(outline, ring, i)) ear = i;
        if (ear == n) {
            // No clean ear: drop a vertex that lies on a straight run, else (a self-touching outline)
            // cut any vertex so the loop always ends.
            ear = FlatVertex(outline, ring);
            if (ear < n) {
                ring.erase(ring.begin() + static_cast<long>(ear));
                continue;
            }
            // Cutting at the first vertex may give a wrong triangle for such an outline, but it
            // guarantees progress.
            ear = 0;
        }
        tris.push_back({outline[ring[(ear + n - 1) % n]], outline[ring[ear]], outline[ring[(ear + 1) % n]]});
        ring.erase(ring.begin() + static_cast<long>(ear));
    }
    tris.push_back({outline[ring[0]], outline[ring[1]], outline[ring[2]]});
    return tris;
}

// ---- the scene ----

int SortingLayerRank(const std::string& layer) {
    // The position in the table is the rank. Slot 2 is held for layers not listed, which therefore
    // draw after Default and before Platform.
    static const char* const kOrder[] = {"Background", "Default", "", "Platform", "Object", "Line", "Effect"};
    for (int i = 0; i < 7; ++i)
        if (i != 2 && layer == kOrder[i]) return i;
    return 2;
}

void DrawScene(Scene& scene, RenderBackend& out, Color clear) {
    struct Item { int rank, order; Renderer* r; };
    std::vector<Item> items;
    for (const auto& o : scene.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->Is(Component::kRenderer) && c->enabled()) {
                // The kind flag tested just above is what makes this cast valid, so a component
                // must report kRenderer only if it derives from Renderer.
                auto* r = static_cast<Renderer*>(c.get());
                items.push_back({SortingLayerRank(r->sortingLayer), r->sortingOrder, r});
            }
    }
    // Stable: equal layer and order keep creation order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
    out.BeginFrame(clear);
    // Goes between clearing the frame and the first renderer, so this part of the interface lies
    // under the scene; the rest is drawn over it at the end.
    scene.ui().DrawBehind(out);
    const bool sheets = out.DrawsSheets();
    std::vector<Renderer*> run;
    for (std::size_t i = 0; i < items.size();) {
        // A back end that draws no sheets gets group 0 throughout, so each renderer draws itself.
        const std::uint64_t group = sheets ? items[i].r->BatchGroup() : 0;
        if (group == 0) {
            items[i++].r->Draw(out, scene.camera());
            continue;
        }
        run.clear();
        // Joins direct neighbours only, which preserves the sorted order: groups A A B A make
        // three runs. The first item always matches its own group, so the outer loop moves on.
        for (; i < items.size() && items[i].r->BatchGroup() == group; ++i) run.push_back(items[i].r);
        run.front()->DrawBatch(out, scene.camera(), run.data(), run.size());
    }
    scene.ui().Draw(out);
    out.EndFrame();
}

// Covers interface widgets and sound as well as renderers. The puppet components are registered
// separately by RegisterPuppetComponents.
void RegisterPresentationComponents(ComponentRegistry& registry) {
    registry.Register<ShapeRenderer>("ShapeRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TextRenderer>("TextRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<UIImage>("UIImage");
    registry.Register<UIText>("UIText");
    registry.Register<UISlider>("UISlider");
    registry.Register<UIButton>("UIButton");
    registry.Register<UIToggle>("UIToggle");
    registry.Register<UIFadeGroup>("UIFadeGroup");
    registry.Register<UIScrollView>("UIScrollView");
    registry.Register<UIPulse>("UIPulse");
    registry.Register<UIScreen>("UIScreen");
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace eng
