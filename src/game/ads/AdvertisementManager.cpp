#include "game/ads/AdvertisementManager.h"

namespace game {

void AdvertisementManager::OnCreate() { Instance = ref<AdvertisementManager>(); }

void AdvertisementManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

eng::Routine AdvertisementManager::ShowInterstitial(std::function<void()> OnClose, std::function<void()> SuccessEvent,
                                                    std::function<void()> FailEvent) {
    ++interstitialRequests;
    Outcome outcome = interstitialOutcome;
    co_await eng::NextFrame();
    if (outcome == Outcome::Shown) {
        if (OnClose) OnClose();
        if (SuccessEvent) SuccessEvent();
    } else if (outcome == Outcome::Failed) {
        if (FailEvent) FailEvent();
    }
}

}  // namespace game
