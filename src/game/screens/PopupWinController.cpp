#include "game/screens/PopupWinController.h"

#include <cmath>
#include <string>

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/online/RemoteConfig.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/DobboAnimController.h"
#include "game/level/LevelController.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/Progression.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/UIManager.h"
#include "game/screens/SceneManagers.h"
#include "game/screens/SpawnCoinMove.h"
#include "game/screens/UIBattleController.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

namespace {

constexpr int kCoinsPerFlyingCoin = 2;

int CoinPerStar() {
    auto* level = LevelController::Instance.get();
    return level ? level->coinTakePerScore : 10;
}

std::string Percent(float v) { return std::to_string(static_cast<int>(v)) + "%"; }

}  // namespace

void PopupWinController::AddOperations(eng::UIOperationTable& table) {
    table["NextLV"] = [this] { ClickSound(); NextLV(); };
    table["RePlay"] = [this] { ClickSound(); RePlay(); };
    table["BackToHome"] = [this] { ClickSound(); BackToHome(); };
    table["UppercoinByAds"] = [this] { UppercoinByAds(); };
    table["OpenSkins"] = [this] { ClickSound(); OpenSkins(); };
}

void PopupWinController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.NeedEach({"imgScore0", "imgScore1", "imgScore2"}, listImgScore);
    t.Need("txtCoin", txtCoin);
    t.Need("txtUpper", txtUpper);
    t.Need("txtProrgessNewSkin", txtProrgessNewSkin);
    t.Need("sliderNewSkin", sliderNewSkin);
    t.Need("bannerObj", bannerObj);
    t.Need("lightImg", lightImg);
    t.Need("iconNewSkin", iconNewSkin);
    t.Need("btnContinue", btnContinue);
    t.Need("btnUpperCoin", btnUpperCoin);
    t.Need("mainContent", mainContent);
    t.Need("fxWin", fxWin);
    t.Need("lightNewSkin", lightNewSkin);
    t.Need("showFirst", showFirst);
    t.Need("showSeccond", showSeccond);
    t.Need("iconBuy", iconBuy);
    t.Need("animCharacterControll", animStand_);
}

void PopupWinController::WidgetsBound() {
    eng::GameObject& s = gameObject();
    spawnCoinMove = s.GetComponent<SpawnCoinMove>();
    if (!spawnCoinMove) eng::log::Error(s.name + ": no SpawnCoinMove for the coin reward");
    // The dog that shows a character reward skin stands on its marker widget.
    if (animStand_) {
        animCharacterControll = animStand_->GetComponent<DobboAnimController>();
        if (!animCharacterControll) animCharacterControll = animStand_->AddComponent<DobboAnimController>();
    }
}

void PopupWinController::OnStart() {
    if (Managers(*this).record._playerData.coinCounts >= kBuyMarkerCoins) SetShown(iconBuy, true);
}

void PopupWinController::OnUpdate() {
    if (lightImg) lightImg->gameObject().SetLocalRotation(lightImg->gameObject().local().localRotation + kLightDegreesPerFrame);
    if (eng::GameObject* l = lightNewSkin.get()) l->SetLocalRotation(l->local().localRotation + kLightDegreesPerFrame);
}

void PopupWinController::Init(bool useADs, bool newLevel) {
    isNewLevel = newLevel;
    upper = UpperCoinRandom();
    ChangePopup(useADs);
    // The level just won was played in a lent skin: the offer to keep it comes before the trial ends.
    const SceneManagers& m = Managers(*this);
    if (m.record._playerData.tryNewSkin.isActive) m.ui.ShowPopupNewSkin();
    SetShown(mainContent, false);
    const ModeRow* mode = ModeOf(m.record._playerData.typeLevelCurrent);
    if (int look = mode ? mode->winLook : -1; look >= 0) {
        if (bannerObj && look < static_cast<int>(bannerSprites.size())) bannerObj->image = bannerSprites[look];
        if (lightImg && look < static_cast<int>(lightSprites.size())) lightImg->image = lightSprites[look];
    }
    for (auto* half : {showFirst.get(), showSeccond.get()})
        if (half) {
            half->SetActive(false);
            half->SetLocalScale({0.0f, 0.0f});
        }
}

void PopupWinController::ChangePopup(bool useADs) {
    if (eng::GameObject* fx = fxWin.get()) {
        // The confetti bursts open from the middle.
        fx->SetActive(true);
        fx->SetLocalScale({0.2f, 0.2f});
        scene().tweens().KillAll(*fx);
        scene().tweens().Scale(*fx, {1.0f, 1.0f}, 0.7f)->SetEase(eng::EaseType::OutBack);
    }
    Managers(*this).audio.PlayWin1Sound();
    StartRoutine(CRReveal());
    auto* level = LevelController::Instance.get();
    score = useADs ? 3 : (level ? level->score : 3);
    coin = score * CoinPerStar();
    if (txtCoin) txtCoin->text = "x" + std::to_string(coin);
    if (txtUpper) txtUpper->text = "CLAIM x" + std::to_string(upper + 1);
    SetShown(btnUpperCoin, true);
    if (score >= 1 && score <= 3) ShowStars(score);
}

