#pragma once
#include <functional>
#include <optional>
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
    // One row of the screen table (the scene file's "screens"): the screen object, its controller, the
    // operations that show and close it (buttons may name them), whether it zooms in, where it sits among the
    // popups, and the interstitial that follows its show or its close.
    struct ScreenRow {
        enum class Stack { Base, Popup, Toast };
        struct Ad {
            std::string succeed, fail;  // the positions reported on each outcome
        };
        std::string screen, controller, show, close;
        bool init = true;  // whether showing runs the controller's Init
        bool zoom = false;
        // A popup is a card the player reads and answers: of the popups open, only the last one shown is seen;
        // those it opened over wait, put aside, and come back as it closes. A toast (the ad break's card) is seen
        // only while no popup is open, so it never covers one.
        Stack stack = Stack::Base;
        std::optional<Ad> adOnShow, adOnClose;
    };
    std::vector<ScreenRow> screenTable;
    // Every screen object, in the order of the table's rows.
    std::vector<eng::Ref<eng::GameObject>> listUI;
    std::string completePopup = "PopupWin";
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

    void Load(const eng::FieldReader& f) override;  // screens (the table), completePopup
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Hides every screen and then takes these as the registry's list.
    void SetScreens(std::vector<eng::Ref<eng::GameObject>> screens);
    // Finds the table's screens under root, making each one the scene lacks from its row (a plain screen: its
    // controller and, when it zooms, the zoom of its "Card"); throws eng::DataError naming the scene file, the
    // screen and what is wrong (a controller that is not a component type, or that the screen lacks).
    void ResolveScreens(eng::GameObject& root, const std::string& sceneFile);
    // The table's row of that screen, or nullptr.
    const ScreenRow* Row(const std::string& screen) const;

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

    // The generic show and close over the table: the named operations above are each one line onto these.
    // Show activates the screen, runs the controller's Init (or init, for a controller whose Init takes
    // arguments), zooms when the row says so and zoom allows, then asks for the row's interstitial. False
    // when the screen was found but lacks what the row says it has.
    bool Show(const std::string& screen, bool zoom = true, const std::function<bool(eng::GameObject&)>& init = {});
    bool Close(const std::string& screen);

private:
    std::vector<eng::Ref<eng::GameObject>> stack_;
    bool rectangleWanted_ = false;
    ScreenRow::Stack StackOf(const std::string& screen) const;
    void RequestInterstitial(const ScreenRow::Ad& ad);
    void ShareOperations();
};

}  // namespace game
