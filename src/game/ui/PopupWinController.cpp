/*
 * Fills in the level-complete popup: Init keeps the two flags, plays the win sound and sets the
 * gold stars, while AddOperations supplies the handler that continues from the end panel.
 */
#include "game/ui/PopupWinController.h"

#include <string>

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "game/controller/LevelController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/UIManager.h"

namespace game {

void PopupWinController::AddOperations(eng::UIOperationTable& table) {
    table["OnClickContinue"] = [] {
        if (auto* ui = UIManager::Instance.get()) ui->ContinueFromEndPanel(true);
    };
}

void PopupWinController::Init(bool useAds, bool newLevel) {
    useADs = useAds;
    isNewLevel = newLevel;
    auto* level = LevelController::Instance.get();
    if (auto* audio = AudioManager::Instance.get()) audio->PlayWin1Sound();
    // With useAds set, or with no level controller, all three stars light; otherwise a score of 2
    // shows imgStar0 and imgStar1 and hides imgStar2.
    int stars = useAds || !level ? 3 : level->score;
    // Each star's grey slot stays; the gold star over it shows only when earned.
    for (int i = 0; i < 3; ++i) {
        std::string name = "imgStar" + std::to_string(i);
        if (eng::GameObject* star = gameObject().FindChild(name))
            star->SetActive(i < stars);
        else
            eng::log::Error(gameObject().name + ": the layout has no widget '" + name + "'");
    }
}

}  // namespace game
