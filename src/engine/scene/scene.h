#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/platform/input.h"
#include "engine/scene/object.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"

namespace eng {

class PhysicsWorld;
class Tweens;
class Camera;
class RenderBackend;
class AudioBackend;
class SoundBank;
class UISystem;
class Template;
struct TemplateNode;
class TemplateLibrary;
class Clock;
class Network;
class Settings;

// One scene: a tree of objects and the services they share.
//
// The frame order, kept in Frame() and nowhere else:
//   0. frame-start hooks (the host's services hand over their results here)
//   1. input: queued pointer, back and tilt events take effect
//   2. first frame: OnStart for components that have not started yet
//   3. fixed steps due (headless: exactly one), each: OnFixedUpdate, the physics step,
//      then the contact and trigger notices of that step
//   4. every frame: OnUpdate
//   5. timed routines, then tweens
//   6. deferred destruction (OnDestroy, children first), handles read empty afterwards
//   7. frame-end hooks (what the frame changed is stored here, before anyone sees it drawn)
//   8. drawing
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds a template's object tree under parent at a world position and z rotation.
    GameObject* Instantiate(const Template& t, GameObject* parent, Vec2 position, float rotation = 0.0f);
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    void Destroy(GameObject* obj) { if (obj) obj->Destroy(); }
    void DestroyImmediateAll();  // tears the whole scene down (OnDestroy included)
    // True while the scene is being torn down: nothing may make new objects then.
    bool tearingDown() const { return tearingDown_; }

    // The scene that is running: the one whose frame is being stepped, else the newest one alive;
    // null when there is none. Static singleton access reads its instances through it.
    static Scene* Current();

    // One registered component per type, as singletons need: the first live one wins and the
    // slot empties once its object is being destroyed; it all goes with the scene.
    Component* FindInstance(std::type_index type) const;
    // False (and nothing changes) when another live component already holds the slot.
    bool RegisterInstance(std::type_index type, Component& c);
    // Takes the slot whoever holds it: for a type with several objects of which the one in use is "the" one.
    void ReplaceInstance(std::type_index type, Component& c);

    // State of this scene that belongs to no object (an event log, say): made on first use,
    // kept until the scene itself is gone, so it outlives every object's OnDestroy.
    template <class T>
    T& Local() {
        auto& slot = locals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Lookups over live, active objects (exact names and tags).
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->isDestroying() && (includeInactive || o->activeInHierarchy()))
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->isDestroying() && (includeInactive || o->activeInHierarchy()))
                for (auto* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;

    // One frame of realDt seconds (headless hosts pass Time::kFixedDelta).
    void Frame(double realDt = Time::kFixedDelta);
    // Pause stops game time and sends OnPause to every component; real time goes on.
    void SetPaused(bool paused);
    // Runs fn at the start of every frame, before input, in the order added.
    void AddFrameStartHook(std::function<void()> fn) { frameStartHooks_.push_back(std::move(fn)); }
    // Runs fn at the end of every frame's work, before drawing, in the order added.
    void AddFrameEndHook(std::function<void()> fn) { frameEndHooks_.push_back(std::move(fn)); }
    // Asks the host to end the application after this frame.
    void RequestQuit() { quitRequested_ = true; }
    void CancelQuit() { quitRequested_ = false; }
    bool quitRequested() const { return quitRequested_; }

    // Shared services.
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return *physics_; }
    Tweens& tweens() { return *tweens_; }
    Random& random() { return random_; }
    Camera& camera() { return *camera_; }
    UISystem& ui() { return *ui_; }
    TemplateLibrary& templates() { return *templates_; }
    Color background{0.55f, 0.8f, 0.95f, 1.0f};
    void SetRenderBackend(RenderBackend* r) { render_ = r; }
    RenderBackend* renderBackend() const { return render_; }
    // Injected local clock and network state (hosts give the real ones, tests fixed ones).
    void SetClock(Clock* c) { clock_ = c; }
    Clock* clock() const { return clock_; }
    void SetNetwork(Network* n) { network_ = n; }
    Network* network() const { return network_; }
    // The stored key-value settings of the run; none in scenes that keep nothing.
    void SetSettings(Settings* s) { settings_ = s; }
    Settings* settings() const { return settings_; }
    void SetAudioBackend(AudioBackend* a) { audio_ = a; }
    AudioBackend* audioBackend() const { return audio_; }
    // The clips this scene's sound sources play, by name.
    SoundBank& sounds() { return *sounds_; }

    // Routines (used by GameObject::StartRoutine).
    RoutineHandle StartRoutine(GameObject& owner, Routine r);
    void StopRoutinesOf(const GameObject& owner);
    std::size_t routineCount() const { return routines_.size(); }

    // Called by GameObject.
    void RegisterComponent(Component& c);
    void CreateComponent(Component& c);
    void QueueDestroy(GameObject& o);
    unsigned NextPoseVersion() { return ++poseCounter_; }
    // Bumped whenever an object may have become active, inactive or destroyed, or a component enabled or
    // disabled, so a pass over the objects need not ask the whole hierarchy again for every component.
    void ActivityChanged() { ++activity_; }
    unsigned activity() const { return activity_; }

private:
    struct RunningRoutine {
        GameObject* owner;
        std::weak_ptr<GameObject> alive;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        bool running() const { return *state == RoutineState::Running; }
    };
    bool Resume(RunningRoutine& r);  // false when finished
    bool WaitOver(RoutineWait& w) const;
    void RunStarts();
    void RunFixedStep();
    void RunUpdates();
    template <class Fn>
    void ForEachLive(bool fixed, Fn fn);
    template <class Fn>
    void Visit(GameObject& o, bool fixed, Fn& fn);
    // The objects a pass visits: those active, not being destroyed and with a component that may do something
    // in the pass, by their place in objects_ (creation order). Made again when anything was switched on or
    // off, made or given a component, or a component turned out to do nothing; a big swarm's sounds and
    // sleeping effects, and the hidden screens' widgets, are then not walked at all.
    struct PassList {
        std::vector<std::size_t> entries;
        unsigned activity = ~0u, structure = ~0u;
        bool stale = true;
    };
    void MakePassList(PassList& list, bool fixed);
    void RunRoutines();
    void SweepStoppedRoutines();
    void RunDestruction();
    void Draw();
    void DestroyNow(GameObject& o);

    void BuildNode(const TemplateNode& node, GameObject* parent, std::vector<Component*>& made);

    // Declared first so it is destroyed last, after every object.
    std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
    std::unordered_map<std::type_index, std::weak_ptr<Component>> instances_;
    Time time_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    unsigned poseCounter_ = 0;
    unsigned activity_ = 0;
    unsigned structure_ = 0;  // bumped when an object is made or given a component
    PassList passes_[2];      // every frame, every fixed step
    int building_ = 0;  // > 0 while a template tree is being made; creation waits for the whole tree
    double fixedAccumulator_ = 0.0;
    Input input_;
    Random random_;
    std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
    std::vector<std::weak_ptr<Component>> pendingStart_;   // made since the last frame, not started yet
    std::vector<std::weak_ptr<Component>> waitingStart_;   // made, then found inactive before their start
    unsigned waitingCheckedAt_ = 0;                        // activity_ when waitingStart_ was last looked at
    std::vector<RunningRoutine> routines_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::function<void()>> frameStartHooks_;
    std::vector<std::function<void()>> frameEndHooks_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<SoundBank> sounds_;
    RenderBackend* render_ = nullptr;
    AudioBackend* audio_ = nullptr;
    Clock* clock_ = nullptr;
    Network* network_ = nullptr;
    Settings* settings_ = nullptr;
};

}  // namespace eng
