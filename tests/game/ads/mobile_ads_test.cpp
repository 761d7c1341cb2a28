// Banners and the app-open ad through the real game on the scripted mobile ads layer: the collapsible
// banner giving way to the medium rectangle while a popup that carries it is open, and the rules of the
// app-open ad.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/ads/AppBannerCollapseAdManager.h"
#include "game/ads/AppBannerRectangleAdManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ItemSkinsController.h"
#include "temp_dir.h"

namespace {

using svc::BannerSize;

class MobileAdsTest : public ::testing::Test {
public:
    // The script is handed over before the game is built, so it can decide the loads made at
    // launch. Ten frames then let the banners and the app-open ad load.
    void Start(std::function<void(svc::ScriptedMobileAds&)> script = {}) {
        app::HeadlessOptions o;
        o.scriptMobileAds = std::move(script);
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step(10);
    }
    svc::ScriptedMobileAds& mobile() { return game_->mobileAds(); }
    // Visibility is read from the scripted ad layer, so the tests check what would be on screen
    // and not the flags the banner managers keep. The strip is the adaptive banner, the box the
    // medium rectangle.
    bool strip() { return mobile().visible(BannerSize::Adaptive); }
    bool box() { return mobile().visible(BannerSize::MediumRectangle); }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    game::AppOpenAdManager& appOpen() { return game::AppOpenAdManager::Instance(); }
    // What the last successful remote fetch leaves in the settings.
    void FetchedOnce() { game_->settings().SetString("turnOnAds", "True"); }
    int openShows() { return mobile().appOpenShowRequests(); }
    // The half hour earned as a player earns it.
    static void AdFree() {
        for (int i = 0; i < 3; ++i) game::PlayerDataManager::Instance->ChangeNoAdsPartTime();
    }
    std::unique_ptr<app::HeadlessGame> game_;
};

TEST_F(MobileAdsTest, BothBannersLoadHiddenAndTheStripShowsWhenAsked) {
    Start();
    EXPECT_EQ(mobile().bannerViews(BannerSize::Adaptive), 1);
    EXPECT_EQ(mobile().bannerViews(BannerSize::MediumRectangle), 1);
    EXPECT_FALSE(strip());
    EXPECT_FALSE(box());
    game::AppBannerCollapseAdManager::Instance()->ShowBannerCollapse();
    game_->Step(2);
    EXPECT_TRUE(strip());
    int impressions = 0;
    for (const auto& e : game::TrackingClass::Events())
        if (e.name == "ad_impression" && e.params.size() == 3 && e.params[1].second == "app_banner") ++impressions;
    EXPECT_EQ(impressions, 1);
}

TEST_F(MobileAdsTest, APopupCarryingTheRectangleSwapsTheBannersWhileItIsOpen) {
    Start();
    // The strip has to be up first; otherwise the check that the rectangle pushed it aside would
    // pass without any swap.
    game::AppBannerCollapseAdManager::Instance()->ShowBannerCollapse();
    game_->Step();
    ui().ShowPopupNoAds();
    game_->Step();
    EXPECT_TRUE(box());
    EXPECT_FALSE(strip());
    ui().ClosePopupNoAds();
    game_->Step();
    EXPECT_FALSE(box());
    EXPECT_TRUE(strip());
}

TEST_F(MobileAdsTest, TheRectangleStaysWhileTheLevelCompletePopupIsStillOpen) {
    Start();
    // All three calls fall in the same frame, with the win popup at the bottom. Closing the upper
    // popup must look at what is still open and not simply hide the rectangle.
    ui().ShowPopupWin(false, false);
    ui().ShowPopupNoAds();
    ui().ClosePopupNoAds();
    game_->Step();
    EXPECT_TRUE(box()) << "the win popup below still shows it";
    ui().ClosePopupWin();
    game_->Step();
    EXPECT_FALSE(box());
    EXPECT_TRUE(strip()) << "hiding the rectangle brings the strip, even one never shown before";
}

// The rectangle belongs to the popup that carries it and shows only while that popup is on top: a popup
// opened over the win popup (the skin shop, the daily reward the shop leads to, the settings) would sit under
// it, so it gives way to the strip and comes back when the win popup is on top again. Opened from home, the
// shop leaves the banners as they are.
TEST_F(MobileAdsTest, TheRectangleShowsOnlyWhileItsPopupIsOnTop) {
    Start();
    ui().ShowPopupWin(false, false);
    game_->Step();
    ASSERT_TRUE(box());
    ui().ShowPopupSkins(false);
    game_->Step();
    EXPECT_FALSE(box()) << "the shop's bottom row would be under it";
    EXPECT_TRUE(strip());
    // The shop's daily-reward button: the reward popup takes the shop's place.
    game::ItemSkinsController* item = nullptr;
    // Items on closed screens are in the scene too, so one counts just when its whole chain of
    // parents is active. If several qualify the last is used, and any of them will do for the
    // button.
    for (const auto& o : game_->scene().objects())
        if (auto* c = o->GetComponent<game::ItemSkinsController>(); c && o->activeInHierarchy()) item = c;
    ASSERT_NE(item, nullptr);
    item->TakeSkinByLoggin();
    game_->Step();
    ASSERT_TRUE(ui().FindScreen("PopupLogginReward")->activeSelf());
    EXPECT_FALSE(box()) << "the reward's CLAIM button would be under it";
    ui().ClosePopupLogginReward();
    game_->Step();
    EXPECT_TRUE(box()) << "back on the win popup";
    ui().ShowPopupSetting();
    game_->Step();
    EXPECT_FALSE(box());
    ui().ClosePopupSetting();
    game_->Step();
    EXPECT_TRUE(box());
    ui().ClosePopupWin();
    game_->Step();
    EXPECT_FALSE(box());

    // With the win popup gone no open popup carries the rectangle, so opening and closing the shop
    // must leave the strip untouched.
    game::AppBannerCollapseAdManager::Instance()->ShowBannerCollapse();
    game_->Step();
    ui().ShowPopupSkins(false);
    game_->Step();
    EXPECT_FALSE(box());
    EXPECT_TRUE(strip());
    ui().ClosePopupSkins();
    game_->Step();
    EXPECT_FALSE(box());
    EXPECT_TRUE(strip());
}

TEST_F(MobileAdsTest, AShowBeforeAnyBannerViewLoadsOneInstead) {
    Start([](svc::ScriptedMobileAds& m) { m.bannerLoads = {svc::ScriptedMobileAds::Answer::NoFill}; });
    auto* collapse = game::AppBannerCollapseAdManager::Instance();
    // Removes the view made at launch so that the next show finds none. It then creates a view
    // instead of displaying one, and still sets its shown flag.
    collapse->banner.DestroyBannerView();
    collapse->ShowBannerCollapse();
    game_->Step(3);
    // The count covers views created, not views alive: the one from launch, since destroyed, and
    // the replacement.
    EXPECT_EQ(mobile().bannerViews(BannerSize::Adaptive), 2);
    EXPECT_FALSE(strip()) << "the new banner waits hidden";
    collapse->ShowBannerCollapse();
    game_->Step();
    EXPECT_FALSE(strip()) << "the flag still stands, so the next show does nothing";
    // Hiding clears the flag, which is what lets the show after it reach the new view.
    collapse->HideBannerCollapse();
    collapse->ShowBannerCollapse();
    game_->Step();
    EXPECT_TRUE(strip());
}

// One condition for the app-open ad. The shows value is the number of requests expected after a
// single call, 1 when the ad is allowed and 0 when a rule stops it.
struct AppOpenRow {
    const char* why;
    std::function<void(MobileAdsTest&)> arrange;
    int shows;
};
// GoogleTest finds this function by its argument type and prints the reason in failure messages;
// without it the row would appear as raw bytes.
void PrintTo(const AppOpenRow& r, std::ostream* os) { *os << r.why; }

class AppOpenRule : public MobileAdsTest, public ::testing::WithParamInterface<AppOpenRow> {};

TEST_P(AppOpenRule, ShowAdIfAvailable) {
    Start();
    ASSERT_TRUE(appOpen().IsAdAvailable());
    // Must come before the row's own change, because two rows delete or overwrite the very setting
    // written here.
    FetchedOnce();
    GetParam().arrange(*this);
    appOpen().ShowAdIfAvailable();
    game_->Step(2);
    EXPECT_EQ(openShows(), GetParam().shows) << GetParam().why;
}

// The first row is the one permitted case, and each later row breaks a single rule. The age row
// advances the clock by 4 * 3600 + 1 = 14401 s, one second beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppOpenRule,
    ::testing::Values(
        AppOpenRow{"loaded, switched on by the last fetch", [](MobileAdsTest&) {}, 1},
        AppOpenRow{"no fetch has ever succeeded", [](MobileAdsTest& t) { t.game_->settings().DeleteKey("turnOnAds"); }, 0},
        AppOpenRow{"the fetch switched ads off", [](MobileAdsTest& t) { t.game_->settings().SetString("turnOnAds", "False"); }, 0},
        AppOpenRow{"ad-free period", [](MobileAdsTest&) { MobileAdsTest::AdFree(); }, 0},
        AppOpenRow{"loaded more than 4 hours ago", [](MobileAdsTest& t) { t.game_->clock().Advance(4 * 3600 + 1); }, 0},
        AppOpenRow{"one already on screen", [](MobileAdsTest& t) { t.appOpen().isShowingAd = true; }, 0}));

