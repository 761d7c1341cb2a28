#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "game/screens/PopupBase.h"

namespace eng {
class UIImage;
class UISlider;
class UIText;
}  // namespace eng

namespace game {

// The ad-free offer: three rewarded videos, one at a time, earn half an hour without interstitials and
// app-open ads. Shows how many of the three are watched and, while the period runs, the time left.
class PopupNoAdsController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    eng::GameObject* noAdsPT = nullptr;
    eng::GameObject* noAdsParttime = nullptr;
    eng::GameObject* btnAds = nullptr;
    eng::UISlider* sliderProgress = nullptr;
    std::vector<eng::UIImage*> listImgProgress;
    std::vector<std::string> listImgVideo{"ui/icon_video_todo.svg", "ui/icon_video_done.svg"};
    eng::UIText* timeRemain = nullptr;
    int time = 0;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void Init() override;
    void OnUpdate() override;
    void WatchAds();
    void FormatTimeRemain();
    // The text FormatTimeRemain writes for a number of seconds.
    static std::string TimeText(int seconds);

private:
    bool shownActive_ = false;
    int shownCount_ = -1;
};

}  // namespace game
