/*
 * Reads cut-out characters from JSON, poses them at a moment of their animation and hands the
 * resulting shapes to a render back end. The reading code fills a PuppetData, which models hold
 * through shared pointers to const, while a PuppetModel adds the skin, the animation and the time
 * played. Pose turns that state into outlines in the model's frame. DrawPieces maps them to the
 * screen, joining runs of unchanging pieces into kept pictures, and DrawBatch draws many models of
 * one look from shared frames. A model has to be built before a skin or animation can be chosen,
 * because Build clears both.
 */
#include "engine/drawing/puppet.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/drawing/sheet.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

constexpr float kTurn = 6.2831853f;  // a full turn, in radians
constexpr int kEllipseSegments = 24;

// The look passed in supplies the value of each field the JSON leaves out. A part starts from a
// default look and a skin's entry from the part's own, so an entry of just "visible": false keeps
// the shape, size and colour.
PuppetLook ReadLook(const FieldReader& f, PuppetLook look) {
    std::string shape = f.Enum("shape", {"ellipse", "box", "polygon"},
                               look.shape == PuppetLook::Shape::Ellipse ? "ellipse"
                               : look.shape == PuppetLook::Shape::Box   ? "box"
                                                                        : "polygon");
    look.shape = shape == "ellipse" ? PuppetLook::Shape::Ellipse
                 : shape == "box"   ? PuppetLook::Shape::Box
                                    : PuppetLook::Shape::Polygon;
    look.size = f.Vector("size", look.size);
    if (f.Has("points")) look.points = f.Points("points");
    look.offset = f.Vector("offset", look.offset);
    look.rotation = f.Float("rotation", look.rotation);
    look.color = f.ColorValue("color", look.color);
    look.visible = f.Bool("visible", look.visible);
    // Checked on the merged look, so a skin may switch a part to a polygon and rely on points the
    // part already had.
    if (look.shape == PuppetLook::Shape::Polygon && look.points.size() < 3)
        f.Fail("points", "a polygon part needs at least 3 points");
    return look;
}

// The pointer leads into d.parts and dies with the next push_back there. ReadParts therefore uses
// it as a mere test, and the skins look parts up once the list is complete.
const PuppetPart* FindPart(const PuppetData& d, const std::string& name) {
    for (const auto& p : d.parts)
        if (p.name == name) return &p;
    return nullptr;
}

void ReadParts(PuppetData& d, const FieldReader& f) {
    const auto& list = f.raw()["parts"];
    if (!list.is_array()) f.Fail("parts", "expected a list of parts");
    for (std::size_t i = 0; i < list.size(); ++i) {
        FieldReader pf(list[i], f.where() + "/parts[" + std::to_string(i) + "]");
        if (!list[i].is_object()) pf.Fail("name", "a part must be an object");
        std::string name = pf.String("name", "");
        if (name.empty()) pf.Fail("name", "every part needs a name");
        // Skins and tracks refer to parts by name, so a second part of the same name could not be
        // reached by FindPart.
        if (FindPart(d, name)) pf.Fail("name", "two parts are named '" + name + "'");
        d.parts.push_back({name, ReadLook(pf, {})});
    }
}

void ReadSkins(PuppetData& d, const FieldReader& f) {
    const auto& skins = f.raw()["skins"];
    if (!skins.is_object()) f.Fail("skins", "expected an object of skins by name");
    for (const auto& [skinName, parts] : skins.items()) {
        FieldReader sf(parts, f.where() + "/skins/" + skinName);
        if (!parts.is_object()) sf.Fail(skinName.c_str(), "a skin must be an object of parts by name");
        // Creates the entry even when the skin lists no parts, so an empty skin still counts as
        // existing and can be chosen.
        auto& looks = d.skins[skinName];
        for (const auto& [partName, fields] : parts.items()) {
            const PuppetPart* base = FindPart(d, partName);
            if (!base) sf.Fail(partName.c_str(), "no part of that name");
            looks[partName] = ReadLook(FieldReader(fields, sf.where() + "/" + partName), base->look);
        }
    }
}

