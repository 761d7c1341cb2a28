#include "engine/scene/scene.h"

#include <algorithm>
#include <iterator>

#include "engine/platform/log.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/template.h"
#include "engine/sound/audio.h"
#include "engine/scene/tween.h"
#include "engine/interface/ui.h"
#include "engine/storage/settings.h"

namespace eng {

namespace {

// A hook that throws is logged and the frame goes on: one broken behaviour must not end the run.
template <class Fn>
void Guarded(Component& c, const char* hook, Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(c.gameObject().name + ": " + hook + " failed: " + e.what());
    }
}

constexpr double kMaxFrameDelta = 0.25;  // a stalled window must not make physics catch up for seconds
constexpr std::int64_t kSettingsRetryFrames = 60;  // about once a second

// Scenes alive, oldest first, and the one stepping now; both empty once the last scene is gone. Per thread:
// a thread's games see only their own scenes, so several games may run at once on threads of their own.
thread_local std::vector<Scene*> gAliveScenes;
thread_local Scene* gSteppingScene = nullptr;

// Makes a scene the current one for a scope (its frame, its teardown).
class CurrentScope {
public:
    explicit CurrentScope(Scene* s) : previous_(gSteppingScene) { gSteppingScene = s; }
    ~CurrentScope() {
        bool alive = std::find(gAliveScenes.begin(), gAliveScenes.end(), previous_) != gAliveScenes.end();
        gSteppingScene = alive ? previous_ : nullptr;
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Scene* previous_;
};
}  // namespace

Scene* Scene::Current() {
    if (gSteppingScene) return gSteppingScene;
    return gAliveScenes.empty() ? nullptr : gAliveScenes.back();
}

Component* Scene::FindInstance(std::type_index type) const {
    auto it = instances_.find(type);
    if (it == instances_.end()) return nullptr;
    Component* c = it->second.lock().get();
    return c && !c->gameObject().isDestroying() ? c : nullptr;
}

bool Scene::RegisterInstance(std::type_index type, Component& c) {
    Component* held = FindInstance(type);
    if (held && held != &c) return false;
    instances_[type] = c.weak_from_this();
    return true;
}

void Scene::ReplaceInstance(std::type_index type, Component& c) { instances_[type] = c.weak_from_this(); }

Scene::Scene()
    : physics_(std::make_unique<PhysicsWorld>(*this)),
      tweens_(std::make_unique<Tweens>(time_)),
      camera_(std::make_unique<Camera>()),
      ui_(std::make_unique<UISystem>(*this)),
      templates_(std::make_unique<TemplateLibrary>()),
      sounds_(std::make_unique<SoundBank>()) {
    gAliveScenes.push_back(this);
}

Scene::~Scene() {
    {
        CurrentScope scope(this);  // OnDestroy hooks still reach this scene's singletons and state
        tearingDown_ = true;
        DestroyImmediateAll();
    }
    std::erase(gAliveScenes, this);
    if (gSteppingScene == this) gSteppingScene = nullptr;
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, name);
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    ++structure_;
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void Scene::BuildNode(const TemplateNode& node, GameObject* parent, std::vector<Component*>& made) {
    GameObject* o = CreateObject(node.name, parent);
    o->tag = node.tag;
    if (!node.layer.empty()) {
        int idx = physics_->layers().Index(node.layer);
        o->layer = idx >= 0 ? idx : physics_->layers().Add(node.layer);
    }
    o->SetLocalPosition(node.position);
    o->SetLocalRotation(node.rotation);
    o->SetLocalScale(node.scale);
    o->activeSelf_ = node.active;
    ActivityChanged();
    for (auto& [type, fields] : node.components) {
        auto c = ComponentRegistry::Global().Create(type);
        if (!c) continue;  // refused when the template was loaded
        c->Load(FieldReader(fields, node.name + "/" + type, templates_.get()));
        made.push_back(c.get());
        o->Attach(std::move(c));
    }
    for (auto& ch : node.children) BuildNode(ch, o, made);
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent, Vec2 position, float rotation) {
    std::vector<Component*> made;
    std::size_t first = objects_.size();
    ++building_;
    try {
        BuildNode(t.root(), parent, made);
    } catch (...) {
        --building_;
        if (objects_.size() > first) objects_[first]->Destroy();  // no half-made tree is left behind
        throw;
    }
    --building_;
    GameObject* root = objects_[first].get();
    root->SetPosition(position);
    root->SetRotation(rotation);
    for (auto* c : made) CreateComponent(*c);
    return root;
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent) {
    Vec2 p = parent ? parent->TransformPoint(t.root().position) : t.root().position;
    float r = (parent ? parent->rotation() : 0.0f) + t.root().rotation;
    return Instantiate(t, parent, p, r);
}

void Scene::RegisterComponent(Component& c) {
    ++structure_;
    if (building_ == 0) CreateComponent(c);
}

// OnCreate runs once, when the component's object is first active in the hierarchy.
void Scene::CreateComponent(Component& c) {
    if (c.created_ || !c.owner_->activeInHierarchy() || c.owner_->destroying_) return;
    c.created_ = true;
    c.OnCreate();
    if (c.enabled_ && c.owner_->activeInHierarchy()) c.OnEnable();
    pendingStart_.push_back(c.weak_from_this());
}

void Scene::QueueDestroy(GameObject& o) { destroyQueue_.push_back(&o); }

GameObject* Scene::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->parent_) out.push_back(o.get());
    return out;
}

