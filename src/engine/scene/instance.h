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
};

}  // namespace eng
