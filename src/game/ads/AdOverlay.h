#pragma once
#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "services/AdPresenter.h"

namespace eng {
class Scene;
class UIButton;
class UISlider;
class UIText;
}  // namespace eng

namespace game {

// The desktop face of a full-screen ad: an interstitial card whose close button appears after a few
// seconds, or a rewarded video with a progress bar whose early close asks whether to give up the reward.
// It runs on real time, over everything else, and takes every tap while it is up. Its widgets come from
// the screen's layout (AdOverlay.json); it finds them by name. The close button goes to the first of the
// layout's close spots with no game button beneath it, so a tap that finds it gone hits nothing.
class AdOverlay : public eng::Component, public svc::AdPresenter, public eng::UIOperations, public eng::UIWidgetUser {
public:
    // The overlay of the scene, hidden until an ad shows.
    static AdOverlay* Find(eng::Scene& scene);

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void Present(Session session) override;
    void OnUpdate() override;

    bool showing() const;
    bool confirmShowing() const;
    // The buttons, for the host's tests and anyone driving the overlay.
    void PressClose();
    void PressGiveUp();
    void PressKeepWatching();
    void PressLearnMore();

private:
    bool HasWidgets() const;  // bound with its layout; an overlay without one has none
    void PlaceClose();
    void Refresh();
    void Hide();
    Session session_;
    double elapsed_ = 0.0;
    bool rewardEarned_ = false;
    eng::GameObject* confirm_ = nullptr;
    eng::UIText* title_ = nullptr;
    eng::UIText* body_ = nullptr;
    eng::UIText* status_ = nullptr;
    eng::UISlider* progress_ = nullptr;
    eng::UIButton* close_ = nullptr;
    eng::GameObject* spots_ = nullptr;
};

}  // namespace game