void ReadAnimations(PuppetData& d, const FieldReader& f) {
    const auto& anims = f.raw()["animations"];
    if (!anims.is_object()) f.Fail("animations", "expected an object of animations by name");
    for (const auto& [animName, fields] : anims.items()) {
        FieldReader af(fields, f.where() + "/animations/" + animName);
        PuppetAnimation a;
        a.duration = af.Float("duration", 1.0f);
        // The duration is a divisor in SwayOf and the modulus when time wraps, so zero must not
        // get through.
        if (a.duration <= 0.0f) af.Fail("duration", "must be positive");
        // The two arms have no common lvalue type, so the result is a temporary copy of the list,
        // which the reference keeps alive to the end of the loop body.
        const auto& tracks = af.Has("tracks") ? fields["tracks"] : nlohmann::json::array();
        if (!tracks.is_array()) af.Fail("tracks", "expected a list");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            FieldReader tf(tracks[i], af.where() + "/tracks[" + std::to_string(i) + "]");
            PuppetTrack t;
            t.part = tf.String("part", "");
            // An empty name stands for the whole model and passes. Any other name must match a
            // part, so a misspelt one is reported at load instead of swaying nothing.
            if (!t.part.empty() && !FindPart(d, t.part)) tf.Fail("part", "no part named '" + t.part + "'");
            t.move = tf.Vector("move", {});
            t.rotate = tf.Float("rotate", 0.0f);
            t.scale = tf.Vector("scale", {});
            t.phase = tf.Float("phase", 0.0f);
            a.tracks.push_back(t);
        }
        d.animations[animName] = std::move(a);
    }
}

// Enough segments that an ellipse of this radius in pixels strays less than a quarter pixel from round; at
// most kEllipseSegments, as a model drawn without a scale has.
int EllipseSegments(float radiusPixels) {
    // Pose's default of 0 pixels per unit arrives here as a radius of 0 and gets the full count.
    if (radiusPixels <= 0.0f) return kEllipseSegments;
    // Half the angle of a segment whose middle lies a quarter pixel inside the circle. For a
    // radius of 10 this is acos(0.975), about 0.224, and pi / 0.224 rounds up to 15 segments.
    // Below a radius of 0.125 the argument would drop under -1 and acos would give NaN, hence the
    // max.
    const float step = std::acos(std::max(-1.0f, 1.0f - 0.25f / radiusPixels));
    return std::clamp(static_cast<int>(std::ceil(kTurn * 0.5f / step)), 8, kEllipseSegments);
}

// Gives the outline about the part's centre, before rotation and offset. A polygon's points are
// taken as they are, without regard to size.
std::vector<Vec2> BaseOutline(const PuppetLook& look, float pixelsPerUnit) {
    Vec2 h = look.size * 0.5f;
    switch (look.shape) {
        case PuppetLook::Shape::Box: return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        case PuppetLook::Shape::Polygon: return look.points;
        case PuppetLook::Shape::Ellipse: break;
    }
    // The longer half axis sets the count, so a stretched ellipse is cut finely enough for its
    // larger extent.
    const int n = EllipseSegments(std::max(std::fabs(h.x), std::fabs(h.y)) * pixelsPerUnit);
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = kTurn * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({h.x * std::cos(a), h.y * std::sin(a)});
    }
    return out;
}

// Compares the direction of the turn at each corner. Either winding will do as long as the turns
// agree, and one turn the other way makes the outline concave.
bool IsConvex(const std::vector<Vec2>& pts) {
    int sign = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()], c = pts[(i + 2) % pts.size()];
        float cr = Vec2::Cross(b - a, c - b);
        // Points on a straight run, or repeated ones, give a cross product near zero and have no
        // say in the direction.
        if (std::fabs(cr) < 1e-9f) continue;
        int s = cr > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

struct Sway {
    Vec2 move;
    float rotate = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

// Scale comes first, then the turn in degrees, then the shift. The sway's scale thus acts along
// the unturned axes, and its move is neither scaled nor turned.
Vec2 Apply(const Sway& s, Vec2 p) { return Rotate({p.x * s.scale.x, p.y * s.scale.y}, s.rotate) + s.move; }

}  // namespace

// Parts must be read first: skins and animation tracks are checked against the names in d.parts.
PuppetData PuppetData::FromJson(const nlohmann::json& fields, const std::string& where) {
    PuppetData d;
    FieldReader f(fields, where);
    if (f.Has("parts")) ReadParts(d, f);
    if (f.Has("skins")) ReadSkins(d, f);
    if (f.Has("animations")) ReadAnimations(d, f);
    return d;
}

// Gives null when the template's root has no puppet component. Otherwise the first match wins, and
// the parsing lambda is handed to the template so that its result can be kept there.
std::shared_ptr<const PuppetData> PuppetData::FromTemplate(const Template& t) {
    for (const auto& component : t.root().components)
        if (component.first == "PuppetRenderer" || component.first == "UIPuppet")
            return t.Kept<PuppetData>([&] { return FromJson(component.second, t.source() + ": " + component.first); });
    return nullptr;
}

