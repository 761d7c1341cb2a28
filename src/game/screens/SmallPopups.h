#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/screens/PopupBase.h"

namespace game {

// Music and sound switches, stored in the record and obeyed at once.
class PopupSettingController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    std::vector<eng::Ref<eng::GameObject>> btnActive, btnInActive;  // 0: music, 1: sound
    eng::UIText* txtVersion = nullptr;  // the game's version, in a corner
    bool music = false, sound = false;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void WidgetsBound() override;  // the version
    void OnUpdate() override;  // the back button closes it, with no interstitial
    void Init() override;
    void SetActiveButton();
    void ChangeMusic();
    void ChangeSound();
};

// Five stars and the way to the game's store page.
class PopupRattingController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    std::vector<eng::UIButton*> listBtnStar;
    std::string imgStar = "ui/star.svg", imgStarNull = "ui/star_empty.svg";
    int score() const { return score_; }

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void OnUpdate() override;
    void Init() override;
    void SetScore(int score);
    void Ratting();

private:
    void OpenStorePage();
    int score_ = 0;
};

// Asks before the game ends; quitting saves the record first.
class PopupQuitController : public PopupBase, public eng::UIOperations {
public:
    void AddOperations(eng::UIOperationTable& table) override;
    void QuitGame();
};

// The first-run question: the privacy policy to read, and acceptance, which leads to the loading screen.
class PopupReallyToPlayController : public PopupBase, public eng::UIOperations {
public:
    void AddOperations(eng::UIOperationTable& table) override;
    void Init() override {}
    void ShowPrivacyPolicy();
    void ClosePopup() override;
};

// The answer when a rewarded ad cannot be shown: no internet, or no ad ready (which asks for a new one).
class PopupNoConnectControl : public eng::Component, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    eng::Ref<eng::GameObject> noInternetContent, nullAdsContent;
    bool isNullAds = false;
    void Init(bool nullAds);
    void ClosePopup() { gameObject().SetActive(false); }
};

// Shows or hides one no-connection panel; for buttons.
class popupNoConnectInternet : public eng::Component, public eng::UIOperations {
public:
    eng::Ref<eng::GameObject> noConnectInternet;
    void AddOperations(eng::UIOperationTable& table) override;
    void OpenPopup();
    void ClosePopup();
};

// Not enough coins for a price: 50 coins for a rewarded ad.
class PopupAddCoinController : public PopupBase, public eng::UIOperations {
public:
    static constexpr int kCoinsByAd = 50;

    void AddOperations(eng::UIOperationTable& table) override;
    void OnUpdate() override;
    void AddCoin();
};

}  // namespace game