void Scene::SetPaused(bool paused) {
    if (time_.paused == paused) return;
    time_.paused = paused;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (std::size_t k = 0; k < o.components_.size(); ++k)
            if (o.components_[k]->created_) o.components_[k]->OnPause(paused);
    }
}

void Scene::Frame(double realDt) {
    CurrentScope scope(this);
    double gameDt = time_.paused ? 0.0 : std::min(realDt, kMaxFrameDelta);
    time_.realDeltaTime = realDt;
    time_.realtime += realDt;
    time_.deltaTime = gameDt;
    time_.time += gameDt;
    ++time_.frameCount;

    for (auto& hook : frameStartHooks_) hook();
    // Settings the disk would not take are offered to it again once a second.
    if (settings_ && time_.frameCount % kSettingsRetryFrames == 0 && !settings_->problem().empty()) settings_->Retry();
    input_.BeginFrame();
    ui_->Update();
    RunStarts();
    fixedAccumulator_ += gameDt;
    while (fixedAccumulator_ + Time::kEpsilon >= Time::kFixedDelta) {
        fixedAccumulator_ -= Time::kFixedDelta;
        RunFixedStep();
    }
    RunUpdates();
    RunRoutines();
    tweens_->Update(gameDt, realDt);
    RunDestruction();
    for (auto& hook : frameEndHooks_) hook();
    Draw();
}

void Scene::RunStarts() {
    // Components that are not active yet wait until they are, in the order they were made. Those already
    // found waiting (thousands, on the hidden screens) are looked at again only after something was
    // activated, enabled, moved or destroyed.
    std::vector<std::weak_ptr<Component>> batch;
    if (activity_ != waitingCheckedAt_) {
        batch = std::move(waitingStart_);
        waitingStart_.clear();
        waitingCheckedAt_ = activity_;
    }
    if (batch.empty()) {
        batch = std::move(pendingStart_);
    } else {
        batch.insert(batch.end(), std::make_move_iterator(pendingStart_.begin()), std::make_move_iterator(pendingStart_.end()));
    }
    pendingStart_.clear();
    for (auto& w : batch) {
        auto c = w.lock();
        if (!c || c->started_ || c->owner_->destroying_) continue;
        if (!c->isActiveAndEnabled()) { waitingStart_.push_back(std::move(w)); continue; }
        c->started_ = true;
        Guarded(*c, "start", [&] { c->OnStart(); });
    }
}

namespace {

bool AllIdle(std::uint32_t idle, std::size_t components) {
    return components <= 32 && (components == 32 ? idle == ~0u : idle == (1u << components) - 1u);
}

}  // namespace

