#include "game/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace game {

namespace {

// Above the HUD and every popup.
constexpr int kOrder = 1000;
constexpr eng::Vec2 kScreen{720, 1280};
constexpr eng::Vec2 kMid{360, 640};
const eng::Color kInk{0.16f, 0.12f, 0.28f, 1.0f};
const eng::Color kPaper{1.0f, 0.97f, 0.88f, 1.0f};

template <class T>
T* Widget(eng::GameObject* parent, const char* name, eng::Vec2 pos, eng::Vec2 size, int above) {
    T* w = parent->scene().CreateObject(name, parent)->AddComponent<T>();
    w->position = pos;
    w->size = size;
    w->sortingOrder = kOrder + above;
    return w;
}

eng::UIText* Text(eng::GameObject* parent, const char* name, eng::Vec2 pos, float fontSize, eng::Color color, int above) {
    auto* t = Widget<eng::UIText>(parent, name, pos, {620, fontSize * 1.6f}, above);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

}  // namespace

AdOverlay* AdOverlay::Create(eng::Scene& scene) {
    eng::GameObject* root = scene.CreateObject("AdOverlay");
    int ui = scene.physics().layers().Index("UI");
    root->layer = ui >= 0 ? ui : 0;
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->Build();
    root->SetActive(false);
    return overlay;
}

void AdOverlay::Build() {
    eng::GameObject* root = &gameObject();
    // The backdrop takes every tap: nothing under an ad can be drawn on or pressed.
    Widget<eng::UIImage>(root, "Backdrop", kMid, kScreen, 0)->color = {0.04f, 0.03f, 0.08f, 1.0f};
    Widget<eng::UIImage>(root, "CardFrame", kMid + eng::Vec2{0, -60}, {600, 700}, 1)->color = {0.98f, 0.62f, 0.2f, 1.0f};
    Widget<eng::UIImage>(root, "CardFace", kMid + eng::Vec2{0, -60}, {572, 672}, 2)->color = kPaper;
    Widget<eng::UIImage>(root, "Artwork", kMid + eng::Vec2{0, -150}, {420, 300}, 3)->color = {0.45f, 0.75f, 0.95f, 1.0f};
    auto* sun = Widget<eng::UIImage>(root, "ArtworkSun", kMid + eng::Vec2{120, -230}, {90, 90}, 4);
    sun->circle = true;
    sun->color = {1.0f, 0.85f, 0.25f, 1.0f};
    Widget<eng::UIImage>(root, "ArtworkHill", kMid + eng::Vec2{0, -50}, {420, 100}, 4)->color = {0.4f, 0.72f, 0.35f, 1.0f};
    Text(root, "txtSponsored", {120, 60}, 24, {0.8f, 0.8f, 0.85f, 1.0f}, 3)->text = "Ad";
    title_ = Text(root, "txtTitle", kMid + eng::Vec2{0, -360}, 44, kInk, 3);
    body_ = Text(root, "txtBody", kMid + eng::Vec2{0, 70}, 28, kInk, 3);
    status_ = Text(root, "txtStatus", kMid + eng::Vec2{0, 340}, 30, {1, 1, 1, 1}, 3);
    progress_ = Widget<eng::UISlider>(root, "sliderProgress", kMid + eng::Vec2{0, 400}, {560, 22}, 3);
    progress_->raycastTarget = false;
    progress_->background = {0.3f, 0.28f, 0.38f, 1.0f};
    progress_->fill = {0.98f, 0.62f, 0.2f, 1.0f};
    auto* learn = Widget<eng::UIButton>(root, "btnLearnMore", kMid + eng::Vec2{0, 180}, {300, 84}, 3);
    learn->label = "LEARN MORE";
    learn->color = {0.55f, 0.85f, 0.45f, 1.0f};
    learn->onClick = [this] { PressLearnMore(); };
    close_ = Widget<eng::UIButton>(root, "btnClose", {650, 70}, {84, 84}, 5);
    close_->label = "X";
    close_->fontSize = 40;
    close_->color = {0.92f, 0.92f, 0.95f, 1.0f};
    close_->onClick = [this] { PressClose(); };

    confirm_ = gameObject().scene().CreateObject("PanelGiveUp", root);
    Widget<eng::UIImage>(confirm_, "Shade", kMid, kScreen, 10)->color = {0, 0, 0, 0.6f};
    Widget<eng::UIImage>(confirm_, "Card", kMid, {560, 400}, 11)->color = kPaper;
    Text(confirm_, "txtAsk", kMid + eng::Vec2{0, -110}, 34, kInk, 12)->text = "Close the video?";
    Text(confirm_, "txtLose", kMid + eng::Vec2{0, -50}, 28, kInk, 12)->text = "You will lose your reward.";
    auto* keep = Widget<eng::UIButton>(confirm_, "btnKeepWatching", kMid + eng::Vec2{0, 40}, {360, 80}, 12);
    keep->label = "KEEP WATCHING";
    keep->color = {0.55f, 0.85f, 0.45f, 1.0f};
    keep->onClick = [this] { PressKeepWatching(); };
    auto* quit = Widget<eng::UIButton>(confirm_, "btnGiveUp", kMid + eng::Vec2{0, 135}, {360, 70}, 12);
    quit->label = "CLOSE VIDEO";
    quit->color = {0.85f, 0.85f, 0.88f, 1.0f};
    quit->onClick = [this] { PressGiveUp(); };
    confirm_->SetActive(false);
}

void AdOverlay::Present(Session session) {
    session_ = std::move(session);
    elapsed_ = 0.0;
    rewardEarned_ = false;
    bool rewarded = session_.kind == svc::AdKind::Rewarded;
    title_->text = rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";
    body_->text = rewarded ? "Watch to the end for your reward" : "Simulated ad, served locally";
    progress_->gameObject().SetActive(rewarded);
    progress_->minValue = 0.0f;
    progress_->maxValue = 1.0f;
    confirm_->SetActive(false);
    gameObject().SetActive(true);
    Refresh();
}

bool AdOverlay::showing() const { return gameObject().activeSelf(); }
bool AdOverlay::confirmShowing() const { return confirm_ && confirm_->activeSelf(); }

void AdOverlay::OnUpdate() {
    // The video stands still while the player is asked whether to give up.
    if (!confirmShowing()) elapsed_ += scene().time().realDeltaTime;
    if (session_.kind == svc::AdKind::Rewarded && !rewardEarned_ && elapsed_ >= session_.rewardedSeconds) {
        rewardEarned_ = true;
        if (session_.onRewardEarned) session_.onRewardEarned();
    }
    Refresh();
}

void AdOverlay::Refresh() {
    if (session_.kind == svc::AdKind::Rewarded) {
        double length = std::max(session_.rewardedSeconds, 0.001);
        progress_->value = static_cast<float>(std::min(elapsed_ / length, 1.0));
        int left = static_cast<int>(std::ceil(session_.rewardedSeconds - elapsed_));
        status_->text = rewardEarned_ ? "Reward earned!" : "Reward in " + std::to_string(std::max(left, 0)) + " s";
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
    if (!rewarded && elapsed_ < session_.closeAfter) return;
    Hide();
}

void AdOverlay::PressGiveUp() {
    if (confirmShowing()) Hide();
}

void AdOverlay::PressKeepWatching() { confirm_->SetActive(false); }

void AdOverlay::PressLearnMore() {
    if (showing() && session_.onClicked) session_.onClicked();
}

void AdOverlay::Hide() {
    confirm_->SetActive(false);
    gameObject().SetActive(false);
    auto closed = std::move(session_.onClosed);
    session_ = {};
    if (closed) closed();
}

}  // namespace game
