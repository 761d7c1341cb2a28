// The level-complete card lights as many gold stars as the level earned.
#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessGame.h"
#include "engine/interface/layout.h"
#include "engine/scene/scene.h"
#include "game/controller/LevelController.h"
#include "game/manager/UIManager.h"

namespace {

TEST(PopupWin, LightsTheStarsWonAndAllThreeAfterAnAd) {
    app::HeadlessOptions o;
    o.launch.levelFile = std::string(BARKWELL_DATA_DIR) + "/levels/level02.tmj";
    app::HeadlessGame g(o);
    g.Step();
    auto& ui = *game::UIManager::Instance;
    struct Case { int score; bool useAds; int lit; };
    for (Case c : {Case{1, false, 1}, Case{2, false, 2}, Case{3, false, 3}, Case{1, true, 3}, Case{2, false, 2}}) {
        SCOPED_TRACE("score " + std::to_string(c.score) + (c.useAds ? " after an ad" : ""));
        game::LevelController::Instance->score = c.score;
        ui.ShowPopupWin(c.useAds, false);
        ASSERT_TRUE(ui.endPanelShown());
        eng::GameObject& card = ui.endPanelButton()->gameObject();
        eng::GameObject* screen = card.parent();
        while (screen && screen->name != "PopupWin") screen = screen->parent();
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* star = screen->FindChild("imgStar" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->activeInHierarchy(), i < c.lit) << "star " << i;
            EXPECT_TRUE(screen->FindChild("slotStar" + std::to_string(i))->activeInHierarchy());
        }
        ui.ClosePopupWin();
        EXPECT_FALSE(ui.endPanelShown());
    }
}

}  // namespace
