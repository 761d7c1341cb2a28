#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace game {

class ItemLogginRewardController;
class SpawnCoinMove;

// One day's reward of the login calendar, set in the scene file.
struct RewardLoggin {
    ETypeReward eType = ETypeReward::COIN;
    ItemLogginRewardController* itemLogginRewardController = nullptr;
    int valueCoin = 0;
    int idSkin = 0;
};

// The seven-day login calendar: today's reward claimed plainly or doubled by a rewarded video; coins fly
// into the counter, skins count toward the catalogue's login-reward skins.
class PopupLogginRewardController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kCoinsPerFlyingCoin = 5;
    static constexpr float kFlightWait = 0.2f;

    std::vector<RewardLoggin> rewardLoggins;  // day k is entry k - 1
    std::string itemLoggin = "ItemLogginReward.json";
    eng::Ref<eng::GameObject> btnClaim, btnClaimX2;

    // itemLoggin, rewardLoggins: seven of {"eType": "COIN"|"SKIN"|"ALL", "valueCoin", "idSkin"}
    void Load(const eng::FieldReader& f) override;
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const override;
    void WidgetsBound() override;  // the coin flight
    void Init() override;
    void ClaimReward();
    void ClaimX2Reward();
    int dayTakeReward() const { return dayTakeReward_; }

private:
    void BuildDays();  // the days' views, once, from the day template
    void Grant(int day, bool doubled);
    void FlyCoins(int day, int coins);
    bool daysBuilt_ = false;
    int dayTakeReward_ = -1;
    SpawnCoinMove* spawnCoinMove_ = nullptr;
    eng::Ref<eng::GameObject> transformDays_;
    eng::GameObject* txtTomorrow_ = nullptr;  // said instead of the claim buttons once today is claimed
};

}  // namespace game
