#pragma once
#include "game/manager/PopupBase.h"

namespace game {

// The level-complete screen; for now the plain end card with the level's stars and NEXT.
class PopupWinController : public PopupBase {
public:
    bool useADs = false;
    bool isNewLevel = false;
    void Init(bool useAds, bool newLevel);
};

}  // namespace game
