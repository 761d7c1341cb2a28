#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/level/StarBands.h"
#include "game/screens/PopupBase.h"

namespace game {

// The screen over a running level ("UIBattle", and "UIBattleNightmare" for the nightmare mode): countdown,
// ink gauge with three stars, level name, the mode's background and the in-level buttons. Its widgets come
// from the screen's layout file and are found by name; the level talks to it through SetTime, SpendInk,
// HideStar and OnPlayStarted.
class UIBattleController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static inline eng::SceneInstance<UIBattleController> Instance;
    static constexpr float kGaugeMax = StarBands::kGaugeFull;

    eng::UIText* txtTimeToEndGame = nullptr;
    eng::UISlider* sliderScore = nullptr;
    std::vector<eng::UIImage*> listImgScore;  // entry 0 is the first star
    eng::Ref<eng::GameObject> groupBtnHint;
    eng::UIButton* btnSkin = nullptr;
    eng::UIText* nameLV = nullptr;
    bool rePlay = false;
    eng::UIPulse* btnHintAnimator = nullptr;
    eng::Ref<eng::GameObject> hand;
    eng::UIImage* bgObj = nullptr;
    std::string bgGameplay = "ui/bg_gameplay.svg", bgQueenBee = "ui/bg_queenbee.svg", bgLion = "ui/bg_lion.svg";

    void Load(const eng::FieldReader& f) override;  // bgGameplay, bgQueenBee, bgLion
    void OnCreate() override;
    void OnUpdate() override;
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;

    // Resets the HUD for the level that was just loaded.
    void Init() override;
    void ClosePopup() override;
    void RePlay();
    void BackToHome();
    void ShowHitnt();
    void SkipLV();
    void OpenSkins();

    // What the running level tells the HUD.
    void SetTime(float secondsLeft);
    void SpendInk(float ink);
    void HideStar(int index);
    void OnPlayStarted();

private:
    void PlaceStarMarks(float budget);
};

}  // namespace game
