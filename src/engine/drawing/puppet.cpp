#include "engine/drawing/puppet.h"

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

constexpr float kTurn = 6.2831853f;  // a full turn, in radians
constexpr int kEllipseSegments = 24;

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
    if (look.shape == PuppetLook::Shape::Polygon && look.points.size() < 3)
        f.Fail("points", "a polygon part needs at least 3 points");
    return look;
}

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
        if (a.duration <= 0.0f) af.Fail("duration", "must be positive");
        const auto& tracks = af.Has("tracks") ? fields["tracks"] : nlohmann::json::array();
        if (!tracks.is_array()) af.Fail("tracks", "expected a list");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            FieldReader tf(tracks[i], af.where() + "/tracks[" + std::to_string(i) + "]");
            PuppetTrack t;
            t.part = tf.String("part", "");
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

std::vector<Vec2> BaseOutline(const PuppetLook& look) {
    Vec2 h = look.size * 0.5f;
    switch (look.shape) {
        case PuppetLook::Shape::Box: return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        case PuppetLook::Shape::Polygon: return look.points;
        case PuppetLook::Shape::Ellipse: break;
    }
    std::vector<Vec2> out;
    for (int i = 0; i < kEllipseSegments; ++i) {
        float a = kTurn * static_cast<float>(i) / kEllipseSegments;
        out.push_back({h.x * std::cos(a), h.y * std::sin(a)});
    }
    return out;
}

bool IsConvex(const std::vector<Vec2>& pts) {
    int sign = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()], c = pts[(i + 2) % pts.size()];
        float cr = Vec2::Cross(b - a, c - b);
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

Vec2 Apply(const Sway& s, Vec2 p) { return Rotate({p.x * s.scale.x, p.y * s.scale.y}, s.rotate) + s.move; }

}  // namespace

PuppetData PuppetData::FromJson(const nlohmann::json& fields, const std::string& where) {
    PuppetData d;
    FieldReader f(fields, where);
    if (f.Has("parts")) ReadParts(d, f);
    if (f.Has("skins")) ReadSkins(d, f);
    if (f.Has("animations")) ReadAnimations(d, f);
    return d;
}

std::shared_ptr<const PuppetData> PuppetData::FromTemplate(const Template& t) {
    for (const auto& [type, fields] : t.root().components)
        if (type == "PuppetRenderer" || type == "UIPuppet")
            return std::make_shared<PuppetData>(FromJson(fields, t.source() + ": " + type));
    return nullptr;
}

void PuppetModel::Build(std::shared_ptr<const PuppetData> data) {
    data_ = std::move(data);
    skin_.clear();
    animation_.clear();
    time_ = 0.0f;
}

bool PuppetModel::SetSkin(const std::string& name) {
    if (!data_ || !data_->HasSkin(name)) return false;
    skin_ = name;
    return true;
}

bool PuppetModel::SetAnimation(const std::string& name, bool loop) {
    if (!data_ || !data_->animations.count(name)) return false;
    if (animation_ != name) time_ = 0.0f;
    animation_ = name;
    duration_ = data_->animations.at(name).duration;
    loop_ = loop;
    return true;
}

void PuppetModel::Update(float dt) {
    if (animation_.empty() || !data_) return;
    float d = duration_;
    time_ += dt;
    time_ = loop_ ? std::fmod(time_, d) : std::min(time_, d);
}

const PuppetLook& PuppetModel::LookOf(const PuppetPart& p) const {
    if (!skin_.empty()) {
        const auto& looks = data_->skins.at(skin_);
        if (auto it = looks.find(p.name); it != looks.end()) return it->second;
    }
    return p.look;
}

std::vector<PuppetModel::Piece> PuppetModel::Pose() const {
    std::vector<Piece> out;
    if (!data_) return out;
    const PuppetAnimation* anim = animation_.empty() ? nullptr : &data_->animations.at(animation_);
    auto swayOf = [&](const std::string& part) {
        Sway s;
        if (!anim) return s;
        for (const auto& t : anim->tracks) {
            if (t.part != part) continue;
            float w = std::sin(kTurn * (time_ / anim->duration + t.phase));
            s.move += t.move * w;
            s.rotate += t.rotate * w;
            s.scale += t.scale * w;
        }
        return s;
    };
    Sway whole = swayOf("");
    for (const auto& part : data_->parts) {
        const PuppetLook& look = LookOf(part);
        if (!look.visible) continue;
        Sway own = swayOf(part.name);
        Piece piece{part.name, {}, look.shape != PuppetLook::Shape::Polygon || IsConvex(look.points), look.color};
        for (Vec2 p : BaseOutline(look)) {
            Vec2 q = Apply(own, Rotate(p, look.rotation)) + look.offset;
            piece.outline.push_back(Apply(whole, q));
        }
        out.push_back(std::move(piece));
    }
    return out;
}

namespace {

template <class ToScreen>
void DrawPieces(const PuppetModel& model, RenderBackend& out, ToScreen toScreen) {
    for (const auto& piece : model.Pose()) {
        if (piece.convex) {
            std::vector<Vec2> s;
            for (Vec2 p : piece.outline) s.push_back(toScreen(p));
            out.FillPolygon(s, piece.color);
            continue;
        }
        for (const auto& tri : Triangulate(piece.outline)) {
            std::vector<Vec2> s;
            for (Vec2 p : tri) s.push_back(toScreen(p));
            out.FillPolygon(s, piece.color);
        }
    }
}

void LoadModel(PuppetModel& model, const FieldReader& f) {
    model.Build(std::make_shared<PuppetData>(PuppetData::FromJson(f.raw(), f.where())));
    std::string skin = f.String("skin", "");
    if (!skin.empty() && !model.SetSkin(skin)) f.Fail("skin", "no skin named '" + skin + "'");
    std::string anim = f.String("animation", "");
    if (!anim.empty() && !model.SetAnimation(anim, true)) f.Fail("animation", "no animation named '" + anim + "'");
}

}  // namespace

void PuppetRenderer::Load(const FieldReader& f) {
    Renderer::Load(f);
    LoadModel(model, f);
}

void PuppetRenderer::OnUpdate() { model.Update(static_cast<float>(scene().time().deltaTime)); }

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
    DrawPieces(model, out, [&](Vec2 p) { return anchor + Vec2{p.x * s.x, -p.y * s.y}; });
}

void RegisterPuppetComponents(ComponentRegistry& registry) {
    registry.Register<PuppetRenderer>("PuppetRenderer");
    registry.Register<UIPuppet>("UIPuppet");
}

}  // namespace eng
