#pragma once
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace game {

// The wait shown around an ad ("loading" or "break" form). Its content comes later; closing takes
// one frame, run as a routine by whoever closes it.
class PopupLoadingAdsControl : public eng::Component {
public:
    bool isBreakAds = false;
    void Init(bool breakAds) { isBreakAds = breakAds; }
    eng::Routine ClosePopup(bool breakAds) {
        eng::Ref<eng::GameObject> screen = gameObject().ref();
        isBreakAds = breakAds;
        co_await eng::NextFrame();
        if (auto* o = screen.get()) o->SetActive(false);
    }
};

}  // namespace game
