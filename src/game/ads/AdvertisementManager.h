#pragma once
#include <functional>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "game/MonoSingleton.h"

namespace game {

// The ad service as screens ask for it. No ad network is wired in yet: an interstitial request is
// counted and ends with the outcome set here (none by default, so no callback runs).
class AdvertisementManager : public MonoSingleton<AdvertisementManager> {
public:

    enum class Outcome { None, Shown, Failed };
    Outcome interstitialOutcome = Outcome::None;
    int interstitialRequests = 0;

    // Run as a timed routine by the screen asking; an absent action is skipped.
    eng::Routine ShowInterstitial(std::function<void()> OnClose, std::function<void()> SuccessEvent,
                                  std::function<void()> FailEvent);
};

}  // namespace game
