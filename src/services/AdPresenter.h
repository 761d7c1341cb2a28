#pragma once
#include <functional>
#include <string>

#include "services/AdNetwork.h"

namespace svc {

// Puts a shown ad in front of the player and reports what the player did. The desktop game draws it;
// without one the network plays a viewer who watches every ad to the end.
class AdPresenter {
public:
    struct Session {
        AdKind kind = AdKind::Interstitial;
        double closeAfter = 3.0;        // interstitial: when the close button appears
        double rewardedSeconds = 15.0;  // rewarded: video length
        std::function<void()> onClicked;
        std::function<void()> onRewardEarned;  // rewarded, the video ran to its end
        std::function<void()> onClosed;
        std::string title;  // a heading of the ad's own; empty: the kind's
    };
    virtual ~AdPresenter() = default;
    virtual void Present(Session session) = 0;
};

}  // namespace svc
