// The desktop's full-screen ad over a running level: its close button stands wholly inside the screen at every
// size the game is played at, lies over no button of the game, is hit where it is drawn and answers the back
// button; no tap on the ad reaches the level or the HUD, while it is up or in the frame it closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/ads/AdOverlay.h"
#include "game/level/DrawLine.h"
#include "game/level/LevelController.h"
#include "game/screens/UIManager.h"

namespace {

class AdOverlayTest : public ::testing::Test {
public:
    void SetUp() override { Start({720.0f, 1280.0f}); }
    void Start(eng::Vec2 screen) {
        overlay_ = nullptr;
        game_.reset();
        app::HeadlessOptions o;
        o.launch.startCurrentLevel = true;
        o.screenSize = screen;
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step(5);
        overlay_ = game::AdOverlay::Find(game_->scene());
        ASSERT_NE(overlay_, nullptr);
        level_ = game::LevelController::Instance;
        ASSERT_TRUE(level_);
    }
    void Present(double closeAfter = 0.0, svc::AdKind kind = svc::AdKind::Interstitial) {
        svc::AdPresenter::Session s;
        s.kind = kind;
        s.closeAfter = closeAfter;
        s.rewardedSeconds = 15.0;
        s.onClosed = [this] { ++closed_; };
        overlay_->Present(std::move(s));
        game_->Step(2);
    }
    eng::UIButton& close() { return *eng::FindWidget<eng::UIButton>(overlay_->gameObject(), "btnClose"); }
    std::string status() { return eng::FindWidget<eng::UIText>(overlay_->gameObject(), "txtStatus")->text; }
    // Down and up within one frame, as a quick finger does.
    void QuickTap(eng::Vec2 at) {
        game_->scene().input().InjectPointerDown(at);
        game_->scene().input().InjectPointerUp(at);
        game_->Step(2);
    }
    int lines() { return static_cast<int>(game_->scene().FindObjectOfType<game::DrawLine>(true)->listLine.size()); }
    bool sameLevel() { return static_cast<bool>(level_) && level_.get() == game::LevelController::Instance.get(); }

    std::unique_ptr<app::HeadlessGame> game_;
    game::AdOverlay* overlay_ = nullptr;
    eng::Ref<game::LevelController> level_;
    int closed_ = 0;
};

// The phone sizes: the window and headless 9:16, headless 9:21, and the two browser pages (390 x 844 and
// 360 x 780 CSS pixels, drawn 720 wide).
TEST_F(AdOverlayTest, TheCloseButtonStandsWhollyInsideTheScreenAndIsHitWhereItIsDrawn) {
    for (eng::Vec2 screen : {eng::Vec2{720, 1280}, eng::Vec2{720, 1680}, eng::Vec2{720, 1558}, eng::Vec2{720, 1560}}) {
        SCOPED_TRACE(std::to_string(screen.y));
        Start(screen);
        Present();
        ASSERT_TRUE(close().isActiveAndEnabled());
        eng::Vec2 c = close().ScreenCenter(), half = close().ScreenSize() * 0.5f;
        EXPECT_GE(c.x - half.x, 0.0f);
        EXPECT_GE(c.y - half.y, 0.0f);
        EXPECT_LE(c.x + half.x, screen.x);
        EXPECT_LE(c.y + half.y, screen.y);
        EXPECT_GE(half.x * 2.0f, 60.0f) << "big enough for a finger";
        // Hit where it is drawn: a tap near each corner of its body closes the ad.
        EXPECT_EQ(game_->scene().ui().ElementAt(c + half * 0.8f)->gameObject().name, "btnClose");
        EXPECT_EQ(game_->scene().ui().ElementAt(c - half * 0.8f)->gameObject().name, "btnClose");
        QuickTap(c - half * 0.8f);
        EXPECT_FALSE(overlay_->showing());
    }
}

// The back button is the close button: nothing while the ad may not be closed yet (the countdown says so, and
// nothing under the ad hears it), a close once it may; on a video it asks first, as the close button does.
TEST_F(AdOverlayTest, TheBackButtonClosesTheAdOnceTheCloseButtonShows) {
    Present(3.0);
    EXPECT_NE(status().find("You can close this ad in"), std::string::npos) << status();
    game_->Back();
    game_->Step(2);
    EXPECT_TRUE(overlay_->showing());
    EXPECT_FALSE(game::UIManager::Instance->FindScreen("PopupQuitGame")->activeSelf()) << "the level under the ad did not hear it";
    game_->StepSeconds(3.2);
    game_->Back();
    game_->Step(2);
    EXPECT_FALSE(overlay_->showing());
    EXPECT_EQ(closed_, 1);

    Present(0.0, svc::AdKind::Rewarded);
    game_->Back();
    game_->Step(2);
    EXPECT_TRUE(overlay_->confirmShowing()) << "a video asks before it gives up the reward";
    game_->Back();
    game_->Step(2);
    EXPECT_FALSE(overlay_->confirmShowing()) << "back on the question keeps watching";
    EXPECT_TRUE(overlay_->showing());
}

TEST_F(AdOverlayTest, TheCloseButtonLiesOverNoButtonOfTheGame) {
    Present();
    ASSERT_TRUE(close().isActiveAndEnabled());
    eng::Vec2 c = close().ScreenCenter(), half = close().ScreenSize() * 0.5f;
    for (eng::UIButton* b : game_->scene().FindObjectsOfType<eng::UIButton>()) {
        if (!b->isActiveAndEnabled() || b == &close()) continue;
        bool mine = false;
        for (eng::GameObject* o = &b->gameObject(); o; o = o->parent()) mine = mine || o == &overlay_->gameObject();
        if (mine) continue;
        eng::Vec2 d = b->ScreenCenter() - c, reach = b->ScreenSize() * 0.5f + half;
        EXPECT_FALSE(std::abs(d.x) < reach.x && std::abs(d.y) < reach.y) << b->gameObject().name << " lies under the close button";
    }
}

TEST_F(AdOverlayTest, AQuickTapOnCloseClosesTheAdAndReachesNothingBelow) {
    Present();
    QuickTap(close().ScreenCenter());
    EXPECT_FALSE(overlay_->showing());
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(lines(), 0) << "the tap began no line in the frame the ad closed";
    // A second tap that meant the close, after it had gone, finds no game button there either.
    QuickTap(close().ScreenCenter());
    EXPECT_TRUE(sameLevel()) << "the level was restarted";
}

TEST_F(AdOverlayTest, TapsOnTheAdOverTheHudAndTheLevelGoNowhere) {
    Present();
    auto* retry = eng::FindWidget<eng::UIButton>(game_->scene().Find("UIBattle") ? *game_->scene().Find("UIBattle")
                                                                                  : overlay_->gameObject(),
                                                 "btnRetry");
    ASSERT_NE(retry, nullptr);
    QuickTap(retry->ScreenCenter());
    QuickTap({360, 700});
    // A drag across the playfield under the ad.
    game_->scene().input().InjectPointerDown({200, 700});
    game_->Step();
    game_->scene().input().InjectPointerMove({400, 760});
    game_->Step();
    game_->scene().input().InjectPointerUp({500, 800});
    game_->Step();
    EXPECT_TRUE(overlay_->showing());
    EXPECT_TRUE(sameLevel());
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(closed_, 0);
}

}  // namespace
