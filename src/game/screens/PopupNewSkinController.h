#pragma once
#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace game {

class DobboAnimController;

// The offer to keep the skin being tried for one rewarded video; closing it ends the trial.
class PopupNewSkinController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr float kCloseWait = 2.0f, kLightDegreesPerFrame = 0.3f;

    eng::UIImage* iconNewSkin = nullptr;
    eng::Ref<eng::GameObject> btnClaim, light, btnClose;
    DobboAnimController* animCharacterControll = nullptr;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void WidgetsBound() override;  // the dog on its stand
    void OnUpdate() override;
    void Init() override;
    void ClaimSkin();
    void ClosePopup() override;

private:
    eng::Routine CRShowClose();
    // The skin offered: the win popup may end the trial while the offer is still up.
    ETypeSkin offeredKind_ = ETypeSkin::CHARACTER;
    int offeredId_ = 0;
    eng::GameObject* animStand_ = nullptr;
};

}  // namespace game
