#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/interface/ui.h"

namespace game {

// A five-pointed star drawn in the image's colour.
class StarImage : public eng::UIImage {
public:
    void Draw(eng::RenderBackend& out) override;
};

// The screen over a running level: countdown, ink gauge with three stars, level name and buttons.
class UIBattleController : public eng::Component {
public:
    static inline eng::Ref<UIBattleController> Instance;
    static constexpr float kGaugeMax = 300.0f;

    eng::UIText* txtTimeToEndGame = nullptr;
    eng::UISlider* sliderScore = nullptr;
    std::vector<eng::UIImage*> listImgScore;  // entry 0 is the first star
    eng::Ref<eng::GameObject> groupBtnHint;
    eng::UIButton* btnSkin = nullptr;
    eng::UIText* nameLV = nullptr;
    bool rePlay = false;
    // The picture behind the level, one per mode (names in the image folder).
    eng::Ref<eng::GameObject> bgObj;
    std::string bgGameplay = "bgGameplay.svg", bgQueenBee = "bgQueenBee.svg", bgLion = "bgLion.svg";

    void OnCreate() override;
    void OnDestroy() override;

    // Resets the HUD for the level that was just loaded.
    void Init();
    void ClosePopup();

    // Builds the HUD object and its widgets for a portrait 720 x 1280 screen.
    static UIBattleController* Create(eng::Scene& scene, const std::string& name);

private:
    void ShowBackground(const std::string& image);
};

}  // namespace game
