/*
 * Records and logs requests for the end-of-level popups, opens the battle HUD and passes pointer
 * queries to the scene's UI.
 */
#include "game/manager/UIManager.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/ui/UIBattleController.h"

namespace game {

void UIManager::OnCreate() { Instance = ref<UIManager>(); }

void UIManager::OnDestroy() {
    // Only the registered object clears the entry, so one destroyed after another took its place
    // leaves the newer one registered.
    if (Instance.get() == this) Instance.reset();
}

void UIManager::ShowPopupWin(bool useAds, bool completeNewLevel) {
    ++popupWinCount;
    lastWinUseAds = useAds;
    lastWinCompleteNewLevel = completeNewLevel;
    eng::log::Info(std::string("popup win asked (ads ") + (useAds ? "yes" : "no") + ", new level " +
                   (completeNewLevel ? "yes" : "no") + ")");
}

void UIManager::ShowPopupLose() {
    ++popupLoseCount;
    eng::log::Info("popup lose asked");
}

void UIManager::ShowUIBattle() {
    eng::GameObject* hud = scene().Find("UIBattle");
    // When the lookup by name finds nothing, the battle controllers are searched for one whose
    // object has that name. With none, the call does nothing.
    if (!hud) {
        for (auto* c : scene().FindObjectsOfType<UIBattleController>(true))
            if (c->gameObject().name == "UIBattle") hud = &c->gameObject();
    }
    if (!hud) return;
    hud->SetActive(true);
    if (auto* c = hud->GetComponent<UIBattleController>()) c->Init();
}

bool UIManager::IsPointerOverUIElement(eng::Vec2 screen) const { return scene().ui().IsPointerOverUIElement(screen); }

}  // namespace game
