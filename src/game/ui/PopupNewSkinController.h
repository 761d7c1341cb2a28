#pragma once
#include "game/manager/PopupBase.h"

namespace game {

// The new-skin offer. Its content comes later; the registry calls its own Init.
class PopupNewSkinController : public PopupBase {
public:
    int initCount = 0;
    void Init() override { ++initCount; }
};

}  // namespace game
