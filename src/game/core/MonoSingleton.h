#pragma once
#include <typeinfo>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

// Base of the long-lived service objects that any part may reach, found or made on demand:
//   class AdvertisementManager : public MonoSingleton<AdvertisementManager> { ... };
//   AdvertisementManager::Instance()->RequestInterstitial();
// The first instance of the running scene wins; a second one destroys its whole object when it is
// created. The registration lives in the scene, so a new scene starts with none.
template <class T>
class MonoSingleton : public eng::Component {
public:
    // The registered T; else an active T already in the running scene; else a new object named
    // after the type carrying a fresh T. Null only when no scene is running or it is being torn down.
    static T* Instance() {
        eng::Scene* scene = eng::Scene::Current();
        if (!scene) return nullptr;
        if (T* held = instance()) return held;
        if (T* found = scene->FindObjectOfType<T>()) {
            scene->RegisterInstance(typeid(T), *found);
            return found;
        }
        if (scene->tearingDown()) return nullptr;
        scene->CreateObject(eng::ShortTypeName(typeid(T)))->template AddComponent<T>();
        return instance();
    }

    // The registered T, without making one (for teardown and optional paths).
    static T* Existing() { return instance(); }

    // The registration step. A derived type that extends it calls this first and stops when
    // IsInstance() is false: its object is on its way out.
    void OnCreate() override {
        if (!scene().RegisterInstance(typeid(T), *this)) gameObject().Destroy();
    }

    bool IsInstance() const { return instance() == this; }

private:
    static T* instance() {
        eng::Scene* scene = eng::Scene::Current();
        return scene ? static_cast<T*>(scene->FindInstance(typeid(T))) : nullptr;
    }
};

}  // namespace game
