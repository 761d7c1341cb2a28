/*
 * Offers the skin on trial for keeps in return for a rewarded video. Init copies the trial's kind
 * and id into the popup and shows either a line icon or the dog wearing the skin, while the close
 * button is held back for a moment. A paid claim unlocks the copied skin and then closes. Both
 * ways out go through ClosePopup, which ends a trial that is still active.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/PopupNewSkinController.h"

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/DobboAnimController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void PopupNewSkinController::AddOperations(eng::UIOperationTable& table) {
    table["ClaimSkin"] = [this] { ClickSound(); ClaimSkin(); };
    table["CloseNewSkin"] = [this] { ClickSound(); ClosePopup(); };
}

void PopupNewSkinController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("btnClaim", btnClaim);
    t.Need("light", light);
    t.Need("btnClose", btnClose);
    t.Need("iconNewSkin", iconNewSkin);
    t.Need("animCharacterControll", animStand_);
}

// Reuses the animation component already on the stand and adds one only if it is missing, so
// binding again doesn't stack a second.
void PopupNewSkinController::WidgetsBound() {
    if (animStand_) {
        animCharacterControll = animStand_->GetComponent<DobboAnimController>();
        if (!animCharacterControll) animCharacterControll = animStand_->AddComponent<DobboAnimController>();
    }
}

void PopupNewSkinController::OnUpdate() {
    // The step is per update, not per second: 0.3 degrees at 60 updates a second makes 18 degrees
    // a second.
    if (eng::GameObject* l = light.get()) l->SetLocalRotation(l->local().localRotation + kLightDegreesPerFrame);
}

void PopupNewSkinController::Init() {
    const SceneManagers& m = Managers(*this);
    const TryNewSkin t = m.record._playerData.tryNewSkin;
    // ClaimSkin unlocks from these copies, so a later change to the trial record can't alter what
    // the video pays for.
    offeredKind_ = t.typeSkin;
    offeredId_ = t.idSkin;
    // A line skin has only an icon, so the dog is hidden; an id without a catalogue entry keeps
    // the icon's previous image.
    if (t.typeSkin == ETypeSkin::LINE) {
        if (iconNewSkin) {
            iconNewSkin->SetEnabled(true);
            if (const SkinDB* entry = m.skins.GetSkinsByID(t.idSkin, ETypeSkin::LINE)) iconNewSkin->image = entry->iconSkin;
        }
        if (animCharacterControll && animCharacterControll->objAnim) animCharacterControll->objAnim->SetActive(false);
    } else {
        if (iconNewSkin) iconNewSkin->SetEnabled(false);
        if (animCharacterControll) {
            animCharacterControll->SetSkinDobboByID(t.idSkin, true);
            if (eng::GameObject* a = animCharacterControll->objAnim.get()) {
                eng::Vec2 s = a->local().localScale;
                a->SetLocalScale({s.x * 0.8f, s.y * 0.8f});
            }
        }
    }
    StartRoutine(CRShowClose());
}

eng::Routine PopupNewSkinController::CRShowClose() {
    if (btnClose) btnClose->SetActive(false);
    co_await eng::WaitSeconds(kCloseWait);
    if (btnClose) btnClose->SetActive(true);
}

void PopupNewSkinController::ClaimSkin() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [this] {
            const SceneManagers& m = Managers(*this);
            // Unlocked before ClosePopup, which may end the trial.
            m.record.UnlockSkin(offeredId_, offeredKind_);
            TrackingClass::AdsTracking("ads_reward", "popup_new_skin", "re_new_skin", "succeed");
            m.audio.PlayWin2Sound();
            ClosePopup();
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_new_skin", "re_new_skin", "fail"); }));
}

void PopupNewSkinController::ClosePopup() {
    if (btnClose) btnClose->SetActive(false);
    PlayerDataManager& pdm = Managers(*this).record;
    // A copy, so the kind and id handed back stay the same while the record is being changed; only
    // the active flag is turned off.
    const TryNewSkin t = pdm._playerData.tryNewSkin;
    if (t.isActive) pdm.ChangeDataTrySkin(false, t.typeSkin, t.idSkin);
    PopupBase::ClosePopup();
}

}  // namespace game
