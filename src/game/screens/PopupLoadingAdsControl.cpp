/*
 * Fades a popup in around an ad and closes it either at once or, after a break ad, with a
 * thank-you text and a fade out. Init and ClosePopup share one running fade and the opened_ count,
 * which lets a slow close notice that the popup was opened again.
 */
#include "game/screens/PopupLoadingAdsControl.h"

#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace game {

void PopupLoadingAdsControl::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("popup", popup);
    t.Need("txtContent", txtContent);
}

bool PopupLoadingAdsControl::HasWidgets() const { return popup && txtContent; }

void PopupLoadingAdsControl::FadeTo(float alpha, float seconds, std::function<void()> done) {
    // Two fades running together would both write alpha, so the older one is stopped first.
    if (fade_) fade_->Kill();
    auto group = popup->ref<eng::UIFadeGroup>();
    fade_ = scene().tweens().Float(popup->alpha, alpha, seconds, [group](float a) {
        if (auto* g = group.get()) g->alpha = a;
    }, &gameObject());
    if (done) fade_->OnComplete(std::move(done));
}

void PopupLoadingAdsControl::Init(bool breakAds) {
    isBreakAds = breakAds;
    ++opened_;
    if (!HasWidgets()) return;
    popup->alpha = 0.0f;
    if (breakAds) txtContent->text = "AD BREAK";
    FadeTo(1.0f, kFadeInSeconds, nullptr);
}

eng::Routine PopupLoadingAdsControl::ClosePopup(bool breakAds) {
    isBreakAds = breakAds;
    eng::Ref<eng::GameObject> screen = gameObject().ref();
    auto self = ref<PopupLoadingAdsControl>();
    if (!HasWidgets()) {
        gameObject().SetActive(false);
        co_return;
    }
    if (!breakAds) {
        if (fade_) fade_->Kill();
        gameObject().SetActive(false);
        popup->alpha = 0.0f;
        co_return;
    }
    // Remembered before the wait: if Init runs meanwhile, the count differs and this close gives
    // up.
    int opening = opened_;
    txtContent->text = "THANK YOU";
    co_await eng::WaitSeconds(kThankYouSeconds);
    // The popup may be destroyed during the wait, so it is looked up again through the reference.
    PopupLoadingAdsControl* me = self.get();
    if (!me || me->opened_ != opening) co_return;
    me->FadeTo(0.0f, kFadeOutSeconds, [screen, self, opening] {
        auto* c = self.get();
        if (c && c->opened_ == opening)
            if (auto* o = screen.get()) o->SetActive(false);
    });
}

}  // namespace game
