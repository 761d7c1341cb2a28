/*
 * Presents banners as scene widgets: a strip that is either folded or open, and a separate
 * rectangle. SetBanner sets what is visible and keeps the click callbacks, the named operations
 * pass on the player's taps, and the update folds an open strip when its time runs out.
 */
#include "game/ads/BannerOverlay.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace game {

BannerOverlay* BannerOverlay::Find(eng::Scene& scene) { return scene.FindObjectOfType<BannerOverlay>(true); }

void BannerOverlay::AddOperations(eng::UIOperationTable& table) {
    table["CollapseBanner"] = [this] { Collapse(); };
    table["ExpandBanner"] = [this] { Expand(); };
    table["ClickBanner"] = [this] { ClickStrip(); };
    table["ClickRectangle"] = [this] { ClickRectangle(); };
}

void BannerOverlay::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("Strip", strip_);
    t.Need("StripOpen", stripOpen_);
    t.Need("Rectangle", box_);
}

bool BannerOverlay::HasWidgets() const { return strip_ != nullptr; }

void BannerOverlay::SetBanner(svc::BannerSize size, bool visible, std::function<void()> onClicked) {
    if (!HasWidgets()) return;
    gameObject().SetActive(true);
    if (size == svc::BannerSize::MediumRectangle) {
        box_->SetActive(visible);
        boxClicked_ = std::move(onClicked);
        return;
    }
    // Worked out before anything changes. A repeated call for a strip already on screen only
    // replaces the click callback, so it neither reopens a folded strip nor restarts the timer.
    bool appearing = visible && !stripShown();
    stripClicked_ = std::move(onClicked);
    if (!visible) {
        strip_->SetActive(false);
        stripOpen_->SetActive(false);
        return;
    }
    if (!appearing) return;
    // A new banner opens tall first, as collapsible banners do; one that was only hidden for a while (under
    // the rectangle of a popup) comes back folded, so it never covers a level the player is about to draw on.
    if (shownBefore_) {
        strip_->SetActive(true);
    } else {
        Expand();
    }
    shownBefore_ = true;
}

bool BannerOverlay::stripShown() const { return strip_ && (strip_->activeSelf() || stripOpen_->activeSelf()); }
bool BannerOverlay::expanded() const { return stripOpen_ && stripOpen_->activeSelf(); }
bool BannerOverlay::rectangleShown() const { return box_ && box_->activeSelf(); }

void BannerOverlay::Expand() {
    if (!HasWidgets()) return;
    // The folded and open strips are separate objects, so one is switched off whenever the other
    // is switched on.
    strip_->SetActive(false);
    stripOpen_->SetActive(true);
    openFor_ = kExpandedSeconds;
}

void BannerOverlay::Collapse() {
    // The check for an open strip keeps a late collapse from bringing back a strip that was hidden
    // meanwhile.
    if (!HasWidgets() || !expanded()) return;
    stripOpen_->SetActive(false);
    strip_->SetActive(true);
}

void BannerOverlay::OnUpdate() {
    if (!expanded()) return;
    // Counted in real time, so the strip's time does not depend on the speed of game time.
    openFor_ -= scene().time().realDeltaTime;
    if (openFor_ <= 0.0) Collapse();
}

void BannerOverlay::ClickStrip() {
    if (stripClicked_) stripClicked_();
}

void BannerOverlay::ClickRectangle() {
    if (boxClicked_) boxClicked_();
}

}  // namespace game
