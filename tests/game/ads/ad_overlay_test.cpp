// The desktop's full-screen ad over a running level: its close button lies over no button of the game, and
// no tap on it reaches the level or the HUD, while it is up or in the frame it closes.
#include <gtest/gtest.h>

#include <memory>

#include "app/HeadlessGame.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/ads/AdOverlay.h"
#include "game/controller/DrawLine.h"
#include "game/controller/LevelController.h"

namespace {

class AdOverlayTest : public ::testing::Test {
public:
    void SetUp() override {
        app::HeadlessOptions o;
        o.launch.startCurrentLevel = true;
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step(5);
        overlay_ = game::AdOverlay::Find(game_->scene());
        ASSERT_NE(overlay_, nullptr);
        level_ = game::LevelController::Instance;
        ASSERT_TRUE(level_);
    }
    void Present() {
        svc::AdPresenter::Session s;
        s.kind = svc::AdKind::Interstitial;
        s.closeAfter = 0.0;
        s.onClosed = [this] { ++closed_; };
        overlay_->Present(std::move(s));
        game_->Step(2);
    }
    eng::UIButton& close() { return *eng::FindWidget<eng::UIButton>(overlay_->gameObject(), "btnClose"); }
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
