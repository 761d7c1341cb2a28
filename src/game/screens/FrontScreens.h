#pragma once
#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace game {

// The loading screen ("PopupLoadding"): fills its bar in five seconds of game time while the app-open ad
// gets ready, then shows that ad if there is one and opens home, or the first level on the very first run.
class PopupLoadingController : public PopupBase, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    static constexpr float kLoadingSeconds = 5.0f;
    static constexpr double kCloseDelay = 0.5;

    eng::UISlider* sliderLoading = nullptr;
    bool readyLoading = false;
    bool checkLoading = true;
    bool loadingDone = false;

    void Init() override;
    void OnUpdate() override { CheckLoadding(); }
    void CheckLoadding();
    void ShowUiHome();
    eng::Routine CRWaitToShowHomeUI();
    // The app-open ad at the end of loading: shown by the banner layer if one is loaded and allowed.
    void ShowAppOpenAd();
    void ClosePopup() override;
};

// The home screen ("HomeUI"): the scrolling background, the play button, the three mode buttons with their
// locks, the level, and the back button asking to quit.
class UIHomeController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    eng::UIImage* bgSprite = nullptr;
    float speed = 0.2f;
    eng::Ref<eng::GameObject> buttonNoAds, buttonShowLVQueen, iconAds;
    eng::Ref<eng::GameObject> lockNightmare, lockQueenBee;
    eng::UIText* txtLevel = nullptr;
    float ofsetX() const { return ofsetX_; }
    float ofsetY() const { return ofsetY_; }

    void Load(const eng::FieldReader& f) override;  // speed
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void Init() override;
    void OnUpdate() override;
    void StartGame();
    void PlayModeNightmare();
    void PlayModQueenBee();
    void PlayModeLion();
    void PlayMode(ETypeLevel mode);

private:
    float ofsetX_ = 0.0f, ofsetY_ = 0.0f;
};

}  // namespace game
