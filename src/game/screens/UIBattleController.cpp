/*
 * Keeps the HUD over a running level in step with that level and turns its buttons into level, ad
 * and screen requests. Init refills the gauge and stars, then takes the label, background and
 * button set from the current mode's row; after that the level reports time, ink, lost stars and
 * the start of play. RePlay sets rePlay before Init reads it and SkipLV clears it, which decides
 * whether the hand and the hint button's pulse are on. Ad callbacks look the level up when the ad
 * ends instead of keeping a pointer to it.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/UIBattleController.h"


#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/platform/compat.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelController.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

namespace {

// The shortest text that reads back as the same number: 9 -> "9", 11.5 -> "11.5".
std::string SecondsText(float s) { return eng::ShortestText(s); }

}  // namespace

void UIBattleController::Load(const eng::FieldReader& f) {
    for (auto [key, field] : {std::pair{"bgGameplay", &bgGameplay}, {"bgQueenBee", &bgQueenBee}, {"bgLion", &bgLion}}) {
        *field = f.String(key, *field);
        // A missing image fails the load here, under its field's name, and not later when a mode
        // first uses that background.
        if (!eng::ImageExists(*field)) f.Fail(key, "no image file " + eng::ImagePath(*field));
    }
}

void UIBattleController::AddOperations(eng::UIOperationTable& table) {
    table["RePlay"] = [this] { RePlay(); };
    table["BackToHome"] = [this] { BackToHome(); };
    table["ShowHitnt"] = [this] { ShowHitnt(); };
    table["SkipLV"] = [this] { SkipLV(); };
    table["OpenSkins"] = [this] { OpenSkins(); };
}

void UIBattleController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("txtTimeToEndGame", txtTimeToEndGame);
    t.Need("sliderScore", sliderScore);
    t.Need("nameLV", nameLV);
    t.Need("btnSkin", btnSkin);
    t.Need("bgObj", bgObj);
    t.Need("btnHint", btnHintAnimator);
    // The order matters: HideStar takes an index into this list, and PlaceStarMarks pairs its
    // entries with fractions by position.
    t.NeedEach({"imgScore0", "imgScore1", "imgScore2"}, listImgScore);
    t.Need("groupBtnHint", groupBtnHint);
    t.Need("hand", hand);
}

void UIBattleController::OnCreate() {
    Instance.Register(*this);
    // The level's own budget is not used yet; Init places the marks again once it can ask the
    // level.
    PlaceStarMarks(StarBands::kDefaultBudget);
}

// Each star mark sits on the gauge where that star is lost in a level of this ink budget (the first, never
// lost, near the empty end), so the player watches the gauge fall past it as the line is drawn; the layout
// gives their look, the star bands their places.
void UIBattleController::PlaceStarMarks(float budget) {
    const float fractions[] = {0.12f, StarBands::GaugeWhereLost(StarBands::kTwoStarsLeft, budget),
                               StarBands::GaugeWhereLost(StarBands::kThreeStarsLeft, budget)};
    eng::GameObject* gauge = listImgScore.empty() ? nullptr : listImgScore[0]->gameObject().parent();
    auto* track = gauge ? gauge->GetComponent<eng::UIAnchor>() : nullptr;
    if (!track) return;
    for (std::size_t i = 0; i < listImgScore.size() && i < 3; ++i) {
        auto* mark = listImgScore[i]->gameObject().GetComponent<eng::UIAnchor>();
        if (!mark) continue;
        mark->pivot.x = 0.0f;
        // The fraction gives the mark's middle, the offset its left edge: on a track 400 wide, a
        // mark 40 wide at 0.12 gets 400 * 0.12 - 20 = 28.
        mark->offset.x = track->size.x * fractions[i] - mark->size.x * 0.5f;
    }
    // The offsets were changed above, so the layout is fitted again for the current screen size.
    eng::FitLayout(gameObject(), scene().camera().screenSize);
}

void UIBattleController::OnUpdate() {
    Managers(*this).ui.BackOnBaseScreen();
}

void UIBattleController::Init() {
    // Of the plain and the nightmare HUD, the one shown is the one the level talks to.
    Instance.Replace(*this);
    const SceneManagers& m = Managers(*this);
    m.ui.CloseUIHome();
    if (sliderScore) {
        sliderScore->maxValue = kGaugeMax;
        sliderScore->minValue = 0;
        sliderScore->value = kGaugeMax;
    }
    if (bgObj) bgObj->gameObject().SetActive(true);
    // HideStar may have switched some of these off during the last attempt.
    for (auto* star : listImgScore) star->gameObject().SetActive(true);
    const auto* played = LevelController::Instance.get();
    PlaceStarMarks(played ? played->maxLenghtLine : StarBands::kDefaultBudget);
    if (txtTimeToEndGame) txtTimeToEndGame->text = "10";
    const ModeRow* mode = ModeOf(m.record._playerData.typeLevelCurrent);
    // Without a mode row the gauge and stars are still reset, but the label, background and
    // buttons stay as they were.
    if (!mode) return;
    // A map file or a trial shows its own number; the record's current level is another.
    const int number = m.play.playingUnrecorded() ? m.play.levelFileNumber() : m.record._playerData.*mode->current;
    if (nameLV) nameLV->text = mode->label + std::to_string(number);
    if (bgObj) bgObj->image = this->*mode->background;
    // For a mode without HUD buttons, the hint group, hand, pulse and skin button are left
    // untouched.
    if (!mode->hudButtons) return;
    auto* level = LevelController::Instance.get();
    // A hint is offered when the level has one and does not already show it at the start.
    if (groupBtnHint) groupBtnHint->SetActive(level && level->hint && !level->showHintAtStart);
    if (eng::GameObject* h = hand.get()) h->SetActive(rePlay);
    if (btnHintAnimator) btnHintAnimator->SetEnabled(rePlay);
    if (btnSkin) btnSkin->gameObject().SetActive(true);
}

void UIBattleController::ClosePopup() {
    if (bgObj) bgObj->gameObject().SetActive(false);
    PopupBase::ClosePopup();
}

void UIBattleController::RePlay() {
    rePlay = true;
    // The level is built again; opening the HUD for it runs Init.
    // A map played from a file is built again from its file; a catalogue level from the catalogue.
    const SceneManagers& m = Managers(*this);
    // The trial is tested first, so onContinue is not called for one even when it is set.
    if (m.play.playingTrial()) m.play.SpawnTrialAgain();
    else if (m.ui.onContinue) m.ui.onContinue(false);
    else m.play.SpawnCurrentLV();
    TrackingClass::LevelEndTracking("lose", "retry");
    // Resets the HUD whichever way the level was rebuilt, and with rePlay already true.
    Init();
    // Nothing waits for this ad: the level is already rebuilt, and the callbacks just record the
    // outcome.
    StartRoutine(m.ads.ShowInterstitial(
        nullptr, [] { TrackingClass::AdsTracking("force_ads", "btn_refresh_lv", "fo", "succeed"); },
        [] { TrackingClass::AdsTracking("force_ads", "btn_refresh_lv", "fo", "fail"); }));
}

void UIBattleController::BackToHome() {
    const SceneManagers& m = Managers(*this);
    const ETypeLevel mode = m.record._playerData.typeLevelCurrent;
    if (ModeOf(mode)) m.play.LeaveLevelForList(mode);
}

void UIBattleController::ShowHitnt() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [self = ref<UIBattleController>()] {
            // By the time the ad ends the level or this HUD may be gone, so both are looked up
            // again and tested.
            if (auto* level = LevelController::Instance.get()) level->ShowHint();
            if (auto* hud = self.get(); hud && hud->groupBtnHint) hud->groupBtnHint->SetActive(false);
            TrackingClass::AdsTracking("ads_reward", "ingame", "re_hint", "succeed");
        },
        [] { TrackingClass::AdsTracking("ads_reward", "ingame", "re_hint", "fail"); }));
}

void UIBattleController::SkipLV() {
    // Cleared at the press, before the ad's outcome is known, so the next Init leaves the hand and
    // pulse off.
    rePlay = false;
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [] {
            if (auto* level = LevelController::Instance.get()) level->WinByAds();
            TrackingClass::AdsTracking("ads_reward", "ingame", "re_skip", "succeed");
        },
        [] { TrackingClass::AdsTracking("ads_reward", "ingame", "re_skip", "fail"); }));
}

void UIBattleController::OpenSkins() {
    Managers(*this).ui.ShowPopupSkins(true);
}

void UIBattleController::SetTime(float secondsLeft) {
    if (txtTimeToEndGame) txtTimeToEndGame->text = SecondsText(secondsLeft);
}

void UIBattleController::SpendInk(float ink) {
    if (sliderScore) sliderScore->value -= ink;
}

void UIBattleController::HideStar(int index) {
    if (index >= 0 && index < static_cast<int>(listImgScore.size()) && listImgScore[index])
        listImgScore[index]->gameObject().SetActive(false);
}

// The hint and skin buttons belong to the time before play starts; Init decides on them again for
// the next attempt.
void UIBattleController::OnPlayStarted() {
    if (eng::GameObject* g = groupBtnHint.get()) g->SetActive(false);
    if (btnSkin) btnSkin->gameObject().SetActive(false);
}

}  // namespace game
