#pragma once
#include "game/manager/PopupBase.h"

namespace game {

// The level-failed screen; for now the plain end card with RETRY.
class PopupLoseController : public PopupBase {
public:
    void Init() override;
};

}  // namespace game
