#include "game/ui/PopupLoseController.h"

#include "game/manager/UIManager.h"
#include "game/ui/EndPanel.h"

namespace game {

void PopupLoseController::Init() {
    BuildEndPanel(gameObject(), false, 0, [] {
        if (auto* ui = UIManager::Instance.get()) ui->ContinueFromEndPanel(false);
    });
}

}  // namespace game
