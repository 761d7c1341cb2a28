#pragma once
#include <functional>

#include "engine/scene/instance.h"
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {
class UIButton;
}

namespace game {

// The screen registry. For now the end-of-level popups are one plain panel with a single way on.
class UIManager : public eng::Component {
public:
    static inline eng::SceneInstance<UIManager> Instance;

    int popupWinCount = 0;
    bool lastWinUseAds = false;
    bool lastWinCompleteNewLevel = false;
    int popupLoseCount = 0;
    // What the panel's button does once the panel is closed: won is true for NEXT, false for RETRY.
    std::function<void(bool won)> onContinue;

    void OnCreate() override;

    void ShowPopupWin(bool useAds, bool completeNewLevel);
    void ShowPopupLose();
    void CloseEndPanel();
    bool endPanelShown() const { return static_cast<bool>(endPanel_); }
    eng::UIButton* endPanelButton() const;  // NEXT or RETRY while the panel is up
    // Opens the battle HUD ("UIBattle") and resets it for the loaded level.
    void ShowUIBattle();
    bool IsPointerOverUIElement(eng::Vec2 screen) const;

private:
    void ShowEndPanel(bool won, int stars);
    void Continue(bool won);
    eng::Ref<eng::GameObject> endPanel_;
};

}  // namespace game
