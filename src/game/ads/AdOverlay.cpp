/*
 * Shows one simulated full-screen ad at a time and reports back through the callbacks of its
 * session. Present stores the session, resets the clock and places the close button; OnUpdate then
 * advances the clock, grants the reward when it is due and refreshes the texts. The Press methods
 * are the player's choices, and closing goes through Hide, which ends the session and calls
 * onClosed. Rewarded and interstitial ads share the widgets but differ in when the close button
 * appears and what it does.
 */
#include "game/ads/AdOverlay.h"

#include <cmath>
#include <vector>
#include <string>

#include "engine/interface/ui.h"
#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace game {

AdOverlay* AdOverlay::Find(eng::Scene& scene) { return scene.FindObjectOfType<AdOverlay>(true); }

void AdOverlay::AddOperations(eng::UIOperationTable& table) {
    table["PressClose"] = [this] { PressClose(); };
    table["PressGiveUp"] = [this] { PressGiveUp(); };
    table["PressKeepWatching"] = [this] { PressKeepWatching(); };
    table["PressLearnMore"] = [this] { PressLearnMore(); };
}

void AdOverlay::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("txtTitle", title_);
    t.Need("txtBody", body_);
    t.Need("txtStatus", status_);
    t.Need("sliderProgress", progress_);
    t.Need("btnClose", close_);
    t.Need("PanelGiveUp", confirm_);
    t.Need("CloseSpots", spots_);
}

// The close button stands for the whole set: the other widgets are used without a check of their
// own once it is bound.
bool AdOverlay::HasWidgets() const { return close_ != nullptr; }

void AdOverlay::Present(Session session) {
    session_ = std::move(session);
    // Hide still calls onClosed, so whoever asked for the ad is answered; no reward is granted on
    // this path.
    if (!HasWidgets()) {
        // Nothing to show the ad on: the player is taken to have closed it at once.
        Hide();
        return;
    }
    elapsed_ = 0.0;
    rewardEarned_ = false;
    bool rewarded = session_.kind == svc::AdKind::Rewarded;
    title_->text = !session_.title.empty() ? session_.title : rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";
    body_->text = rewarded ? "Watch to the end for your reward" : "Simulated ad, served locally";
    progress_->gameObject().SetActive(rewarded);
    progress_->minValue = 0.0f;
    progress_->maxValue = 1.0f;
    confirm_->SetActive(false);
    gameObject().SetActive(true);
    PlaceClose();
    Refresh();
}

