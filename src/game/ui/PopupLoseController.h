#pragma once
#include "engine/interface/ui.h"
#include "game/manager/PopupBase.h"

namespace game {

// The level-failed screen: its card comes from the screen's layout file; RETRY runs "OnClickContinue".
class PopupLoseController : public PopupBase, public eng::UIOperations {
public:
    void AddOperations(eng::UIOperationTable& table) override;
};

}  // namespace game
