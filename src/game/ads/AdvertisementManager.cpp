#include "game/ads/AdvertisementManager.h"

namespace game {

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
