// The ad-free half hour through the real game: only the rewarded videos of the offer count toward it, the
// offer popup shows the count and the time left, interstitials are refused until the moved clock ends it;
// and the two ad popups open and close as the ads go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/online/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupLoadingAdsControl.h"
#include "game/screens/PopupNoAdsController.h"
#include "game/screens/UIBattleController.h"

namespace {

using game::AdvertisementManager;

// GoogleTest builds a fresh fixture for every test, so each one starts its own headless game. The
// accessors look the singletons and screens up at each call instead of keeping pointers, and they
// dereference without a check, so a missing screen crashes the test rather than failing an
// expectation.
class NoAdsTest : public ::testing::Test {
public:
    void SetUp() override {
        game_ = std::make_unique<app::HeadlessGame>();
        game_->Step(30);
        // A bare object that hosts the interstitial's routine. The scene belongs to game_, so this
        // raw pointer must not be used once game_ is gone.
        caller_ = game_->scene().CreateObject("SomeScreen");
    }
    AdvertisementManager& ads() { return *AdvertisementManager::Instance(); }
    // Returns a reference into the player's record, so a later call sees what the game has written
    // meanwhile.
    game::NoAdsPartTime& period() { return game::PlayerDataManager::Instance->Edit().noAdsPartTime; }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    eng::GameObject& screen(const char* name) { return *ui().FindScreen(name); }
    game::PopupNoAdsController& offer() { return *screen("PopupNoAds").GetComponent<game::PopupNoAdsController>(); }
    // One rewarded video asked for by a screen, watched to its end.
    void WatchOne(eng::GameObject& from) {
        from.StartRoutine(ads().ShowRewardedVideo(nullptr, nullptr));
        game_->StepSeconds(1.5);
    }
    // The icon names in the order of the popup's list, so a test compares the whole row, position
    // by position.
    std::vector<std::string> images() {
        std::vector<std::string> out;
        for (auto* img : offer().listImgProgress) out.push_back(img->image);
        return out;
    }
    std::string Interstitial() {
        // Reset first, so an ad that reaches neither callback within the 1.5 seconds reads "none"
        // and cannot pass for the previous answer.
        result_ = "none";
        caller_->StartRoutine(ads().ShowInterstitial(nullptr, [this] { result_ = "shown"; }, [this] { result_ = "refused"; }));
        game_->StepSeconds(1.5);
        return result_;
    }
    // A member because the callbacks may run after Interstitial() has returned. Declared before
    // game_, it is destroyed after it, so a late callback still finds a live string.
    std::string result_;
    std::unique_ptr<app::HeadlessGame> game_;
    eng::GameObject* caller_ = nullptr;
};

TEST_F(NoAdsTest, ThreeRewardedHintsDoNotStartTheHalfHourAndThreeVideosOfTheOfferDoWhileInterstitialsWait) {
    game::GamePlayManager::Instance->SpawnCurrentLV();
    game_->Step(5);
    auto* hud = screen("UIBattle").GetComponent<game::UIBattleController>();
    ASSERT_NE(hud, nullptr);
    // The requests are compared as a difference, so shows made earlier do not matter.
    int before = game_->ads().showRequests(svc::AdKind::Rewarded);
    for (int i = 0; i < 3; ++i) {
        hud->ShowHitnt();
        game_->StepSeconds(1.5);
    }
    // Guards the two checks below: a zero count would also hold if no hint video had been asked
    // for.
    ASSERT_EQ(game_->ads().showRequests(svc::AdKind::Rewarded) - before, 3) << "three hint videos were watched";
    EXPECT_EQ(period().watchCounts, 0);
    EXPECT_FALSE(period().isActive);

    ui().ShowPopupNoAds();
    game_->Step();
    for (int i = 0; i < 3; ++i) {
        offer().WatchAds();
        game_->StepSeconds(1.5);
    }
    EXPECT_TRUE(period().isActive);
    // Starting the period uses up the three videos: the count is back at 0 once isActive is set.
    EXPECT_EQ(period().watchCounts, 0);
    ads().forceAdsCountdown = 0.0f;  // the rewarded videos re-armed it; only the period counts here
    EXPECT_EQ(Interstitial(), "refused");
    // 29 minutes are 1740 of the 1800 seconds; the 61 added later make 1801, just past the end.
    game_->clock().Advance(29 * 60);
    game_->Step();
    ads().forceAdsCountdown = 0.0f;
    EXPECT_EQ(Interstitial(), "refused") << "a minute is left";
    game_->clock().Advance(61);
    game_->Step(2);
    EXPECT_FALSE(period().isActive);
    // The countdown and the interval flag are set by hand, so that neither holds back the ad once
    // the period is over.
    ads().forceAdsCountdown = 0.0f;
    ads().doneAdsInterval = true;
    EXPECT_EQ(Interstitial(), "shown");
}

TEST_F(NoAdsTest, TheOfferCountsTheVideosWatchedInItAndShowsTheTimeLeftTicking) {
    ui().ShowPopupNoAds();
    game_->Step();
    // The slider stands at the number of watched videos minus one: -1 for none, 0 for one, 2 for
    // three.
    EXPECT_EQ(offer().sliderProgress->value, -1.0f);
    EXPECT_EQ(images(), (std::vector<std::string>(3, "ui/icon_video_todo.svg")));
    EXPECT_TRUE(offer().btnAds->activeSelf());
    auto watch = [&] {
        offer().WatchAds();
        game_->StepSeconds(1.5);
    };
    watch();
    EXPECT_EQ(period().watchCounts, 1) << "counted once";
    EXPECT_EQ(offer().sliderProgress->value, 0.0f);
    EXPECT_EQ(images(), (std::vector<std::string>{"ui/icon_video_done.svg", "ui/icon_video_todo.svg", "ui/icon_video_todo.svg"}));
    watch();
    watch();
    EXPECT_TRUE(period().isActive);
    EXPECT_FALSE(offer().btnAds->activeSelf());
    // The row stays full although the stored count returns to 0 when the period starts, so an
    // active period has to be drawn apart from the count.
    EXPECT_EQ(offer().sliderProgress->value, 2.0f);
    EXPECT_EQ(images(), (std::vector<std::string>(3, "ui/icon_video_done.svg")));
    EXPECT_EQ(offer().timeRemain->text, "00:30:00");
    game_->clock().Advance(65);
    game_->Step();
    // 1800 - 65 = 1735 seconds, which is 28 minutes and 55 seconds.
    EXPECT_EQ(offer().timeRemain->text, "00:28:55");
    // Together with the 65 seconds this makes 1805, five past the end.
    game_->clock().Advance(29 * 60);
    game_->Step(2);
    EXPECT_TRUE(offer().btnAds->activeSelf()) << "the period ended while the offer was open";
    EXPECT_EQ(images(), (std::vector<std::string>(3, "ui/icon_video_todo.svg")));
}

TEST(NoAdsTime, TextOfTheTimeLeft) {
    struct Row {
        int seconds;
        const char* text;
    };
    // Negative time is clamped to zero, 59 and 65 lie on either side of a full minute, and 3725 =
    // 3600 + 2 * 60 + 5 carries into the hours.
    for (Row r : {Row{-5, "00:00:00"}, Row{0, "00:00:00"}, Row{7, "00:00:07"}, Row{59, "00:00:59"}, Row{65, "00:01:05"},
                  Row{605, "00:10:05"}, Row{1800, "00:30:00"}, Row{3599, "00:59:59"}, Row{3725, "01:02:05"}})
        EXPECT_EQ(game::PopupNoAdsController::TimeText(r.seconds), r.text) << r.seconds;
}

// Both popups use the same controller class but close differently: one is hidden within the call
// itself, checked with no frame between, while the other changes its text and lingers.
TEST_F(NoAdsTest, TheLoadingPopupClosesAtOnceAndTheBreakPopupThanksForTwoSeconds) {
    auto* loading = screen("PopupAdsLoadding").GetComponent<game::PopupLoadingAdsControl>();
    auto* pause = screen("PopupBreakAds").GetComponent<game::PopupLoadingAdsControl>();
    ui().ShowPopupLoadingAds();
    game_->StepSeconds(1.0);
    EXPECT_FLOAT_EQ(loading->popup->alpha, 1.0f) << "faded in over 0.8 s";
    ui().ClosePopupLoadingAds();
    EXPECT_FALSE(screen("PopupAdsLoadding").activeSelf());
    ui().ShowPopupBreakAds();
    game_->Step();
    EXPECT_EQ(pause->txtContent->text, "AD BREAK");
    ui().ClosePopupBreakAds();
    game_->Step();
    EXPECT_EQ(pause->txtContent->text, "THANK YOU");
    // 1.8 and then 0.3 seconds bracket the two-second wait: still open just before it, gone at
    // about 2.1.
    game_->StepSeconds(1.8);
    EXPECT_TRUE(screen("PopupBreakAds").activeSelf());
    game_->StepSeconds(0.3);
    EXPECT_FALSE(screen("PopupBreakAds").activeSelf());
}

// The second opening comes 1.5 seconds into the two-second goodbye. A close still pending from the
// first would hide the popup about half a second later, well inside the 2.0 seconds stepped next;
// full alpha shows that the old fade no longer pulls it down.
TEST_F(NoAdsTest, ABreakPopupOpenedAgainWhileItFadesOutStaysWithItsTextReset) {
    auto* pause = screen("PopupBreakAds").GetComponent<game::PopupLoadingAdsControl>();
    ui().ShowPopupBreakAds();
    ui().ClosePopupBreakAds();
    game_->StepSeconds(1.5);
    ui().ShowPopupBreakAds();
    game_->StepSeconds(2.0);
    EXPECT_TRUE(screen("PopupBreakAds").activeSelf());
    EXPECT_EQ(pause->txtContent->text, "AD BREAK");
    EXPECT_FLOAT_EQ(pause->popup->alpha, 1.0f);
}

}  // namespace