void Scene::MakePassList(PassList& list, bool fixed) {
    list.entries.clear();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.isDestroying() || !o.activeInHierarchy()) continue;
        if (AllIdle(fixed ? o.idleFixedUpdates_ : o.idleUpdates_, o.components().size())) continue;
        list.entries.push_back(i);
    }
    list.activity = activity_;
    list.structure = structure_;
    list.stale = false;
}

// Calls fn on the active and enabled components of one object, skipping those known to do nothing in the
// pass; fn reports whether the component turned out to be one of those.
template <class Fn>
void Scene::Visit(GameObject& o, bool fixed, Fn& fn) {
    if (o.isDestroying() || !o.activeInHierarchy()) return;
    std::uint32_t& idle = fixed ? o.idleFixedUpdates_ : o.idleUpdates_;
    const auto& comps = o.components();
    unsigned seen = activity_;
    for (std::size_t k = 0; k < comps.size(); ++k) {
        const std::uint32_t bit = k < 32 ? 1u << k : 0u;
        if (idle & bit) continue;
        // A hook may have deactivated or destroyed this object: only then is the hierarchy asked again.
        if (activity_ != seen) {
            if (o.isDestroying() || !o.activeInHierarchy()) break;
            seen = activity_;
        }
        Component& c = *comps[k];
        if (c.enabled() && fn(c) && bit) {
            idle |= bit;
            passes_[fixed].stale = true;  // the object may have nothing left to do in the pass
        }
    }
}

// Calls fn on every active and enabled component of objects that existed when the pass began, in their order.
// The pass list holds the objects that can matter; once a hook switches anything on or off, the rest of the
// pass walks every object as it is now, so an object switched on during the pass is visited as before.
template <class Fn>
void Scene::ForEachLive(bool fixed, Fn fn) {
    PassList& list = passes_[fixed];
    if (list.stale || list.activity != activity_ || list.structure != structure_) MakePassList(list, fixed);
    const std::size_t n = objects_.size();
    const unsigned listed = activity_;
    std::size_t next = 0;  // the first object not yet passed
    for (std::size_t e = 0; e < list.entries.size() && activity_ == listed; ++e) {
        const std::size_t i = list.entries[e];
        next = i + 1;
        Visit(*objects_[i], fixed, fn);
    }
    if (activity_ != listed)
        for (std::size_t i = next; i < n && i < objects_.size(); ++i) Visit(*objects_[i], fixed, fn);
}

void Scene::RunFixedStep() {
    ForEachLive(true, [](Component& c) {
        if (c.started_) Guarded(c, "fixed step", [&] { c.OnFixedUpdate(); });
        return c.idleFixedUpdate_;
    });
    physics_->Step(static_cast<float>(Time::kFixedDelta));
    time_.fixedTime += Time::kFixedDelta;
    ++time_.fixedStepCount;
    physics_->DeliverContacts();
}

void Scene::RunUpdates() {
    ForEachLive(false, [](Component& c) {
        if (c.started_) Guarded(c, "update", [&] { c.OnUpdate(); });
        return c.idleUpdate_;
    });
}

RoutineHandle Scene::StartRoutine(GameObject& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    if (owner.destroying_ || !owner.activeInHierarchy()) {
        h.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>(RoutineState::Running);
    routines_.push_back({&owner, owner.weak_from_this(), h, state});
    RoutineHandle handle(state);
    // Runs at once up to its first wait, like any call.
    RunningRoutine copy = routines_.back();
    Resume(copy);
    return handle;
}

bool Scene::WaitOver(RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return time_.frameCount > static_cast<std::int64_t>(w.until);
        case RoutineWait::Kind::GameSeconds: return time_.time + Time::kEpsilon >= w.until;
        case RoutineWait::Kind::RealSeconds: return time_.realtime + Time::kEpsilon >= w.until;
        case RoutineWait::Kind::Until: return !w.condition || w.condition();
        case RoutineWait::Kind::Routine: return !w.routine || *w.routine != RoutineState::Running;
    }
    return true;
}