TEST_F(MobileAdsTest, AShownAppOpenAdIsReportedAndReplacedWhenItCloses) {
    Start([](svc::ScriptedMobileAds& m) { m.appOpenShows = {svc::ScriptedMobileAds::ShowAnswer::Hold}; });
    FetchedOnce();
    // Read before the show, so the one extra load at the end belongs to the close.
    int loads = mobile().appOpenLoadRequests();
    appOpen().ShowAdIfAvailable();
    game_->Step(2);
    EXPECT_TRUE(appOpen().isShowingAd);
    // The ad is held open, so isShowingAd is still set and this second call must return without a
    // new request.
    appOpen().ShowAdIfAvailable();
    EXPECT_EQ(openShows(), 1) << "not twice at once";
    bool reported = false;
    for (const auto& e : game::TrackingClass::Events())
        reported = reported || (e.name == "Show_Openads" && e.params.size() == 1 && e.params[0].second == "true");
    EXPECT_TRUE(reported);
    mobile().FinishAppOpen();
    game_->Step(2);
    EXPECT_FALSE(appOpen().isShowingAd);
    EXPECT_EQ(mobile().appOpenLoadRequests(), loads + 1);
    EXPECT_TRUE(appOpen().IsAdAvailable());
}

TEST_F(MobileAdsTest, AnOldAdIsReplacedByTheNextLoad) {
    Start();
    int loads = mobile().appOpenLoadRequests();
    appOpen().LoadAd(nullptr);
    EXPECT_EQ(mobile().appOpenLoadRequests(), loads) << "a fresh ad is kept";
    // Five hours is past the four an ad stays good for, so the same call that kept the fresh ad
    // now has to fetch another.
    game_->clock().Advance(5 * 3600);
    appOpen().LoadAd(nullptr);
    game_->Step(2);
    EXPECT_EQ(mobile().appOpenLoadRequests(), loads + 1);
    EXPECT_TRUE(appOpen().IsAdAvailable());
}

