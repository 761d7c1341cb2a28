#pragma once
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

// Every notice and offer about locked modes and nightmare levels, one panel per content type 0..11: the
// nightmare notices and unlock offer, the bee-queen panels and the lion panels with their unlock offers.
class PopupNoNMController : public eng::Component, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kLevelPrice = 100;
    static constexpr int kLionPrice = 1000;
    static constexpr int kOfferFormsCycle = 3;  // showings of the unlock offer, the second form's included

    eng::UIText* txt = nullptr;
    eng::UIText* txtCantPlayMode = nullptr;
    eng::Ref<eng::GameObject> contenUnlock, contenNoti, unlockType1, unlockType2, infoModeNM;
    std::vector<eng::Ref<eng::GameObject>> listContentQueenBee, listContentLion;
    int type = -1;  // the content type of the last Init
    bool fromLVNM = false;
    bool closeUIBattle = false;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    // `type` is the popup's content type, a ModeNotice by its number; any other number shows nothing.
    void Init(int type, bool fromLVNM);
    void CloseAllObj();
    void ChangeContentUnlockLVNM();
    void UnlockLevelNM(int type);
    void UnlockLV();
    void BackToPopupSelectLVNM();
    void ShowListLvQueenBee();
    void ShowListLvLione();
    void UnlockMode();
    void UnlockBuyMode();
    // After the lion is bought or watched for: the offer gives way to "LION MODE is open!" and its PLAY.
    void LionOpened();
    void ClosePopup();

private:
    void LeaveForList(ETypeLevel mode);
};

// Opens the mode-unlock popup on that notice, through the registry (with its zoom and interstitial).
void ShowModeNotice(ModeNotice notice, bool fromNightmareLevel = false);

}  // namespace game
