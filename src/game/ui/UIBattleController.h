#pragma once
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "engine/interface/ui.h"
#include "game/StarBands.h"
#include "game/manager/PopupBase.h"

namespace game {

// A five-pointed star drawn in the image's colour.
class StarImage : public eng::UIImage {
public:
    void Draw(eng::RenderBackend& out) override;
};

// The screen over a running level: countdown, ink gauge with three stars, level name and buttons.
class UIBattleController : public PopupBase {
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

    void OnCreate() override;

    // Resets the HUD for the level that was just loaded.
    void Init() override;
    void ClosePopup() override;
    // A rewarded video for the hint.
    void ShowHitnt();

    // Builds the HUD object and its widgets for a portrait 720 x 1280 screen.
    static UIBattleController* Create(eng::Scene& scene, const std::string& name);
};

}  // namespace game