namespace {

// Two boxes overlap when their centres are closer than half their summed sizes on both axes.
// Widths of 100 and 60 give a reach of 80, so centres 79 apart overlap and 80 apart merely touch,
// which does not count.
bool Overlaps(const eng::UIElement& a, eng::Vec2 center, eng::Vec2 size) {
    eng::Vec2 d = a.ScreenCenter() - center;
    eng::Vec2 reach = (a.ScreenSize() + size) * 0.5f;
    return std::abs(d.x) < reach.x && std::abs(d.y) < reach.y;
}

// Climbs the parents from the object itself, so the root counts as inside. PlaceClose uses it to
// leave the overlay's own buttons out of the obstacles.
bool Inside(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

// The first spot of the layout that lies over no button of the game; the first spot when all do.
void AdOverlay::PlaceClose() {
    if (!spots_ || spots_->children().empty()) return;
    eng::Vec2 size = close_->ScreenSize() + eng::Vec2{24.0f, 24.0f};  // a finger's slack around the button
    std::vector<eng::UIButton*> buttons;
    for (eng::UIButton* b : scene().FindObjectsOfType<eng::UIButton>())
        if (b->isActiveAndEnabled() && b->interactable && !Inside(b->gameObject(), gameObject())) buttons.push_back(b);
    eng::UIAnchor* chosen = nullptr;
    for (eng::GameObject* spot : spots_->children()) {
        auto* rect = spot->GetComponent<eng::UIAnchor>();
        if (!rect) continue;
        // Remembers the first usable spot as the fallback; a clear spot found later replaces it
        // and ends the search.
        if (!chosen) chosen = rect;
        bool clear = true;
        for (eng::UIButton* b : buttons) clear = clear && !Overlaps(*b, rect->topLeft + rect->rectSize * 0.5f, size);
        if (clear) {
            chosen = rect;
            break;
        }
    }
    auto* anchor = close_->gameObject().GetComponent<eng::UIAnchor>();
    if (!chosen || !anchor) return;
    // The button takes the spot's anchoring, so a later fitting to another screen keeps it there, and stands
    // where the spot stands now: its object at the spot's middle, the widget on its object as every widget is.
    anchor->pivot = chosen->pivot;
    anchor->offset = chosen->offset;
    anchor->size = chosen->rectSize;
    anchor->topLeft = chosen->topLeft;
    anchor->rectSize = chosen->rectSize;
    close_->gameObject().SetPosition(chosen->topLeft + chosen->rectSize * 0.5f);
    close_->position = {};
    close_->size = chosen->rectSize;
}

bool AdOverlay::showing() const { return gameObject().activeSelf(); }
bool AdOverlay::confirmShowing() const { return confirm_ && confirm_->activeSelf(); }

void AdOverlay::OnUpdate() {
    if (!close_) return;
    // The video stands still while the player is asked whether to give up.
    if (!confirmShowing()) elapsed_ += scene().time().realDeltaTime;
    if (session_.kind == svc::AdKind::Rewarded && !rewardEarned_ && elapsed_ >= session_.rewardedSeconds) {
        // Set before the callback runs, so the reward is granted once per session even though the
        // time condition stays true on later frames.
        rewardEarned_ = true;
        if (session_.onRewardEarned) session_.onRewardEarned();
    }
    Refresh();
}

void AdOverlay::Refresh() {
    if (session_.kind == svc::AdKind::Rewarded) {
        // The floor keeps the division below valid when the session asks for zero seconds.
        double length = std::max(session_.rewardedSeconds, 0.001);
        progress_->value = static_cast<float>(std::min(elapsed_ / length, 1.0));
        // Rounds up so the countdown reaches 0 just when the time is over: 15 seconds with 4.2
        // elapsed leaves 10.8 and shows 11.
        int left = static_cast<int>(std::ceil(session_.rewardedSeconds - elapsed_));
        status_->text = rewardEarned_ ? "Reward earned!" : "Reward in " + std::to_string(std::max(left, 0)) + " s";
        // A rewarded ad can be closed at any moment, because PressClose asks for confirmation
        // while the reward is still unearned.
        close_->gameObject().SetActive(true);
        return;
    }
    int left = static_cast<int>(std::ceil(session_.closeAfter - elapsed_));
    bool canClose = elapsed_ >= session_.closeAfter;
    close_->gameObject().SetActive(canClose);
    status_->text = canClose ? "" : "You can close this ad in " + std::to_string(left) + " s";
}

void AdOverlay::PressClose() {
    if (!showing()) return;
    bool rewarded = session_.kind == svc::AdKind::Rewarded;
    if (rewarded && !rewardEarned_) {
        confirm_->SetActive(true);
        return;
    }
    // Checks the time again because this method is public and can be called while the button is
    // still hidden.
    if (!rewarded && elapsed_ < session_.closeAfter) return;
    Hide();
}

void AdOverlay::PressGiveUp() {
    if (confirmShowing()) Hide();
}

// Hiding the question is enough to resume: OnUpdate lets the clock run again on the next frame.
void AdOverlay::PressKeepWatching() {
    if (confirm_) confirm_->SetActive(false);
}

void AdOverlay::PressLearnMore() {
    if (showing() && session_.onClicked) session_.onClicked();
}

void AdOverlay::Hide() {
    if (confirm_) confirm_->SetActive(false);
    gameObject().SetActive(false);
    // The callback is taken out and the session cleared before it is called. It may therefore
    // present another ad at once, whose new session would otherwise be wiped by the reset.
    auto closed = std::move(session_.onClosed);
    session_ = {};
    if (closed) closed();
}

}  // namespace game
