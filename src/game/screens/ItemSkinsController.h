#pragma once
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

class DobboAnimController;

// One skin in the shop: the dog or the line's icon, and the one way to get it or use it. Its widgets come
// from the shop's item template.
class ItemSkinsController : public eng::Component, public eng::UIOperations, public eng::UIWidgetUser {
public:
    int idSkin = 0;
    // 0 use it, 1 in use, 2 buy with coins, 3 watch an ad, 4 from the daily reward
    std::vector<eng::Ref<eng::GameObject>> listButton;
    eng::Ref<eng::GameObject> iconLock, skinNull;
    std::vector<eng::UIText*> listTextCondition;  // 0 the price, 1 the ads watched
    DobboAnimController* dobboAnimController = nullptr;
    eng::UIImage* iconLine = nullptr;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void WidgetsBound() override;  // the dog on its stand
    void Init(int id, ETypeSkin eTypeSkin);
    void SetCurrentSkin();
    void TakeSkinByCoin();
    void TakeSkinByAds();
    void TakeSkinByLoggin();
    void ReloadPopupSelectSkins();
    ETypeSkin kind() const { return eTypeSkin_; }

private:
    int conditionvalue_ = 0;
    ETypeSkin eTypeSkin_ = ETypeSkin::CHARACTER;
    eng::GameObject* dogStand_ = nullptr;
};

}  // namespace game
