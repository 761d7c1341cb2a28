#pragma once
#include "engine/scene/object.h"

namespace game {

// Base of the long-lived service objects: the first instance registers itself, a second one destroys
// its object when it is created.
//   class AdvertisementManager : public MonoSingleton<AdvertisementManager> { ... };
//   AdvertisementManager::Instance()->...
template <class T>
class MonoSingleton : public eng::Component {
public:
    static T* Instance() { return held().get(); }
    static T* Existing() { return held().get(); }

    // A derived type that extends it calls this first and stops when IsInstance() is false.
    void OnCreate() override {
        if (held() && held().get() != this) {
            gameObject().Destroy();
            return;
        }
        held() = ref<T>();
    }
    bool IsInstance() const { return held().get() == this; }

private:
    static eng::Ref<T>& held() {
        static eng::Ref<T> r;
        return r;
    }
};

}  // namespace game
