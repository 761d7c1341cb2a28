#pragma once
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

class DobboAnimController;

// One day of the login calendar: its coins and/or skin, in the normal look, the highlighted look of the day
// that can be claimed, and the claimed mark. Its widgets come from the popup's day template.
class ItemLogginRewardController : public eng::Component, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    static constexpr float kSkinViewScale = 0.6f;  // a day's dog is drawn smaller than in the shop

    std::vector<eng::UIText*> listTxtCoin;                // both looks
    std::vector<eng::Ref<eng::GameObject>> iconCoins;     // both looks
    std::vector<eng::Ref<eng::GameObject>> iconSkins;     // both looks, each showing the dog
    eng::Ref<eng::GameObject> objReward, objCanTake, blockObj;
    std::vector<eng::Ref<eng::GameObject>> coinArea;     // where the day's coins scatter before they fly

    // The day's number on both looks.
    void SetDay(int day);
    void SetElementItem(int stateReward, ETypeReward type);
    void InitItemCoin(int stateReward, int coinValue, ETypeReward typeReward);
    void InitItemSkin(int stateReward, int idSkin, ETypeReward typeReward);
    void InitAllReward(int stateReward, int idSkin, int coinValue, ETypeReward typeReward);
    int shownValue() const { return value_; }
    int shownSkin() const { return idSkin_; }

private:
    void ShowSkin(int look);
    eng::UIText *txtDay_ = nullptr, *txtDayToday_ = nullptr;
    int value_ = 0;
    int idSkin_ = -1;
};

}  // namespace game
