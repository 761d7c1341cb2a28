#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/screens/PopupBase.h"

namespace game {

class DobboAnimController;
class SkinDatabaseController;
struct TryNewSkin;
class SpawnCoinMove;
class UIManager;

// The level-complete popup: celebration, star reveal, the coin reward flown into the counter and the
// multiplied reward for a rewarded video. What comes next (the reward-skin bar, the next level, the
// invitations to other modes, the rating prompt) is decided by the progression rules; the popup shows it.
// Its widgets come from the screen's layout file, found by name.
class PopupWinController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kBuyMarkerCoins = 500;
    static constexpr float kRevealWait = 1.5f, kRevealStep = 0.5f, kContinueWait = 2.0f;
    static constexpr float kBarDelay = 2.0f, kBarSeconds = 1.0f, kLightDegreesPerFrame = 0.3f;

    std::vector<eng::UIImage*> listImgScore;  // the three star slots
    std::string imgStar = "ui/star.svg", imgStarNull = "ui/star_empty.svg";
    eng::UIText* txtCoin = nullptr;
    eng::UIText* txtUpper = nullptr;
    eng::Ref<eng::GameObject> btnContinue, btnUpperCoin;
    SpawnCoinMove* spawnCoinMove = nullptr;
    eng::Ref<eng::GameObject> mainContent, fxWin;
    int score = 0, coin = 0, upper = 1;
    std::vector<int> weitghRandom{50, 30, 20};
    eng::UIImage* bannerObj = nullptr;
    std::vector<std::string> bannerSprites{"ui/banner_win.svg", "ui/banner_win_nm.svg"};
    eng::UIImage* lightImg = nullptr;
    std::vector<std::string> lightSprites{"ui/light.svg", "ui/light_nm.svg"};
    bool isNewLevel = false;
    eng::UISlider* sliderNewSkin = nullptr;
    eng::Ref<eng::GameObject> lightNewSkin;
    eng::UIImage* iconNewSkin = nullptr;
    eng::UIText* txtProrgessNewSkin = nullptr;
    DobboAnimController* animCharacterControll = nullptr;
    eng::Ref<eng::GameObject> showFirst, showSeccond, iconBuy;
    int idLv = -1;

    void OnStart() override;
    void OnUpdate() override;
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void WidgetsBound() override;  // the coin flight and the reward dog's stand

    using PopupBase::Init;
    void Init(bool useADs, bool isNewLevel);
    void ClosePopup() override;
    void NextLV();
    void RePlay();
    void BackToHome();
    void UppercoinByAds();
    void OpenSkins();

    int UpperCoinRandom();
    int GetRandomLV();
    void GetRandomSkinReward();
    void ShowUnlockSkin();
    void CheckShowPopupUnlockNewMode();
    void CheckRate();

private:
    void ChangePopup(bool useADs);
    void ShowStars(int stars);
    eng::Routine CRReveal();
    eng::Routine CRShowContinue();
    void PayCoins(int coinValue);
    void ShowReward(const TryNewSkin& reward, const SkinDatabaseController& db);
    void StoreReward(const TryNewSkin& reward);
    void SetBar(float percent);
    eng::GameObject* animStand_ = nullptr;  // where the reward skin's dog stands
};

}  // namespace game