void PopupWinController::ShowStars(int stars) {
    for (int i = 0; i < static_cast<int>(listImgScore.size()); ++i) listImgScore[i]->image = i < stars ? imgStar : imgStarNull;
}

eng::Routine PopupWinController::CRReveal() {
    co_await eng::WaitSeconds(kRevealWait);
    Managers(*this).audio.PlayWin2Sound();
    SetShown(mainContent, true);
    eng::GameObject* first = showFirst.get();
    if (!first) co_return;
    first->SetActive(true);
    // Each star pops in after the one before it.
    for (int i = 0; i < static_cast<int>(listImgScore.size()); ++i) {
        eng::GameObject& star = listImgScore[i]->gameObject();
        star.SetLocalScale({0.0f, 0.0f});
        scene().tweens().Scale(star, {1.0f, 1.0f}, 0.35f)->SetDelay(0.15f * static_cast<float>(i)).SetEase(eng::EaseType::OutBack);
    }
    scene().tweens().Scale(*first, {1.0f, 1.0f}, kRevealStep)->OnComplete([this] {
        eng::GameObject* second = showSeccond.get();
        if (!second) return;
        second->SetActive(true);
        scene().tweens().Scale(*second, {1.0f, 1.0f}, kRevealStep)->OnComplete([this] {
            StartRoutine(CRShowContinue());
            PayCoins(kCoinsPerFlyingCoin);
            ShowUnlockSkin();
        });
    });
}

eng::Routine PopupWinController::CRShowContinue() {
    SetShown(btnContinue, false);
    co_await eng::WaitSeconds(kContinueWait);
    SetShown(btnContinue, true);
}

void PopupWinController::PayCoins(int coinValue) {
    if (!spawnCoinMove) return;
    spawnCoinMove->SpawnCoinObj(coin / 2);
    spawnCoinMove->StartRoutine(spawnCoinMove->CRWaitToCoinMove(0.0f, coinValue));
}

int PopupWinController::UpperCoinRandom() {
    float sum = 0.0f;
    for (int w : weitghRandom) sum += static_cast<float>(w);
    float v = scene().random().Range(0.0f, 1.0f);
    float running = 0.0f;
    for (std::size_t i = 0; i < weitghRandom.size(); ++i) {
        running += static_cast<float>(weitghRandom[i]);
        if (running >= sum * v) return static_cast<int>(i) + 1;
    }
    return 1;
}

