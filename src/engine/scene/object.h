#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/routine.h"

namespace eng {

class Scene;
class GameObject;
class Component;
struct Collision;
class Collider;
class FieldReader;

// A reference that reads as empty once its object (or component) has been destroyed. Reading it only asks
// whether the owner is gone (the scene and its objects live on one thread): no count is taken and given back
// at every look, which a swarm's many looks a frame would pay for.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> p) : ptr_(std::move(p)), raw_(ptr_.lock().get()) {}
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.weak()), raw_(o.get()) {}

    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

// Base of every behaviour and every engine part attached to an object.
// The hooks are called by the scene in the frame order written down in scene.h.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T = Component>
    Ref<T> ref() {
        return Ref<T>(std::weak_ptr<T>(std::static_pointer_cast<T>(shared_from_this())));
    }

    // A timed routine run by this component's object: write other->StartRoutine(other->CRWork()) to run
    // another component's routine on that component's object.
    RoutineHandle StartRoutine(Routine r);

    // Field values from a template file; throws DataError naming the field when one is mistyped.
    virtual void Load(const FieldReader&) {}

    virtual void OnCreate() {}                       // the object tree it belongs to has been made
    virtual void OnStart() {}                        // before its first frame
    // Every frame, and every fixed step before the physics step. A component that has neither is not visited
    // for them again: the base versions say so.
    virtual void OnUpdate() { idleUpdate_ = true; }
    virtual void OnFixedUpdate() { idleFixedUpdate_ = true; }
    virtual void OnContact(const Collision&) {}      // a solid contact began (after the step)
    virtual void OnTrigger(const Collision&) {}      // a sensor overlap began (after the step)
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool) {}                    // the game was paused or resumed
    // Active-state change of the owning object; engine parts (bodies) use it.
    virtual void OnHierarchyActiveChanged(bool) {}

    // What a component is, for the passes that look for one sort among all of them (drawing, the interface)
    // without asking the type of every component of every object every frame.
    enum Kind : std::uint8_t { kRenderer = 1, kUIElement = 2, kUIVeil = 4 };
    bool Is(Kind k) const { return (kinds_ & k) != 0; }

protected:
    void AddKind(Kind k) { kinds_ = static_cast<std::uint8_t>(kinds_ | k); }
    // The owning object or one of its ancestors was moved under another parent.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool idleUpdate_ = false, idleFixedUpdate_ = false;
    std::uint8_t kinds_ = 0;
};

// Position, z rotation (degrees, counter-clockwise) and scale relative to the parent.
struct Transform {
    Vec2 localPosition;
    float localRotation = 0.0f;
    Vec2 localScale{1.0f, 1.0f};
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    Ref<GameObject> ref() { return Ref<GameObject>(weak_from_this()); }

    // The fields layer, name and tag are declared below, after the data that every pass over the objects reads.

    // Activation: own flag and the effective one (all ancestors active too).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    // Destroyed at the end of the frame, children included.
    void Destroy();
    bool isDestroying() const { return destroying_; }

    // Transform tree.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* newParent, bool keepWorldPose = true);
    GameObject* FindChild(const std::string& childName) const;  // direct or deeper, exact name

    const Transform& local() const { return local_; }
    void SetLocalPosition(Vec2 p);
    void SetLocalRotation(float deg);
    void SetLocalScale(Vec2 s);
    Vec2 position() const;        // world
    float rotation() const;       // world, degrees
    Vec2 lossyScale() const;      // world
    void SetPosition(Vec2 world);
    void SetRotation(float worldDeg);
    Vec2 TransformPoint(Vec2 localPoint) const;        // local -> world
    Vec2 InverseTransformPoint(Vec2 worldPoint) const; // world -> local
    // Bumped on every pose change of this object or an ancestor; bodies use it to spot moves made by code.
    unsigned poseVersion() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void Attach(std::shared_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // A timed routine run by this object; it stops when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopAllRoutines();

private:
    friend class Scene;
    void NotifyActiveChanged(bool wasActive);
    void NotifyParentChanged();
    void MarkPoseChanged();

    // What every pass over the objects reads comes first and together, so that a pass over a big swarm
    // costs one trip to memory an object rather than three.
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    // Bit k: component k does nothing every frame / every fixed step (the first 32 components are tracked).
    std::uint32_t idleUpdates_ = 0, idleFixedUpdates_ = 0;
    unsigned poseVersion_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool destroyed_ = false;  // OnDestroy has run
    // activeInHierarchy() as last worked out, good while the scene's activity count is still `activeAt_`:
    // every pass asks it of every object, and a hidden screen's widgets sit several levels down.
    mutable bool activeKnown_ = false, active_ = false;
    mutable unsigned activeAt_ = 0;

public:
    int layer = 0;  // read by the physics step for every shape, so kept beside the rest

private:
    Scene* scene_;
    Transform local_;
    std::vector<GameObject*> children_;

public:
    std::string name;
    std::string tag;
};

}  // namespace eng
