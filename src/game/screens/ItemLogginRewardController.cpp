/*
 * Fills one day's cell from a reward state, a kind of reward, a coin amount and a skin id. Texts
 * and icons come in pairs indexed by look, and both are written each time, so the state objects
 * alone decide what is seen. The Init methods store the values they are given and hand over to
 * SetElementItem, which reads value_ and idSkin_; called alone, it shows whatever was stored last.
 */
#include "game/screens/ItemLogginRewardController.h"

#include <string>

#include "engine/platform/log.h"
#include "game/level/DobboAnimController.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void ItemLogginRewardController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("objReward", objReward);
    t.Need("objCanTake", objCanTake);
    t.Need("blockObj", blockObj);
    // Both slots must exist before they are indexed below, and the vector must not be resized
    // while the table is still bound to them.
    listTxtCoin.assign(2, nullptr);  // by look: the normal one, the highlighted one
    t.Need("txtCoin0", listTxtCoin[0]);
    t.Need("txtCoin1", listTxtCoin[1]);
    t.NeedEach({"iconCoin0", "iconCoin1"}, iconCoins);
    t.NeedEach({"iconSkin0", "iconSkin1"}, iconSkins);
    t.NeedEach({"coinArea0", "coinArea1"}, coinArea);
    t.Need("txtDay", txtDay_);
    t.Need("txtDayToday", txtDayToday_);
}

void ItemLogginRewardController::SetDay(int day) {
    for (eng::UIText* label : {txtDay_, txtDayToday_})
        if (label) label->text = "DAY " + std::to_string(day);
}

void ItemLogginRewardController::ShowSkin(int look) {
    eng::GameObject* stand = iconSkins[look].get();
    if (!stand) return;
    stand->SetActive(true);
    auto* anim = stand->GetComponent<DobboAnimController>();
    // Added when the stand has none and found again on later calls, so repeated fills do not pile
    // up animators.
    if (!anim) anim = stand->AddComponent<DobboAnimController>();
    anim->SetSkinDobboByID(idSkin_, true);
    if (eng::GameObject* a = anim->objAnim.get()) {
        eng::Vec2 s = a->local().localScale;
        a->SetLocalScale({s.x * kSkinViewScale, s.y * kSkinViewScale});
    }
}

void ItemLogginRewardController::SetElementItem(int stateReward, ETypeReward type) {
    // State 1 shows the reward together with the block, 0 the claimable look, -1 the reward
    // without the block; other values leave the three objects as they were.
    switch (stateReward) {
        case 1: SetShown(objReward, true), SetShown(blockObj, true), SetShown(objCanTake, false); break;
        case 0: SetShown(objReward, false), SetShown(blockObj, false), SetShown(objCanTake, true); break;
        case -1: SetShown(objReward, true), SetShown(objCanTake, false), SetShown(blockObj, false); break;
        default: break;
    }
    for (int look = 0; look < 2; ++look) {
        auto text = [&] {
            if (listTxtCoin[look]) listTxtCoin[look]->text = "x" + std::to_string(value_);
        };
        switch (type) {
            case ETypeReward::COIN:
                text();
                SetShown(iconSkins[look], false);
                SetShown(iconCoins[look], true);
                break;
            case ETypeReward::SKIN:
                ShowSkin(look);
                SetShown(iconCoins[look], false);
                // Cleared so that a cell filled earlier with coins does not keep its old amount
                // beside the skin.
                if (listTxtCoin[look]) listTxtCoin[look]->text = "";
                break;
            case ETypeReward::ALL:
                ShowSkin(look);
                SetShown(iconCoins[look], true);
                text();
                break;
        }
    }
}

void ItemLogginRewardController::InitItemCoin(int stateReward, int coinValue, ETypeReward typeReward) {
    value_ = coinValue;
    SetElementItem(stateReward, typeReward);
}

// value_ is left alone, which suits SKIN as it prints no amount; ALL would print the stored one.
void ItemLogginRewardController::InitItemSkin(int stateReward, int idSkin, ETypeReward typeReward) {
    idSkin_ = idSkin;
    SetElementItem(stateReward, typeReward);
}

void ItemLogginRewardController::InitAllReward(int stateReward, int idSkin, int coinValue, ETypeReward typeReward) {
    idSkin_ = idSkin;
    value_ = coinValue;
    SetElementItem(stateReward, typeReward);
}

}  // namespace game