void PopupWinController::UppercoinByAds() {
    const SceneManagers& m = Managers(*this);
    m.audio.PlayCoinSound();
    StartRoutine(m.ads.ShowRewardedVideo(
        [this] {
            SetShown(btnUpperCoin, false);
            PayCoins(kCoinsPerFlyingCoin * upper);
            if (txtCoin) txtCoin->text = "x" + std::to_string(CoinPerStar() * score * (upper + 1));
            TrackingClass::AdsTracking("ads_reward", "popup_win", "re_upper_coin", "succeed");
            StartRoutine(CRShowContinue());
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_win", "re_upper_coin", "fail"); }));
}

void PopupWinController::SetBar(float percent) {
    if (sliderNewSkin) {
        sliderNewSkin->minValue = 0.0f;
        sliderNewSkin->maxValue = 100.0f;
        sliderNewSkin->value = percent;
    }
    if (txtProrgessNewSkin) txtProrgessNewSkin->text = Percent(percent);
}

void PopupWinController::ShowUnlockSkin() {
    const SceneManagers& m = Managers(*this);
    PlayerDataManager& pdm = m.record;
    const RewardBar bar = RewardAfterWin(pdm._playerData, isNewLevel, m.skins, scene().random());
    if (bar.finished) {
        SetBar(100.0f);
        if (txtProrgessNewSkin) txtProrgessNewSkin->text = bar.finished;
        return;
    }
    if (bar.endTrial) pdm.ChangeDataTrySkin(false, ETypeSkin::CHARACTER, 1);
    if (bar.drawn) StoreReward(*bar.drawn);
    ShowReward(bar.reward, m.skins);
    if (!bar.animate) return SetBar(bar.to);
    if (bar.lend) {
        pdm.ChangeDataTrySkin(true, bar.reward.typeSkin, bar.reward.idSkin);
        pdm.ChangeDataNextSkin(false, bar.reward.typeSkin, bar.reward.idSkin);
    }
    SetBar(bar.from);
    scene().tweens().Float(bar.from, bar.to, kBarSeconds, [this](float v) { SetBar(v); }, &gameObject())->SetDelay(kBarDelay);
}

// A line skin shows its icon; a character skin stands as the dog in it.
void PopupWinController::ShowReward(const TryNewSkin& reward, const SkinDatabaseController& db) {
    if (reward.typeSkin == ETypeSkin::LINE) {
        if (iconNewSkin) {
            iconNewSkin->SetEnabled(true);
            if (const SkinDB* entry = db.GetSkinsByID(reward.idSkin, ETypeSkin::LINE)) iconNewSkin->image = entry->iconSkin;
        }
        if (animCharacterControll && animCharacterControll->objAnim) animCharacterControll->objAnim->SetActive(false);
        return;
    }
    if (iconNewSkin) iconNewSkin->SetEnabled(false);
    if (!animCharacterControll) return;
    animCharacterControll->SetSkinDobboByID(reward.idSkin, true);
    if (eng::GameObject* a = animCharacterControll->objAnim.get()) {
        eng::Vec2 s = a->local().localScale;
        a->SetLocalScale({s.x * 1.5f, s.y * 1.5f});
    }
}

void PopupWinController::StoreReward(const TryNewSkin& reward) {
    eng::log::Info("next reward skin: " + std::string(reward.typeSkin == ETypeSkin::LINE ? "line " : "character ") +
                   std::to_string(reward.idSkin));
    Managers(*this).record.ChangeDataNextSkin(true, reward.typeSkin, reward.idSkin);
}

void PopupWinController::GetRandomSkinReward() {
    const SceneManagers& m = Managers(*this);
    const PlayerData& d = m.record._playerData;
    StoreReward(DrawRewardSkin(d, d.tryNewSkin, m.skins, scene().random()));
}

void PopupWinController::NextLV() {
    if (auto* hud = UIBattleController::Instance.get()) hud->rePlay = false;
    const SceneManagers& m = Managers(*this);
    // A trial goes on to the player's own current level, which it left as it was.
    if (m.play.playingTrial()) {
        m.record.ChangeTypeLevelCurrent(ETypeLevel::NORMAL);
        m.play.SpawnCurrentLV();
        ClosePopup();
        return;
    }
    // A level played from a map file goes on to the next map beside it, leaving the catalogue alone.
    if (m.ui.onContinue) {
        ClosePopup();
        m.ui.onContinue(true);
        return;
    }
    if (!m.play.levelDatabase) return;
    const NextLevel next = NextAfterWin(m.record._playerData, *m.play.levelDatabase, scene().random(), idLv);
    m.play.GoOnAfterWin(next);
    if (next.way != NextLevel::Way::Nothing) ClosePopup();
    if (next.mode == ETypeLevel::NORMAL) CheckShowPopupUnlockNewMode();
    CheckRate();
}

int PopupWinController::GetRandomLV() {
    const GamePlayManager& play = Managers(*this).play;
    const int count = play.levelDatabase ? play.levelDatabase->LevelCount(ETypeLevel::NORMAL) : 1;
    return idLv = RandomNormalLevel(count, idLv, scene().random());
}

void PopupWinController::CheckShowPopupUnlockNewMode() {
    PlayerDataManager& pdm = Managers(*this).record;
    const Invitations invited = InvitationsAfterNormalWin(pdm._playerData, RemoteConfig::numberLvToPlayQueenBee);
    pdm.ChangeInvitationCountdown(invited.countdown);
    for (ModeNotice notice : invited.notices) ShowModeNotice(notice);
}

void PopupWinController::CheckRate() {
    const SceneManagers& m = Managers(*this);
    eng::Settings* prefs = Services().settings;  // a run without settings storage asks for no rating
    if (!prefs) return;
    const RatingPrompt prompt = RatingAtNext(m.record._playerData, prefs->GetInt(kRateFirstLevelKey, 0),
                                             prefs->GetInt(kRateCountdownKey, 0), RemoteConfig::numberLevelToShowPopupRate);
    for (int i = 0; i < prompt.asks; ++i) m.ui.ShowPopupRatting();
    if (prompt.countdown) prefs->SetInt(kRateCountdownKey, *prompt.countdown);
}

void PopupWinController::RePlay() {
    const SceneManagers& m = Managers(*this);
    if (m.play.playingTrial()) {
        m.play.SpawnTrialAgain();
        ClosePopup();
        return;
    }
    if (m.ui.onContinue) {
        ClosePopup();
        m.ui.onContinue(false);
        return;
    }
    m.play.SpawnCurrentLV();
    ClosePopup();
}

void PopupWinController::BackToHome() {
    const SceneManagers& m = Managers(*this);
    // Until the home screen is in the game, leaving would show an empty screen: the popup stays.
    if (!m.ui.FindScreen("HomeUI")) {
        eng::log::Info("the home screen is not part of this build yet; the win popup stays");
        return;
    }
    m.play.LeaveLevelForList(ETypeLevel::NORMAL);
    ClosePopup();
}

void PopupWinController::OpenSkins() {
    Managers(*this).ui.ShowPopupSkins(true);
}

void PopupWinController::ClosePopup() {
    SetShown(btnContinue, false);
    SetShown(fxWin, false);
    SetShown(mainContent, false);
    PopupBase::ClosePopup();
    // The popup is hidden now, so the request runs on the registry.
    const SceneManagers& m = Managers(*this);
    m.ui.StartRoutine(m.ads.ShowInterstitial(
        nullptr, [] { TrackingClass::AdsTracking("force_ads", "popup_win", "fo", "succeed"); },
        [] { TrackingClass::AdsTracking("force_ads", "popup_win", "fo", "fail"); }));
}

}  // namespace game
