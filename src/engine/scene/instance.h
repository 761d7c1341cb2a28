#pragma once
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace eng {

// A type's own name without its namespaces ("game::AudioManager" -> "AudioManager").
std::string ShortTypeName(const std::type_info& type);

// The one T of the running scene, for a static member that stands for "the" instance:
//   static inline eng::SceneInstance<AudioManager> Instance;   // and in OnCreate: Instance.Register(*this);
// It keeps nothing itself: the scene holds the slot, so it reads empty once the scene is gone,
// and the first live T to register keeps it.
template <class T>
class SceneInstance {
public:
    T* get() const {
        Scene* s = Scene::Current();
        return s ? static_cast<T*>(s->FindInstance(typeid(T))) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Ref<T>() const {
        T* t = get();
        return t ? t->template ref<T>() : Ref<T>();
    }
    // False when another live T already holds the slot (the first one wins).
    bool Register(T& c) const { return c.scene().RegisterInstance(typeid(T), c); }
    // Makes c the one T, whoever held the slot (the screen shown last, of two of a kind).
    void Replace(T& c) const { c.scene().ReplaceInstance(typeid(T), c); }
};

// A value each scene holds on its own, for a static member that stands for state shared by a few parts:
//   static inline eng::SceneValue<HookState, Hook> state;   // Hook::state = HookState::Up; reads it back
// Owner tells apart two such values of one type. With no scene running it reads T{} and writes go nowhere.
template <class T, class Owner>
class SceneValue {
public:
    T get() const {
        Scene* s = Scene::Current();
        return s ? s->Local<Slot>().value : T{};
    }
    operator T() const { return get(); }
    SceneValue& operator=(T v) {
        if (Scene* s = Scene::Current()) s->Local<Slot>().value = v;
        return *this;
    }
    SceneValue() = default;
    SceneValue(const SceneValue&) = delete;
    SceneValue& operator=(const SceneValue&) = delete;

private:
    struct Slot {
        T value{};
    };
};

}  // namespace eng