// The skin and animation names belong to the old data and may not exist in the new, so they are
// dropped before NewLook works out the id.
void PuppetModel::Build(std::shared_ptr<const PuppetData> data) {
    data_ = std::move(data);
    skin_.clear();
    animation_.clear();
    time_ = 0.0f;
    NewLook();
}

// Negative times count as 0. With a duration of 1.2, a time of 3.0 becomes 0.6 for a looping
// animation and 1.2, its end, for one played once.
void PuppetModel::SetAnimationTime(float t) {
    time_ = loop_ ? std::fmod(std::max(t, 0.0f), duration_) : std::clamp(t, 0.0f, duration_);
}

bool PuppetModel::SetSkin(const std::string& name) {
    // This check keeps skin_ either empty or a key of data_->skins, which LookOf depends on when
    // it calls at().
    if (!data_ || !data_->HasSkin(name)) return false;
    skin_ = name;
    NewLook();
    return true;
}

bool PuppetModel::SetAnimation(const std::string& name, bool loop) {
    if (!data_ || !data_->animations.count(name)) return false;
    // Choosing the animation that is already playing keeps its time, so a caller may ask for it
    // every frame without restarting it.
    if (animation_ != name) time_ = 0.0f;
    animation_ = name;
    // A copy, so that Update needs no map lookup each frame. It has to change together with
    // animation_.
    duration_ = data_->animations.at(name).duration;
    loop_ = loop;
    NewLook();
    return true;
}

void PuppetModel::Update(float dt) {
    if (animation_.empty() || !data_) return;
    float d = duration_;
    time_ += dt;
    // Wrapping keeps the remainder, so a loop does not lose time at its seam. An animation played
    // once stays at its end.
    time_ = loop_ ? std::fmod(time_, d) : std::min(time_, d);
}

// The reference points into data_ and stays good while the model holds that data. A part the skin
// does not mention falls back to its own look.
const PuppetLook& PuppetModel::LookOf(const PuppetPart& p) const {
    if (!skin_.empty()) {
        const auto& looks = data_->skins.at(skin_);
        if (auto it = looks.find(p.name); it != looks.end()) return it->second;
    }
    return p.look;
}

namespace {

// FNV-1a over the bytes of plain values.
struct KeyHash {
    std::uint64_t h = 1469598103934665603ull;
    template <class T>
    KeyHash& Add(const T& v) {
        // Hashes the object's own bytes, so it suits plain values. A string or vector would
        // contribute its internal pointers rather than its contents, which is why callers add
        // characters and points one by one.
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ b[i]) * 1099511628211ull;
        return *this;
    }
};

// What a part's sway does this moment, and whether any track sways it at all.
struct Swaying {
    Sway sway;
    bool moved = false;      // some track moves, turns or scales it
    bool turned = false;     // some track turns or scales it
};

// Adds up the tracks whose part name matches; an empty name picks those of the whole model. With a
// duration of 1.2 and phase 0, time 0.3 gives sin(2 pi * 0.25) = 1, so the move is at its full
// amplitude.
Swaying SwayOf(const PuppetAnimation* anim, float time, const std::string& part) {
    Swaying s;
    if (!anim) return s;
    for (const auto& t : anim->tracks) {
        if (t.part != part) continue;
        float w = std::sin(kTurn * (time / anim->duration + t.phase));
        s.sway.move += t.move * w;
        s.sway.rotate += t.rotate * w;
        s.sway.scale += t.scale * w;
        s.moved = true;
        // Tests the amplitudes and not the momentary value, so a piece does not switch between
        // still and moving each time the sine passes zero.
        s.turned = s.turned || t.rotate != 0.0f || t.scale != Vec2{};
    }
    return s;
}

}  // namespace

// Must run after each change of data, skin, animation or loop setting. The time played is left out
// on purpose: models at different moments of one animation share an id and can be batched.
void PuppetModel::NewLook() {
    if (!data_) {
        lookId_ = 0;
        return;
    }
    KeyHash k;
    k.Add(data_.get()).Add(loop_).Add(duration_);
    for (char ch : skin_) k.Add(ch);
    // The separator keeps skin "ab" with animation "c" apart from skin "a" with animation "bc".
    k.Add('/');
    for (char ch : animation_) k.Add(ch);
    // 0 is reserved for a model without data, and BatchGroup uses it for "draw alone", so a hash
    // of 0 is moved to 1.
    lookId_ = k.h ? k.h : 1;
}

