#pragma once
#include "engine/interface/ui.h"
#include "game/manager/PopupBase.h"

namespace game {

// The level-complete screen: its card comes from the screen's layout file; the controller lights the stars
// the level earned ("imgStar0".."imgStar2") and binds NEXT ("OnClickContinue").
class PopupWinController : public PopupBase, public eng::UIOperations {
public:
    bool useADs = false;
    bool isNewLevel = false;
    void Init(bool useAds, bool newLevel);
    void AddOperations(eng::UIOperationTable& table) override;
};

}  // namespace game
