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
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/SpawnCoinMove.h"
#include "game/screens/UIBattleController.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

namespace {

constexpr int kCoinsPerFlyingCoin = 2;
constexpr int kFirstRandomLevel = 20;
constexpr int kInvitationFrom = 10, kInvitationEvery = 7;
// The mode-unlock popup's offers: open the next nightmare level (from one), play one, play the bee-queen mode.
constexpr int kOfferNextNightmare = 3, kInviteNightmare = 4, kInviteQueen = 8;

PlayerDataManager* Pdm() { return PlayerDataManager::Instance.get(); }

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
    auto* pdm = Pdm();
    if (pdm && pdm->_playerData.coinCounts >= kBuyMarkerCoins) SetShown(iconBuy, true);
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
    if (auto* pdm = Pdm(); pdm && pdm->_playerData.tryNewSkin.isActive)
        if (auto* ui = UIManager::Instance.get()) ui->ShowPopupNewSkin();
    SetShown(mainContent, false);
    auto* pdm = Pdm();
    ETypeLevel mode = pdm ? pdm->_playerData.typeLevelCurrent : ETypeLevel::NORMAL;
    int look = mode == ETypeLevel::NORMAL ? 0 : mode == ETypeLevel::NIGHTMARE ? 1 : -1;
    if (look >= 0) {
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
    if (auto* audio = AudioManager::Instance.get()) audio->PlayWin1Sound();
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
    if (auto* audio = AudioManager::Instance.get()) audio->PlayWin2Sound();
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
    if (auto* audio = AudioManager::Instance.get()) audio->PlayCoinSound();
    AdvertisementManager* ads = AdvertisementManager::Instance();
    if (!ads) return;
    StartRoutine(ads->ShowRewardedVideo(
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
    auto* pdm = Pdm();
    if (!pdm) return;
    PlayerData& d = pdm->_playerData;
    auto allOwned = [](const std::optional<std::vector<DataSkin>>& list) {
        if (!list) return false;
        for (const auto& s : *list)
            if (!s.isUnlock) return false;
        return true;
    };
    auto done = [&](const char* message) {
        SetBar(100.0f);
        if (txtProrgessNewSkin) txtProrgessNewSkin->text = message;
    };
    if (allOwned(d.dataSkins) && allOwned(d.dataSkinLine)) return done("All skin is unlocked!");
    if (pdm->IsCompeleteAllLevel()) return done("You are complete all level!");
    if (d.tryNewSkin.isActive) pdm->ChangeDataTrySkin(false, ETypeSkin::CHARACTER, 1);
    int n = d.lvCompleteCounts;
    if (!d.nextSkinReward.isActive) GetRandomSkinReward();
    if (const DataSkin* owned = pdm->GetDataSkinByID(d.nextSkinReward.idSkin, d.nextSkinReward.typeSkin); owned && owned->isUnlock)
        GetRandomSkinReward();
    TryNewSkin reward = d.nextSkinReward;
    auto* db = SkinDatabaseController::Instance.get();
    if (reward.typeSkin == ETypeSkin::LINE) {
        if (iconNewSkin) {
            iconNewSkin->SetEnabled(true);
            const SkinDB* entry = db ? db->GetSkinsByID(reward.idSkin, ETypeSkin::LINE) : nullptr;
            if (entry) iconNewSkin->image = entry->iconSkin;
        }
        if (animCharacterControll && animCharacterControll->objAnim) animCharacterControll->objAnim->SetActive(false);
    } else {
        if (iconNewSkin) iconNewSkin->SetEnabled(false);
        if (animCharacterControll) {
            animCharacterControll->SetSkinDobboByID(reward.idSkin, true);
            if (eng::GameObject* a = animCharacterControll->objAnim.get()) {
                eng::Vec2 s = a->local().localScale;
                a->SetLocalScale({s.x * 1.5f, s.y * 1.5f});
            }
        }
    }
    int m = n % kLevelsPerRewardSkin;
    float from = (m - 1) / 5.0f * 100.0f, to = m / 5.0f * 100.0f;
    if (!isNewLevel) return SetBar(to);
    if (m == 0) {
        pdm->ChangeDataTrySkin(true, reward.typeSkin, reward.idSkin);
        pdm->ChangeDataNextSkin(false, reward.typeSkin, reward.idSkin);
        from = 80.0f;
        to = 100.0f;
    }
    SetBar(from);
    scene().tweens().Float(from, to, kBarSeconds, [this](float v) { SetBar(v); }, &gameObject())->SetDelay(kBarDelay);
}

void PopupWinController::GetRandomSkinReward() {
    auto* pdm = Pdm();
    auto* db = SkinDatabaseController::Instance.get();
    if (!pdm || !db) return;
    const PlayerData& d = pdm->_playerData;
    auto owned = [&](ETypeSkin kind, int id) {
        const DataSkin* s = pdm->GetDataSkinByID(id, kind);
        return s && s->isUnlock;
    };
    // When the trial skin is the only one left, it is taken rather than drawing for ever.
    bool otherLeft = false;
    for (ETypeSkin kind : {ETypeSkin::CHARACTER, ETypeSkin::LINE})
        for (int id : db->SkinIds(kind))
            if (!owned(kind, id) && !(kind == d.tryNewSkin.typeSkin && id == d.tryNewSkin.idSkin)) otherLeft = true;
    TryNewSkin candidate;
    for (;;) {
        candidate.isActive = true;
        candidate.typeSkin = scene().random().Range(0, 2) == 0 ? ETypeSkin::CHARACTER : ETypeSkin::LINE;
        int count = static_cast<int>(db->SkinIds(candidate.typeSkin).size());
        candidate.idSkin = scene().random().Range(1, count + 1);
        bool same = candidate.typeSkin == d.tryNewSkin.typeSkin && candidate.idSkin == d.tryNewSkin.idSkin;
        if (owned(candidate.typeSkin, candidate.idSkin)) continue;
        if (same && otherLeft) continue;
        break;
    }
    eng::log::Info("next reward skin: " + std::string(candidate.typeSkin == ETypeSkin::LINE ? "line " : "character ") +
                    std::to_string(candidate.idSkin));
    pdm->ChangeDataNextSkin(true, candidate.typeSkin, candidate.idSkin);
}

void PopupWinController::NextLV() {
    if (auto* hud = UIBattleController::Instance.get()) hud->rePlay = false;
    auto* ui = UIManager::Instance.get();
    // A trial goes on to the player's own current level, which it left as it was.
    if (auto* gpm = GamePlayManager::Instance.get(); gpm && gpm->playingTrial()) {
        if (auto* pdm = Pdm()) pdm->_playerData.typeLevelCurrent = ETypeLevel::NORMAL;
        gpm->SpawnCurrentLV();
        ClosePopup();
        return;
    }
    // A level played from a map file goes on to the next map beside it, leaving the catalogue alone.
    if (ui && ui->onContinue) {
        ClosePopup();
        ui->onContinue(true);
        return;
    }
    auto* pdm = Pdm();
    if (!pdm) return;
    switch (pdm->_playerData.typeLevelCurrent) {
        case ETypeLevel::NORMAL: NextLvNormal(); break;
        case ETypeLevel::NIGHTMARE: NextLvNightmare(); break;
        case ETypeLevel::BEEQUEEN: NextLvQueen(); break;
        case ETypeLevel::LION: NextLvLion(); break;
        case ETypeLevel::BONUS: break;
    }
    CheckRate();
}

void PopupWinController::NextLvNormal() {
    auto* pdm = Pdm();
    auto* gpm = GamePlayManager::Instance.get();
    if (!pdm || !gpm) return;
    PlayerData& d = pdm->_playerData;
    int count = gpm->levelDatabase ? gpm->levelDatabase->LevelCount(ETypeLevel::NORMAL) : 0;
    if (d.currentLV >= count) pdm->ChangeCompleteAllLV(true);
    int id = d.completeAllLV ? GetRandomLV() : d.currentLV + 1;
    pdm->ChangeCurrentLv(id);
    gpm->SpawnCurrentLV();
    ClosePopup();
    CheckShowPopupUnlockNewMode();
}

void PopupWinController::NextLvNightmare() {
    auto* pdm = Pdm();
    auto* gpm = GamePlayManager::Instance.get();
    auto* ui = UIManager::Instance.get();
    if (!pdm || !gpm || !ui) return;
    PlayerData& d = pdm->_playerData;
    int count = gpm->levelDatabase ? gpm->levelDatabase->LevelCount(ETypeLevel::NIGHTMARE) : 0;
    if (d.currentLVNM >= count) {
        ui->ShowUIHome();
        ui->ShowPopupSelectLVNM(true);
        ui->ShowUIBattleNM();
    } else if (pdm->GetScoreLevel(d.currentLVNM + 1, ETypeLevel::NIGHTMARE) < 0) {
        ui->ShowPopupNoNightmare(kOfferNextNightmare, true);
    } else {
        pdm->ChangeCurrentLv(d.currentLVNM + 1, ETypeLevel::NIGHTMARE);
        gpm->SpawnLV(d.currentLVNM, ETypeLevel::NIGHTMARE);
    }
    ClosePopup();
}

void PopupWinController::NextLvQueen() { NextInListMode(ETypeLevel::BEEQUEEN, &UIManager::ShowPopupSelectLVBeeQueen); }

void PopupWinController::NextLvLion() { NextInListMode(ETypeLevel::LION, &UIManager::ShowPopupSelectLVLion); }

void PopupWinController::NextInListMode(ETypeLevel mode, void (UIManager::*showList)(bool)) {
    auto* pdm = Pdm();
    auto* gpm = GamePlayManager::Instance.get();
    auto* ui = UIManager::Instance.get();
    if (!pdm || !gpm || !ui) return;
    const int current = *pdm->_playerData.CurrentLevelOf(mode);
    int count = gpm->levelDatabase ? gpm->levelDatabase->LevelCount(mode) : 0;
    if (current < count) {
        pdm->ChangeCurrentLv(current + 1, mode);
        gpm->SpawnCurrentLV();
    } else {
        gpm->DestroyLV();
        ui->CloseUIBattle();
        ui->ShowUIHome();
        (ui->*showList)(true);
    }
    ClosePopup();
}

int PopupWinController::GetRandomLV() {
    auto* gpm = GamePlayManager::Instance.get();
    int count = gpm && gpm->levelDatabase ? gpm->levelDatabase->LevelCount(ETypeLevel::NORMAL) : 1;
    int high = count - 1;
    // A catalogue too short for the draw from level 20 draws from its first level instead.
    int low = high >= kFirstRandomLevel + 1 ? kFirstRandomLevel : 1;
    int id = low;
    if (high > low) {
        do id = scene().random().Range(low, high + 1);
        while (id == idLv);
    } else if (high == low) {
        id = low;
    } else {
        id = 1;
    }
    idLv = id;
    eng::log::Info("GetRandomLV-" + std::to_string(id));
    return id;
}

void PopupWinController::CheckShowPopupUnlockNewMode() {
    auto* pdm = Pdm();
    auto* ui = UIManager::Instance.get();
    if (!pdm || !ui) return;
    PlayerData& d = pdm->_playerData;
    int n = d.lvCompleteCounts;
    if (d.coutdownShowSelectLVNM >= 1 && n >= kInvitationFrom) --d.coutdownShowSelectLVNM;
    if (n == RemoteConfig::numberLvToPlayQueenBee) ui->ShowPopupNoNightmare(kInviteQueen, false);
    if (d.coutdownShowSelectLVNM > 0) return;
    if (n < kInvitationFrom) return;
    d.coutdownShowSelectLVNM = kInvitationEvery;
    bool nightmare = n < 20 || ((n - kInvitationFrom) / kInvitationEvery) % 2 == 1;
    ui->ShowPopupNoNightmare(nightmare ? kInviteNightmare : kInviteQueen, false);
}

void PopupWinController::CheckRate() {
    auto* pdm = Pdm();
    auto* ui = UIManager::Instance.get();
    eng::Settings* prefs = Services().settings;
    if (!pdm || !ui || !prefs) return;
    const PlayerData& d = pdm->_playerData;
    if (d.rated) return;
    int first = prefs->GetInt("firstLVShowPopupRate", 0);
    if (d.lvCompleteCounts == first - 1) ui->ShowPopupRatting();
    if (d.lvCompleteCounts < first - 1) return;
    int left = prefs->GetInt("CountDownShowRate", 0) - 1;
    if (left > 0) {
        prefs->SetInt("CountDownShowRate", left);
        return;
    }
    ui->ShowPopupRatting();
    prefs->SetInt("CountDownShowRate", RemoteConfig::numberLevelToShowPopupRate + 1);
}

void PopupWinController::RePlay() {
    auto* ui = UIManager::Instance.get();
    if (auto* gpm = GamePlayManager::Instance.get(); gpm && gpm->playingTrial()) {
        gpm->SpawnTrialAgain();
        ClosePopup();
        return;
    }
    if (ui && ui->onContinue) {
        ClosePopup();
        ui->onContinue(false);
        return;
    }
    if (auto* gpm = GamePlayManager::Instance.get()) gpm->SpawnCurrentLV();
    ClosePopup();
}

void PopupWinController::BackToHome() {
    auto* ui = UIManager::Instance.get();
    // Until the home screen is in the game, leaving would show an empty screen: the popup stays.
    if (!ui || !ui->FindScreen("HomeUI")) {
        eng::log::Info("the home screen is not part of this build yet; the win popup stays");
        return;
    }
    ui->ShowUIHome();
    if (auto* gpm = GamePlayManager::Instance.get()) gpm->DestroyLV();
    ui->CloseUIBattle();
    ClosePopup();
}

void PopupWinController::OpenSkins() {
    if (auto* ui = UIManager::Instance.get()) ui->ShowPopupSkins(true);
}

void PopupWinController::ClosePopup() {
    SetShown(btnContinue, false);
    SetShown(fxWin, false);
    SetShown(mainContent, false);
    PopupBase::ClosePopup();
    AdvertisementManager* ads = AdvertisementManager::Instance();
    auto* ui = UIManager::Instance.get();
    if (!ads || !ui) return;
    // The popup is hidden now, so the request runs on the registry.
    ui->StartRoutine(ads->ShowInterstitial(
        nullptr, [] { TrackingClass::AdsTracking("force_ads", "popup_win", "fo", "succeed"); },
        [] { TrackingClass::AdsTracking("force_ads", "popup_win", "fo", "fail"); }));
}

}  // namespace game
