#pragma once
#include "engine/math.h"
#include "engine/object.h"

namespace game {

// The screen registry. For now it only remembers which end-of-level popups were asked for.
class UIManager : public eng::Component {
public:
    static inline eng::Ref<UIManager> Instance;

    int popupWinCount = 0;
    bool lastWinUseAds = false;
    bool lastWinCompleteNewLevel = false;
    int popupLoseCount = 0;

    void OnCreate() override;
    void OnDestroy() override;

    void ShowPopupWin(bool useAds, bool completeNewLevel);
    void ShowPopupLose();
    // Opens the battle HUD ("UIBattle") and resets it for the loaded level.
    void ShowUIBattle();
    bool IsPointerOverUIElement(eng::Vec2 screen) const;
};

}  // namespace game