// Resumes once; arms the next wait against this frame's clocks. False when the routine has ended.
bool Scene::Resume(RunningRoutine& r) {
    r.handle.resume();
    if (r.handle.done()) {
        // Stopped from inside its own last step still reads as stopped.
        if (r.running()) *r.state = r.handle.promise().failed ? RoutineState::Stopped : RoutineState::Finished;
        return false;
    }
    RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: w.until = static_cast<double>(time_.frameCount); break;
        case RoutineWait::Kind::GameSeconds: w.until = time_.time + w.seconds; break;
        case RoutineWait::Kind::RealSeconds: w.until = time_.realtime + w.seconds; break;
        case RoutineWait::Kind::Until:
        case RoutineWait::Kind::Routine: break;
    }
    w.armed = true;
    return true;
}

// Frees the frames of routines that finished or were stopped; never called while one is running.
void Scene::SweepStoppedRoutines() {
    std::erase_if(routines_, [](RunningRoutine& r) {
        if (r.running()) return false;
        r.handle.destroy();
        return true;
    });
}

void Scene::StopRoutinesOf(const GameObject& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.running()) *r.state = RoutineState::Stopped;
}

void Scene::RunRoutines() {
    // The first pass steps every routine whose wait is over. A routine that ends in it lets the
    // ones awaiting it go on in this same frame, so later passes resume only those, until none is left;
    // a chain of awaits is finite, the bound only guards against a runaway.
    constexpr int kMaxPasses = 64;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool awaitersLeft = false, resumedAny = false;
        // Routines started while this runs are appended; they already ran up to their first wait.
        std::size_t n = routines_.size();
        for (std::size_t i = 0; i < n; ++i) {
            RunningRoutine r = routines_[i];
            if (!r.running()) continue;
            auto owner = r.alive.lock();
            if (!owner || owner->destroying_ || !owner->activeInHierarchy()) {
                *r.state = RoutineState::Stopped;
                continue;
            }
            RoutineWait& w = r.handle.promise().wait;
            bool awaiting = w.kind == RoutineWait::Kind::Routine;
            if (pass > 0 && !awaiting) continue;
            if (!WaitOver(w)) {
                awaitersLeft = awaitersLeft || awaiting;
                continue;
            }
            resumedAny = true;
            Resume(r);
        }
        if (!awaitersLeft || (pass > 0 && !resumedAny)) break;
    }
    SweepStoppedRoutines();
}

void Scene::DestroyNow(GameObject& o) {
    if (o.destroyed_) {
        if (o.parent_) {
            auto& sib = o.parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
            o.parent_ = nullptr;
            ActivityChanged();
        }
        return;
    }
    o.destroyed_ = true;
    for (auto* ch : std::vector<GameObject*>(o.children_)) DestroyNow(*ch);
    StopRoutinesOf(o);
    auto comps = o.components_;  // OnDestroy may add components
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        Component& c = **it;
        if (!c.created_) continue;
        // An earlier OnDestroy may have deactivated the object, which already disabled the rest.
        if (o.activeInHierarchy() && c.enabled_) c.OnDisable();
        c.OnDestroy();
    }
    for (auto* ch : std::vector<GameObject*>(o.children_)) DestroyNow(*ch);
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    }
    o.children_.clear();
    o.destroying_ = true;
    ActivityChanged();
}

void Scene::RunDestruction() {
    if (destroyQueue_.empty()) return;
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto* o : queue) {
            // Children queued with their parent are handled by the parent's pass.
            bool parentQueued = o->parent_ && o->parent_->destroying_;
            if (!parentQueued) DestroyNow(*o);
        }
    }
    SweepStoppedRoutines();
    // Releasing the last owner makes every handle to these objects read empty.
    if (std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroying_ && !o->parent_; }))
        ++structure_;  // the pass lists hold places in objects_
}

void Scene::DestroyImmediateAll() {
    bool wasTearingDown = tearingDown_;
    tearingDown_ = true;
    for (auto& o : objects_)
        if (!o->parent_) o->Destroy();
    RunDestruction();
    for (auto& r : routines_) {
        if (r.running()) *r.state = RoutineState::Stopped;
        r.handle.destroy();
    }
    routines_.clear();
    objects_.clear();
    ++structure_;
    instances_.clear();
    tearingDown_ = wasTearingDown;
}

void Scene::Draw() {
    if (render_) DrawScene(*this, *render_, background);
}

}  // namespace eng
