/*
 * Ties the card's button to UIManager, looked up at each press and skipped when absent.
 */
#include "game/ui/PopupLoseController.h"

#include "game/manager/UIManager.h"

namespace game {

void PopupLoseController::AddOperations(eng::UIOperationTable& table) {
    table["OnClickContinue"] = [] {
        if (auto* ui = UIManager::Instance.get()) ui->ContinueFromEndPanel(false);
    };
}

}  // namespace game
