#pragma once
#include <functional>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "services/MobileAds.h"

namespace game {

// The desktop face of the banners: the collapsible strip along the bottom, which opens tall when it first
// comes and folds to a strip (by its button or after a few seconds), and the medium rectangle.
// Its widgets come from BannerOverlay.json; a tap on a banner never reaches the game.
class BannerOverlay : public eng::Component, public svc::MobileAdsPresenter, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr double kExpandedSeconds = 5.0;

    static BannerOverlay* Find(eng::Scene& scene);

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void SetBanner(svc::BannerSize size, bool visible, std::function<void()> onClicked) override;
    void OnUpdate() override;

    bool stripShown() const;
    bool expanded() const;
    bool rectangleShown() const;
    void Collapse();
    void Expand();
    void ClickStrip();
    void ClickRectangle();

private:
    bool HasWidgets() const;  // bound with its layout; an overlay without one has none
    eng::GameObject* strip_ = nullptr;
    eng::GameObject* stripOpen_ = nullptr;
    eng::GameObject* box_ = nullptr;
    std::function<void()> stripClicked_, boxClicked_;
    double openFor_ = 0.0;
    bool shownBefore_ = false;  // only its first showing opens it tall
};

}  // namespace game
