/*
 * Keeps the object tree: activation, parenting, poses, and the calls that hand components,
 * routines and destruction over to the scene. Poses are stored relative to the parent, and world
 * values are worked out by walking the parent chain on request. Effective activity is cached
 * against the scene's activity count, so code that changes a flag or a parent must call
 * ActivityChanged before asking again. Changes that can flip activity read the old state first,
 * then notify the subtree.
 */
#include "engine/scene/object.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace eng {

Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->scene().ActivityChanged();
    // Before creation the flag is only recorded; Scene::CreateComponent reads it later and calls
    // OnEnable itself.
    if (!created_ || !owner_->activeInHierarchy()) return;
    if (on) OnEnable(); else OnDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine r) { return owner_->StartRoutine(std::move(r)); }

GameObject::GameObject(Scene& scene, std::string n) : scene_(&scene), name(std::move(n)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    const unsigned now = scene_->activity();
    if (activeKnown_ && activeAt_ == now) return active_;
    active_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeAt_ = now;
    activeKnown_ = true;
    return active_;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    // Without a new count the next line would get the cached answer and miss the flip.
    scene_->ActivityChanged();
    if (was != activeInHierarchy()) NotifyActiveChanged(was);
}

// Tells this object and its descendants whose effective state flipped.
void GameObject::NotifyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (!now) scene_->StopRoutinesOf(*this);
    // Copies: hooks may add components or children.
    auto comps = components_;
    for (auto& c : comps) {
        // A component attached while the object was inactive gets its OnCreate here.
        // CreateComponent also calls OnEnable, so the rest of the loop is skipped.
        if (!c->created_) {
            if (now) scene_->CreateComponent(*c);
            continue;
        }
        c->OnHierarchyActiveChanged(now);
        if (c->enabled_) {
            if (now) c->OnEnable(); else c->OnDisable();
        }
    }
    auto kids = children_;
    // A child whose own flag is off was inactive before and still is, so its subtree is left
    // alone.
    for (auto* ch : kids)
        if (ch->activeSelf_) ch->NotifyActiveChanged(wasActive);
}

// Only marks and queues; the scene's destruction pass does the rest. Children are marked at once
// too, so the scene's lookups skip them from now on.
void GameObject::Destroy() {
    if (destroying_) return;
    destroying_ = true;
    scene_->ActivityChanged();
    for (auto* ch : children_) ch->Destroy();
    scene_->QueueDestroy(*this);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // The world pose must be read while the old parent chain is still linked.
    Vec2 pos = position();
    float rot = rotation();
    Vec2 scl = lossyScale();
    bool was = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    scene_->ActivityChanged();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1, 1};
        // World scale 6 under a parent of scale 2 becomes local 3; a zero parent scale cannot be
        // divided by, so the world scale is stored as it is.
        local_.localScale = {ps.x != 0 ? scl.x / ps.x : scl.x, ps.y != 0 ? scl.y / ps.y : scl.y};
        SetPosition(pos);
        SetRotation(rot);
    }
    MarkPoseChanged();
    NotifyParentChanged();
    if (was != activeInHierarchy()) NotifyActiveChanged(was);
}

void GameObject::NotifyParentChanged() {
    // Copies: hooks may add components or children.
    auto comps = components_;
    for (auto& c : comps)
        if (c->created_) c->OnParentChanged();
    auto kids = children_;
    for (auto* ch : kids) ch->NotifyParentChanged();
}

// A direct child wins over a deeper one of the same name; after that the search goes depth first
// in child order.
GameObject* GameObject::FindChild(const std::string& childName) const {
    for (auto* ch : children_)
        if (ch->name == childName) return ch;
    for (auto* ch : children_)
        if (auto* f = ch->FindChild(childName)) return f;
    return nullptr;
}

void GameObject::MarkPoseChanged() { poseVersion_ = scene_->NextPoseVersion(); }

unsigned GameObject::poseVersion() const {
    unsigned v = 0;
    // Taking the highest stamp on the chain lets a moved ancestor show without visiting its
    // descendants: own 4, parent 9 reads 9.
    for (const GameObject* o = this; o; o = o->parent_) v = std::max(v, o->poseVersion_);
    return v;
}

void GameObject::SetLocalPosition(Vec2 p) { local_.localPosition = p; MarkPoseChanged(); }
void GameObject::SetLocalRotation(float deg) { local_.localRotation = deg; MarkPoseChanged(); }
void GameObject::SetLocalScale(Vec2 s) { local_.localScale = s; MarkPoseChanged(); }

Vec2 GameObject::TransformPoint(Vec2 p) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        const Transform& t = o->local_;
        // Scale, then turn, then shift at each level: (1,0) with scale 2 and position (5,0) gives
        // (7,0).
        p = {p.x * t.localScale.x, p.y * t.localScale.y};
        // Most objects are not turned: no sine and cosine for them (the result is the same).
        if (t.localRotation != 0.0f) p = Rotate(p, t.localRotation);
        p = p + t.localPosition;
    }
    return p;
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    // Ancestors are undone first, from the root down, then this level in reverse order: (7,0) goes
    // back to (2,0), then (1,0).
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Transform& t = local_;
    p = p - t.localPosition;
    if (t.localRotation != 0.0f) p = Rotate(p, -t.localRotation);
    return {t.localScale.x != 0 ? p.x / t.localScale.x : p.x, t.localScale.y != 0 ? p.y / t.localScale.y : p.y};
}

Vec2 GameObject::position() const { return parent_ ? parent_->TransformPoint(local_.localPosition) : local_.localPosition; }

float GameObject::rotation() const {
    float r = 0;
    for (const GameObject* o = this; o; o = o->parent_) r += o->local_.localRotation;
    return r;
}

Vec2 GameObject::lossyScale() const {
    Vec2 s{1, 1};
    for (const GameObject* o = this; o; o = o->parent_) s = {s.x * o->local_.localScale.x, s.y * o->local_.localScale.y};
    return s;
}

void GameObject::SetPosition(Vec2 world) {
    local_.localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
    MarkPoseChanged();
}

void GameObject::SetRotation(float worldDeg) {
    // World 90 under a parent turned by 30 is stored as 60.
    local_.localRotation = worldDeg - (parent_ ? parent_->rotation() : 0.0f);
    MarkPoseChanged();
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    // The owner must be set before registering, which may run OnCreate at once.
    c->owner_ = this;
    components_.push_back(c);
    scene_->RegisterComponent(*c);
}

RoutineHandle GameObject::StartRoutine(Routine r) { return scene_->StartRoutine(*this, std::move(r)); }

void GameObject::StopAllRoutines() { scene_->StopRoutinesOf(*this); }

}  // namespace eng
