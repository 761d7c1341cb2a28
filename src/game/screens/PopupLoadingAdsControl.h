#pragma once
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "engine/scene/tween.h"

namespace eng {
class UIFadeGroup;
class UIText;
}  // namespace eng

namespace game {

// The wait shown around an ad: "PopupAdsLoadding" before a rewarded video, "PopupBreakAds" before an
// interstitial and thanking the player after it. Both fade in; the break popup also fades out.
class PopupLoadingAdsControl : public eng::Component, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    static constexpr float kFadeInSeconds = 0.8f;
    static constexpr float kFadeOutSeconds = 1.0f;
    static constexpr double kThankYouSeconds = 1.0;

    eng::UIFadeGroup* popup = nullptr;  // the fade group of the whole popup
    eng::UIText* txtContent = nullptr;
    bool isBreakAds = false;

    void Init(bool isBreakAds);
    eng::Routine ClosePopup(bool isBreakAds);

private:
    bool HasWidgets() const;  // a stand-in without a layout has none
    void FadeTo(float alpha, float seconds, std::function<void()> done);
    eng::TweenRef fade_;
    int opened_ = 0;  // each Init counts, so a close that was overtaken by a new opening leaves it be
};

}  // namespace game
