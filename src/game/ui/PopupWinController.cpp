#include "game/ui/PopupWinController.h"

#include "game/controller/LevelController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/UIManager.h"
#include "game/ui/EndPanel.h"

namespace game {

void PopupWinController::Init(bool useAds, bool newLevel) {
    useADs = useAds;
    isNewLevel = newLevel;
    auto* level = LevelController::Instance.get();
    if (auto* audio = AudioManager::Instance.get()) audio->PlayWin1Sound();
    BuildEndPanel(gameObject(), true, useAds || !level ? 3 : level->score, [] {
        if (auto* ui = UIManager::Instance.get()) ui->ContinueFromEndPanel(true);
    });
}

}  // namespace game
