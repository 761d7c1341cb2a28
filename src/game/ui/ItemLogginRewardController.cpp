/*
 * Fills one day of the login calendar from a reward state, a reward type, a coin amount and a skin
 * id. The Init methods store the values they are given and pass on to SetElementItem, which finds
 * the widgets on first use, sets the state marks and then fills both looks alike. The widget lists
 * are indexed by look, 0 or 1, and must stay in step.
 */
#include "game/ui/ItemLogginRewardController.h"

#include <string>

#include "engine/platform/log.h"
#include "game/controller/DobboAnimController.h"
#include "game/ui/ScreenWidgets.h"

namespace game {

void ItemLogginRewardController::FindWidgets() {
    found_ = true;
    eng::GameObject& day = gameObject();
    // A missing widget is logged and gives an empty reference, so the lists filled below keep one
    // entry per look.
    auto obj = [&](const std::string& name) {
        eng::GameObject* o = day.FindChild(name);
        if (!o) eng::log::Error("login day: the template has no widget '" + name + "'");
        return o ? o->ref() : eng::Ref<eng::GameObject>();
    };
    objReward = obj("objReward");
    objCanTake = obj("objCanTake");
    blockObj = obj("blockObj");
    for (int look = 0; look < 2; ++look) {
        std::string n = std::to_string(look);
        eng::GameObject* text = day.FindChild("txtCoin" + n);
        // A null is stored for a missing text to hold its place; SetElementItem checks for it
        // before writing.
        listTxtCoin.push_back(text ? text->GetComponent<eng::UIText>() : nullptr);
        iconCoins.push_back(obj("iconCoin" + n));
        iconSkins.push_back(obj("iconSkin" + n));
        coinArea.push_back(obj("coinArea" + n));
    }
}

void ItemLogginRewardController::ShowSkin(int look) {
    eng::GameObject* stand = iconSkins[look].get();
    if (!stand) return;
    stand->SetActive(true);
    auto* anim = stand->GetComponent<DobboAnimController>();
    if (!anim) anim = stand->AddComponent<DobboAnimController>();
    // The skin is set before objAnim is read, since the scaling below applies to the figure that
    // is there afterwards.
    anim->SetSkinDobboByID(idSkin_, true);
    if (eng::GameObject* a = anim->objAnim.get()) {
        eng::Vec2 s = a->local().localScale;
        a->SetLocalScale({s.x * kSkinViewScale, s.y * kSkinViewScale});
    }
}

void ItemLogginRewardController::SetElementItem(int stateReward, ETypeReward type) {
    if (!found_) FindWidgets();
    // State 1 shows objReward with blockObj, 0 shows objCanTake alone, and -1 shows objReward
    // alone. Another value leaves the three marks as they were.
    switch (stateReward) {
        case 1: SetShown(objReward, true), SetShown(blockObj, true), SetShown(objCanTake, false); break;
        case 0: SetShown(objReward, false), SetShown(blockObj, false), SetShown(objCanTake, true); break;
        case -1: SetShown(objReward, true), SetShown(objCanTake, false), SetShown(blockObj, false); break;
        default: break;
    }
    for (int look = 0; look < 2; ++look) {
        auto text = [&] {
            // An amount of 50 reads "x50".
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
                // The text is emptied and not hidden, so a later coin reward on the same widget
                // only has to write it again.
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
    // Stored first because SetElementItem reads it. The skin id keeps its earlier value, which
    // shownSkin still returns.
    value_ = coinValue;
    SetElementItem(stateReward, typeReward);
}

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