TEST_F(MobileAdsTest, ReturningToTheForegroundShowsTheAppOpenAdUnlessAnAdWasTapped) {
    Start();
    FetchedOnce();
    auto away = [&] {
        game_->scene().SetPaused(true);
        game_->Step();
        game_->scene().SetPaused(false);
        game_->Step(4);
    };
    away();
    EXPECT_EQ(openShows(), 1);
    // The click is made on the other ad network, not on the mobile ads layer. The return must
    // still be skipped, so the mark left by a tap is shared between the two.
    game_->ads().Click(svc::AdKind::Interstitial);
    game_->Step();
    away();
    EXPECT_EQ(openShows(), 1);
    // The tap has already used up its one skipped return, so the ad-free period is what stops the
    // next one.
    AdFree();
    away();
    EXPECT_EQ(openShows(), 1) << "ad-free";
}

}  // namespace

namespace {

// A returning player's start: the loading screen's five seconds, then home.
class LoadingEnd : public ::testing::Test {
public:
    // The game goes before the temporary folder does, since its settings file lies in that folder.
    void TearDown() override { game_.reset(); }
    // The record of a player past the first run, on whom the last remote fetch switched ads on.
    void Returning(bool adFree) {
        Start();
        auto& d = game::PlayerDataManager::Instance->Edit();
        d.acceptPrivacyPolicy = true;
        d.firstTimeLoggin = false;
        if (adFree)
            for (int i = 0; i < 3; ++i) game::PlayerDataManager::Instance->ChangeNoAdsPartTime();
        // The edits live in memory until they are saved, and the restart below would lose them.
        game::PlayerDataManager::Instance->SaveData();
        game_->settings().SetString("turnOnAds", "True");
        Start();
    }
    void Start() {
        // The old game has to be gone before the new one is built. Assigning alone would construct
        // the second while the first still held the managers and the settings file.
        game_.reset();
        app::HeadlessOptions o;
        o.settingsPath = (dir_ / "loading_end.sqlite3").string();
        game_ = std::make_unique<app::HeadlessGame>(o);
        // A single frame, so that the times in the tests count practically from the start of the
        // loading screen.
        game_->Step();
    }
    testutil::TempDir dir_;
    std::unique_ptr<app::HeadlessGame> game_;
};

TEST_F(LoadingEnd, TheAppOpenAdCoversTheEndOfLoadingAndTheStripFollows) {
    Returning(false);
    // The checks stand at about 4.8, 5.2 and 5.8 s: just before the five seconds end, just after,
    // and once the loading screen has given way to home.
    game_->StepSeconds(4.8);
    EXPECT_EQ(game_->mobileAds().appOpenShowRequests(), 0);
    EXPECT_FALSE(game_->mobileAds().visible(svc::BannerSize::Adaptive));
    game_->StepSeconds(0.4);
    EXPECT_EQ(game_->mobileAds().appOpenShowRequests(), 1);
    game_->StepSeconds(0.6);
    EXPECT_TRUE(game_->mobileAds().visible(svc::BannerSize::Adaptive)) << "the loading screen closed";
    EXPECT_TRUE(game::UIManager::Instance->FindScreen("HomeUI")->activeSelf());
}

TEST_F(LoadingEnd, AnAdFreePlayerGetsTheBannerButNoAppOpenAd) {
    Returning(true);
    // Later than the 5.8 s at which the other test finds home open, so a missing app-open request
    // is a refusal and not one still to come.
    game_->StepSeconds(6.0);
    EXPECT_EQ(game_->mobileAds().appOpenShowRequests(), 0);
    EXPECT_TRUE(game_->mobileAds().visible(svc::BannerSize::Adaptive));
}

}  // namespace