// Needs data and a valid part index. The keys are made for all parts together and remade when the
// data or skin differs from the last call. This writes to mutable fields, so two threads must not
// pose one model at the same time.
std::uint64_t PuppetModel::LookKey(std::size_t part) const {
    if (lookKeysData_ != data_.get() || lookKeysSkin_ != skin_) {
        lookKeys_.clear();
        for (const auto& p : data_->parts) {
            const PuppetLook& l = LookOf(p);
            KeyHash k;
            // Visibility is not part of the key because Pose skips hidden parts before asking for
            // one.
            k.Add(l.shape).Add(l.size).Add(l.offset).Add(l.rotation).Add(l.color);
            for (Vec2 q : l.points) k.Add(q);
            lookKeys_.push_back(k.h);
        }
        lookKeysData_ = data_.get();
        lookKeysSkin_ = skin_;
    }
    return lookKeys_[part];
}

// Must agree with the whole-model sway in Pose, because DrawPieces subtracts this move from the
// outlines to get the ones it keeps.
Vec2 PuppetModel::WholeMove() const {
    if (!data_ || animation_.empty()) return {};
    return SwayOf(&data_->animations.at(animation_), time_, "").sway.move;
}

std::vector<PuppetModel::Piece> PuppetModel::Pose(float pixelsPerUnit, bool stillOutlines) const {
    std::vector<Piece> out;
    if (!data_) return out;
    const PuppetAnimation* anim = animation_.empty() ? nullptr : &data_->animations.at(animation_);
    Swaying whole = SwayOf(anim, time_, "");
    for (std::size_t i = 0; i < data_->parts.size(); ++i) {
        const PuppetPart& part = data_->parts[i];
        const PuppetLook& look = LookOf(part);
        if (!look.visible) continue;
        Swaying own = SwayOf(anim, time_, part.name);
        Piece piece{part.name, {}, look.shape != PuppetLook::Shape::Polygon || IsConvex(look.points), look.color};
        // The alpha limit is half a step of an 8-bit channel below 1, so values that round to 255
        // count as opaque. A turn or scale of the whole model rules a piece out, while a plain
        // move does not.
        piece.still = !own.moved && !whole.turned && look.color.a >= 1.0f - 0.5f / 255.0f;
        if (piece.still) piece.look = LookKey(i);
        if (piece.still && !stillOutlines) {
            out.push_back(std::move(piece));
            continue;
        }
        for (Vec2 p : BaseOutline(look, pixelsPerUnit)) {
            // The part turns and sways about its own centre before the offset puts it in place.
            // The whole model's sway follows, about the model's origin, and so carries the part's
            // position along.
            Vec2 q = Apply(own.sway, Rotate(p, look.rotation)) + look.offset;
            piece.outline.push_back(Apply(whole.sway, q));
        }
        out.push_back(std::move(piece));
    }
    return out;
}

