#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace eng {
class FieldReader;
class UIButton;
class UIElement;
}  // namespace eng

namespace game {

// The registry of screen objects and the one navigation service: finds a screen by its exact object
// name in listUI, shows it (activate, Init, optional zoom) or closes it (ClosePopup), and after some
// changes asks the ad service for an interstitial. Which screens are open is which objects are active.
class UIManager : public eng::Component {
public:
    static inline eng::SceneInstance<UIManager> Instance;
    // Every screen object, in the order of the scene file's "listUI" names.
    std::vector<eng::Ref<eng::GameObject>> listUI;
    // What the scene file names: the screens of listUI and which of them is the level-complete screen.
    std::vector<std::string> screenNames;
    std::string completePopup = "PopupWin";
    // One popup on top at a time: of the popups named here (cards the player reads and answers) only the last
    // one shown is seen; those it opened over wait, put aside, and come back as it closes. A toast (the ad
    // break's card) is seen only while no popup is open, so it never covers one.
    std::vector<std::string> popupNames, toastNames;
    // The run opens with the first screen (privacy or loading); a level started from the command line skips it.
    bool showFirstScreen = true;

    // What the scene saw of the level's end, for reports and tests; cleared with each new level.
    int popupWinCount = 0;
    bool lastWinUseAds = false;
    bool lastWinCompleteNewLevel = false;
    int popupLoseCount = 0;
    // A level played from a map file goes on through this instead of the catalogue: won is true for the
    // next map, false for the same one again. Empty for catalogue levels.
    std::function<void(bool won)> onContinue;

    void Load(const eng::FieldReader& f) override;  // listUI (names), completePopup, popups, toasts
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Hides every screen and then takes these as the registry's list.
    void SetScreens(std::vector<eng::Ref<eng::GameObject>> screens);
    // Finds the screens the scene file names under root; throws eng::DataError naming the first missing one.
    void ResolveScreens(eng::GameObject& root, const std::string& sceneFile);

    void ShowPopupReallyToPlay();
    void ClosePopupReallyToPlay();
    void ShowPopupLoading();
    void ClosePopupLoading();
    void ShowUIHome();
    void CloseUIHome();
    void ShowUIBattle();
    void CloseUIBattle();
    void ShowUIBattleNM();
    void CloseUIBattleNM();
    void ShowPopupWin(bool useAds, bool completeNewLevel);
    void ClosePopupWin();
    void ShowPopupLose();
    void ClosePopupLose();
    void ShowPopupSkins(bool playAnim);
    void ClosePopupSkins();
    void ShowPopupNoAds();
    void ClosePopupNoAds();
    void ShowPopupSetting();
    void ClosePopupSetting();
    void ShowPopupSelectLV();
    void ClosePopupSelectLV();
    void ShowPopupLogginReward();
    void ClosePopupLogginReward();
    void ShowPopupAddCoin();
    void ClosePopupAddCoin();
    void ShowPopupRatting();
    void ClosePopupRatting();
    void ShowPopupQuit();
    void ClosePopupQuit();
    void ShowPopupNoInternet(bool isNoInternet);
    void ClosePopupNoInternet();
    void ShowPopupNoNightmare(int type, bool fromLVNM);
    void ShowPopupNoNightmare(int type);
    void ClosePopupNoNightmare();
    void ShowPopupSelectLVNM(bool showAnim);
    void ClosePopupSelectLVNM();
    void ShowPopupSelectLVBeeQueen(bool showAnim);
    void ClosePopupSelectLVBeeQueen();
    void ShowPopupSelectLVLion(bool showAnim);
    void ClosePopupSelectLVLion();
    void ShowPopupNewSkin();
    void ClosePopupNewSkin();
    void ShowPopupLoadingAds();
    void ClosePopupLoadingAds();
    void ShowPopupBreakAds();
    void ClosePopupBreakAds();

    // Whether a screen other than the base ones (home, the battle HUDs) and the quit popup is open: the back
    // button then belongs to that popup, not to the screen under it.
    bool PopupOpenOverBase() const;
    // The back button of a base screen (home, the battle HUD): taken and answered with the quit popup when
    // no other popup is open over it.
    void BackOnBaseScreen();

    // Deactivates every present entry, in list order.
    void CloseAllPopup();
    // Whether the level-complete screen (the one named by completePopup) is active.
    bool CompletePopupActive() const;
    // Whether a screen position (pixels) lies over an interface element on the "UI" layer.
    static bool IsPointerOverUIElement(eng::Vec2 screen);
    // Every interface element at a screen position in the running scene, topmost first.
    static std::vector<eng::UIElement*> GetEventSystemRaycastResults(eng::Vec2 screen);
    // Whether any of the hits is on the "UI" layer.
    static bool IsPointerOverUIElement(const std::vector<eng::UIElement*>& results);
    // 1000 coins, for a test control.
    void AddCoin();

    // The screen object of that exact name in listUI, or nullptr.
    eng::GameObject* FindScreen(const std::string& name) const;

    // Interstitial positions (on success, on failure) of the operations that request one; nullptr for others.
    struct InterstitialPositions {
        const char* operation;
        const char* succeed;
        const char* fail;
    };
    static const std::vector<InterstitialPositions>& InterstitialTable();

    // The way on from the end-of-level popup once it is offered: the win popup's NEXT or the lose popup's
    // RETRY, or nullptr while neither is visible.
    bool endPanelShown() const;
    eng::UIButton* endPanelButton() const;
    // Forgets the last level's end, for the next one.
    void ResetLevelCounters();
    // The popups open, the one seen last; a screen that was closed leaves it at the next look.
    std::vector<eng::GameObject*> PopupStack() const;
    // A screen just shown goes on top of the popups (a toast on top of the toasts), and what is seen is settled.
    void Raise(eng::GameObject& screen);
    // Drops closed screens and shows the top popup alone, or the toasts while no popup is open. The medium
    // rectangle belongs to a popup carrying ShowBannerRectangle and shows only while that popup is the top
    // one: a popup opened over it (a shop, the daily reward) never sits under it, and gets it back on closing.
    void Settle();

private:
    std::vector<eng::Ref<eng::GameObject>> stack_;
    bool rectangleWanted_ = false;
    void RequestInterstitial(const char* operation);
    void ShareOperations();
};

}  // namespace game
