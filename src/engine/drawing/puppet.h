#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/math.h"
#include "engine/drawing/render.h"
#include "engine/interface/ui.h"

namespace eng {

class ComponentRegistry;
class Template;

// A small cut-out character runtime: a model is a list of flat parts, skins swap the looks of
// parts by name, and looping animations sway parts with sine waves.

// How one part looks, in the model's frame (1 unit = 1 world unit in a level).
struct PuppetLook {
    enum class Shape { Ellipse, Box, Polygon } shape = Shape::Ellipse;
    Vec2 size{1.0f, 1.0f};     // ellipse and box: full width and height
    std::vector<Vec2> points;  // polygon outline, any simple one
    Vec2 offset;               // centre of the part
    float rotation = 0.0f;     // degrees about the part's centre
    Color color;
    bool visible = true;
};

struct PuppetPart {
    std::string name;
    PuppetLook look;
};

// One sine channel: value = amplitude * sin(2 pi (t / duration + phase)).
struct PuppetTrack {
    std::string part;  // empty: the whole model
    Vec2 move;         // offset amplitude
    float rotate = 0.0f;
    Vec2 scale;        // added to a scale of 1
    float phase = 0.0f;
};

struct PuppetAnimation {
    float duration = 1.0f;
    std::vector<PuppetTrack> tracks;
};

// The data of a model: parts in drawing order, skins (resolved part looks) and animations.
//   { "parts": [ {"name": "body", "shape": "ellipse", "size": [w, h], "offset": [x, y], "color": [r, g, b]}, ... ],
//     "skins": { "happy": { "mouth": { "shape": "polygon", "points": [...] }, "eyes": { "visible": false } } },
//     "animations": { "idle": { "duration": 1.2, "tracks": [ {"part": "head", "move": [0, 0.04]} ] } } }
// A skin lists only what differs from the parts' own looks.
struct PuppetData {
    std::vector<PuppetPart> parts;
    std::map<std::string, std::map<std::string, PuppetLook>> skins;
    std::map<std::string, PuppetAnimation> animations;

    // Throws DataError naming `where` and the field.
    static PuppetData FromJson(const nlohmann::json& fields, const std::string& where);
    // The data held by the first puppet component ("PuppetRenderer" or "UIPuppet") of a template's root, read
    // once per template and shared by every model built from it.
    static std::shared_ptr<const PuppetData> FromTemplate(const Template& t);
    bool HasSkin(const std::string& name) const { return skins.count(name) != 0; }
};

// A live model: which data, which skin, which animation and how far it has played.
class PuppetModel {
public:
    void Build(std::shared_ptr<const PuppetData> data);  // rebuilds; skin and animation are cleared
    bool empty() const { return !data_ || data_->parts.empty(); }
    const PuppetData* data() const { return data_.get(); }

    std::string initialSkinName;
    // False, and nothing changes, when the data has no such skin.
    bool SetSkin(const std::string& name);
    const std::string& skin() const { return skin_; }

    bool SetAnimation(const std::string& name, bool loop = true);
    const std::string& animation() const { return animation_; }
    void Update(float dt);
    float animationTime() const { return time_; }
    // Sets how far the animation has played (within its duration).
    void SetAnimationTime(float t);
    // The animation playing loops: its look comes back every `duration`.
    bool looping() const { return !animation_.empty() && loop_; }
    float duration() const { return duration_; }
    // Tells this model's look apart from any other's: its data, skin and animation (0 without data).
    std::uint64_t lookId() const { return lookId_; }

    // The visible parts at this moment, as outlines in the model's frame, in drawing order. A still piece is
    // opaque and moved by no sway but the whole model's move (WholeMove), so its outline less that move is
    // the same every frame; `look` then tells its look apart from any other piece's.
    struct Piece {
        std::string part;
        std::vector<Vec2> outline;
        bool convex = true;
        Color color;
        bool still = false;
        std::uint64_t look = 0;
    };
    // With the pixels a unit of the model covers on the screen, ellipses get as many segments as they need
    // to look round at that size (0: as many as the largest need). Without stillOutlines the still pieces
    // come without their outlines, for a drawer that has them in a kept picture already.
    std::vector<Piece> Pose(float pixelsPerUnit = 0.0f, bool stillOutlines = true) const;
    Vec2 WholeMove() const;

private:
    const PuppetLook& LookOf(const PuppetPart& p) const;
    void NewLook();
    std::uint64_t lookId_ = 0;
    std::uint64_t LookKey(std::size_t part) const;
    std::shared_ptr<const PuppetData> data_;
    std::string skin_, animation_;
    bool loop_ = true;
    float time_ = 0.0f;
    float duration_ = 1.0f;  // of the animation playing
    // Keys of the parts' looks under the skin they were made for.
    mutable std::vector<std::uint64_t> lookKeys_;
    mutable std::string lookKeysSkin_;
    mutable const PuppetData* lookKeysData_ = nullptr;
};

// A model drawn in the world at its object's transform. With `sheet` set (a swarm's model), the models of one
// look next to each other in the drawing order are drawn together from one picture sheet of its frames: the
// animation in beats of a 60th of a second, turned in whole degrees and placed on whole pixels.
class PuppetRenderer : public Renderer {
public:
    PuppetModel model;
    bool sheet = false;
    // Its owner plays the animation (model.Update) in a walk of its own, as a swarm does for its members:
    // the scene's passes then leave it out.
    bool playedByOwner = false;
    void Load(const FieldReader& f) override;  // parts, skins, animations, skin, animation, sheet
    void OnUpdate() override;
    void Draw(RenderBackend& out, const Camera& cam) override;
    std::uint64_t BatchGroup() const override;
    void DrawBatch(RenderBackend& out, const Camera& cam, Renderer* const* run, std::size_t count) override;
};

// A model drawn on an interface screen, its origin where any widget's centre is (ScreenCenter, screen
// pixels, y down); the model itself is y up, one unit pixelsPerUnit pixels times the object's scale.
class UIPuppet : public UIElement {
public:
    PuppetModel model;
    float pixelsPerUnit = 60.0f;
    UIPuppet() { raycastTarget = false; }
    void Load(const FieldReader& f) override;
    void OnUpdate() override;
    void Draw(RenderBackend& out) override;
    Vec2 Anchor() const;  // screen pixels of the model's origin
};

void RegisterPuppetComponents(ComponentRegistry& registry);

}  // namespace eng