namespace {

template <class ToScreen>
void AppendPiece(Mesh& m, const PuppetModel::Piece& piece, ToScreen toScreen) {
    auto add = [&](const std::vector<Vec2>& convex) {
        // Indices count from the start of the mesh, so the number of vertices already there has to
        // be taken before this outline is added.
        const int base = static_cast<int>(m.vertices.size());
        for (Vec2 p : convex) m.vertices.push_back({toScreen(p), piece.color});
        AppendConvexTriangles(m.indices, base, static_cast<int>(convex.size()));
    };
    if (piece.convex) add(piece.outline);
    else
        for (const auto& tri : Triangulate(piece.outline)) add(tri);
}

void FillPiece(RenderBackend& out, const PuppetModel::Piece& piece, const std::function<Vec2(Vec2)>& toScreen) {
    if (piece.convex) {
        std::vector<Vec2> s;
        for (Vec2 p : piece.outline) s.push_back(toScreen(p));
        out.FillPolygon(s, piece.color);
        return;
    }
    // The back end is given convex polygons, so a concave outline is cut into triangles first.
    for (const auto& tri : Triangulate(piece.outline)) {
        std::vector<Vec2> s;
        for (Vec2 p : tri) s.push_back(toScreen(p));
        out.FillPolygon(s, piece.color);
    }
}

// toScreen maps the model's frame to the screen by a turn, a scale and a shift. Runs of still pieces go to
// a back end that keeps pictures as one kept picture each; the rest are filled as shapes every frame.
void DrawPieces(const PuppetModel& model, RenderBackend& out, const std::function<Vec2(Vec2)>& toScreen) {
    TurnedFrame frame;
    // Three mapped points describe the whole mapping: where the origin lands and where the two
    // unit axes point. This holds because toScreen is affine.
    const Vec2 o = toScreen({0.0f, 0.0f}), ax = toScreen({1.0f, 0.0f}) - o, ay = toScreen({0.0f, 1.0f}) - o;
    const bool keep = out.KeepsPictures() && RoundFrame(ax, ay, frame);
    // Kept pictures of one key are made from the same outlines: the rounded frame's scale sets the segments.
    // The still pieces' outlines are worked out only when a kept picture has to be made of them.
    const float ppu = keep ? std::max(frame.ax.Length(), frame.ay.Length()) : std::max(ax.Length(), ay.Length());
    const auto pieces = model.Pose(ppu, !keep);
    // Pieces with all their outlines, filled at most once per call and shared by the runs. Both
    // calls of Pose skip the same hidden parts, so an index into pieces fits whole too.
    std::vector<PuppetModel::Piece> whole;
    const Vec2 move = model.WholeMove();
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t end = i;
        while (keep && end < pieces.size() && pieces[end].still) ++end;
        // Also taken when the piece at i is not still, since end then equals i. Going through
        // pieces in order here keeps later parts painted over earlier ones.
        if (end - i < 2) {  // a single still piece is no cheaper as a picture
            // Pose left this outline out because pictures are kept, but a lone piece is filled
            // directly and needs it.
            if (pieces[i].still && pieces[i].outline.empty()) {
                if (whole.empty()) whole = model.Pose(ppu);
                FillPiece(out, whole[i], toScreen);
                ++i;
                continue;
            }
            FillPiece(out, pieces[i], toScreen);
            ++i;
            continue;
        }
        KeyHash key;
        // The key covers the rounded frame and the looks in drawing order. The position is left
        // out and passed as the origin, so a moving model can use the same picture again.
        key.Add(frame.key);
        for (std::size_t k = i; k < end; ++k) key.Add(pieces[k].look);
        out.FillKept(key.h, toScreen(move), [&](Mesh& m) {
            // The whole model's move is taken off each point so that the picture is the same every
            // frame. If the move is (0, 0.04), a point posed at (0.5, 0.04) goes in as (0.5, 0).
            if (whole.empty()) whole = model.Pose(ppu);
            for (std::size_t k = i; k < end; ++k)
                AppendPiece(m, whole[k], [&](Vec2 p) { p = p - move; return frame.ax * p.x + frame.ay * p.y; });
        });
        i = end;
    }
}

// The data read from a component's fields, shared by every model read from equal fields: a hive's bees are
// one template made again and again, and each would otherwise parse and hold the same parts. A few are kept
// for each thread (the level tool plays levels on several at once).
std::shared_ptr<const PuppetData> SharedData(const FieldReader& f) {
    struct Entry {
        nlohmann::json fields;
        std::shared_ptr<const PuppetData> data;
    };
    constexpr std::size_t kKept = 8;
    // Ordered from most to least recently used. Being per thread, it needs no lock.
    thread_local std::vector<Entry> kept;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].fields == f.raw()) {
            // Moves the hit to the front and shifts those before it back by one: with i = 2, A B C
            // D becomes C A B D. Sharing also matters for batching, since lookId hashes the
            // address of the data.
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return kept.front().data;
        }
    // Parsing comes before any change to the list, so fields that fail to load leave it as it was.
    auto data = std::make_shared<const PuppetData>(PuppetData::FromJson(f.raw(), f.where()));
    // Drops the entry unused for longest. Models built from it hold their own shared pointer, so
    // their data lives on.
    if (kept.size() >= kKept) kept.pop_back();
    kept.insert(kept.begin(), Entry{f.raw(), data});
    return data;
}

// Build must come before the names are applied, as it clears them. An animation named in the data
// is started as a loop.
void LoadModel(PuppetModel& model, const FieldReader& f) {
    model.Build(SharedData(f));
    std::string skin = f.String("skin", "");
    if (!skin.empty() && !model.SetSkin(skin)) f.Fail("skin", "no skin named '" + skin + "'");
    std::string anim = f.String("animation", "");
    if (!anim.empty() && !model.SetAnimation(anim, true)) f.Fail("animation", "no animation named '" + anim + "'");
}

}  // namespace

void PuppetRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    LoadModel(model, f);
    sheet = f.Bool("sheet", sheet);
}

namespace {

// Beats of a looping animation a sheet keeps: one a 60th of a second, as the game steps.
int BeatsOf(const PuppetModel& m) { return std::clamp(static_cast<int>(std::lround(m.duration() * 60.0f)), 1, 64); }

}  // namespace

// A nonzero group lets DrawScene join neighbours with equal ids. Animations played once and models
// without parts give 0 and are drawn singly.
std::uint64_t PuppetRenderer::BatchGroup() const {
    return sheet && model.looping() && !model.empty() ? model.lookId() : 0;
}

void PuppetRenderer::DrawBatch(RenderBackend& out, const Camera& cam, Renderer* const* run, std::size_t count) {
    const PuppetModel& first = static_cast<const PuppetRenderer*>(run[0])->model;
    // The beat count is capped at 64: a duration of 1.2 would make 72, so each beat lasts 1.2 / 64
    // = 0.01875 instead of a 60th.
    const int beats = BatchGroup() ? BeatsOf(first) : 1;
    const float beat = first.duration() / static_cast<float>(beats);
    thread_local std::vector<RenderBackend::SheetItem> items;
    items.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // The cast holds for PuppetRenderers alone, so a run must not contain another kind of
        // renderer.
        const auto& r = *static_cast<const PuppetRenderer*>(run[i]);
        const GameObject& o = r.gameObject();
        RenderBackend::SheetItem item;
        item.origin = cam.WorldToScreen(o.TransformPoint({0.0f, 0.0f}));
        item.ax = cam.WorldToScreen(o.TransformPoint({1.0f, 0.0f})) - item.origin;
        item.ay = cam.WorldToScreen(o.TransformPoint({0.0f, 1.0f})) - item.origin;
        // Rounding can reach the count itself near the end of a loop, and the remainder takes it
        // back to the first beat. With 60 beats in one second, time 0.995 rounds to 60 and becomes
        // 0.
        item.beat = static_cast<int>(std::lround(r.model.animationTime() / beat)) % beats;
        items.push_back(item);
    }
    out.DrawSheet(first.lookId(), items, [&](Vec2 ax, Vec2 ay, int b, Mesh& m) {
        // Works on a copy, so setting the time for a frame does not disturb the animation of the
        // model on screen. The copy shares the same data.
        PuppetModel at = first;
        at.SetAnimationTime(static_cast<float>(b) * beat);
        for (const auto& piece : at.Pose(std::max(ax.Length(), ay.Length())))
            AppendPiece(m, piece, [&](Vec2 p) { return ax * p.x + ay * p.y; });
    });
}

void PuppetRenderer::OnUpdate() {
    // Returning here keeps the animation from advancing twice a frame, once by the owner and once
    // by the scene.
    if (playedByOwner) {
        Component::OnUpdate();  // not visited again
        return;
    }
    model.Update(static_cast<float>(scene().time().deltaTime));
}

void PuppetRenderer::Draw(RenderBackend& out, const Camera& cam) {
    const GameObject& o = gameObject();
    DrawPieces(model, out, [&](Vec2 p) { return cam.WorldToScreen(o.TransformPoint(p)); });
}

void UIPuppet::Load(const FieldReader& f) {
    UIElement::Load(f);
    pixelsPerUnit = f.Float("pixelsPerUnit", pixelsPerUnit);
    LoadModel(model, f);
}

void UIPuppet::OnUpdate() { model.Update(static_cast<float>(scene().time().deltaTime)); }

Vec2 UIPuppet::Anchor() const { return ScreenCenter(); }

void UIPuppet::Draw(RenderBackend& out) {
    Vec2 anchor = Anchor();
    Vec2 s = gameObject().lossyScale() * pixelsPerUnit;
    // The model's y points up and the screen's down, hence the minus: with a scale of 60, the
    // point (0, 1) lands 60 pixels above the anchor. The object's rotation is not applied.
    DrawPieces(model, out, [&](Vec2 p) { return anchor + Vec2{p.x * s.x, -p.y * s.y}; });
}

// FromTemplate looks for these same two names, so a renamed component has to change there as well.
void RegisterPuppetComponents(ComponentRegistry& registry) {
    registry.Register<PuppetRenderer>("PuppetRenderer");
    registry.Register<UIPuppet>("UIPuppet");
}

}  // namespace eng
