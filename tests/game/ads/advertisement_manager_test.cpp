// The ad manager through the real game on the scripted ad network: every outcome of the two
// request routines, the pacing rules, the retries and the revenue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/online/RemoteConfig.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupLoadingAdsControl.h"
#include "game/screens/PopupNoConnectControl.h"
#include "game/screens/ZoomOutPopup.h"

namespace {

using game::AdvertisementManager;
using svc::AdKind;
using Scripted = svc::ScriptedAdNetwork;

// Counts how often its screen was opened.
class ScreenWatch : public eng::Component {
public:
    int shown = 0;
    void OnEnable() override { ++shown; }
};

class AdsTest : public ::testing::Test {
public:
    // Builds a fresh game for each test. The script travels in the options, so it is in place
    // before the game exists and can shape even the first loads; with no argument the empty
    // function is passed on.
    void Start(std::function<void(Scripted&)> script = {}) {
        app::HeadlessOptions o;
        o.scriptAds = std::move(script);
        game_ = std::make_unique<app::HeadlessGame>(o);
        // The popups around ads, watched, in place of the scene's own.
        for (const char* name : {"PopupBreakAds", "PopupAdsLoadding", "PopupNoInternet"}) {
            // The scene's own ad popups are watched where they exist; missing screens are stood in for.
            if (eng::GameObject* own = ui().FindScreen(name)) {
                own->AddComponent<ScreenWatch>();
                continue;
            }
            eng::GameObject* o = game_->scene().CreateObject(name);
            if (std::string(name) == "PopupNoInternet") {
                o->AddComponent<game::PopupNoConnectControl>();
                o->AddComponent<game::ZoomOutPopup>()->objZoom = game_->scene().CreateObject("Panel", o)->ref();
            } else {
                o->AddComponent<game::PopupLoadingAdsControl>();
            }
            o->AddComponent<ScreenWatch>();
            o->SetActive(false);
            o->GetComponent<ScreenWatch>()->shown = 0;
            std::erase_if(ui().listUI, [&](const eng::Ref<eng::GameObject>& e) { return e && e->name == name; });
            ui().listUI.push_back(o->ref());
        }
        game_->Step(30);  // the network starts and the first ads load
        // The request routines run on this neutral object and not on one of the popups, which are
        // switched on and off while a request is under way.
        caller_ = game_->scene().CreateObject("Caller");
    }
    eng::GameObject* Screen(const char* name) { return ui().FindScreen(name); }
    bool Open(const char* name) { return Screen(name)->activeSelf(); }
    int Shown(const char* name) { return Screen(name)->GetComponent<ScreenWatch>()->shown; }
    // The one popup has two forms: isNullAds false means the connection is down, true means that
    // no ad was there. The rewarded rows tell the two refusals apart by this flag.
    bool NoInternetForm() { return !Screen("PopupNoInternet")->GetComponent<game::PopupNoConnectControl>()->isNullAds; }
    AdvertisementManager& ads() { return *AdvertisementManager::Instance(); }
    Scripted& net() { return game_->ads(); }
    game::UIManager& ui() { return *game::UIManager::Instance.get(); }
    // Returns a callback that appends its word to calls_, so a test can compare both which
    // callbacks ran and in what order. The word is copied into the closure because the callback
    // runs frames later, when the argument is gone.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { calls_.push_back(what); };
    }
    // The parameter order is close, success, fail. The rewarded routine below takes no close
    // callback, so an early close of a video leaves no trace in calls_.
    void Interstitial() { caller_->StartRoutine(ads().ShowInterstitial(Note("close"), Note("success"), Note("fail"))); }
    void Rewarded() { caller_->StartRoutine(ads().ShowRewardedVideo(Note("success"), Note("fail"))); }

    std::unique_ptr<app::HeadlessGame> game_;
    // Not owned: the scene holds the object, so the pointer is good just as long as game_ is, and
    // it is null until Start() has run.
    eng::GameObject* caller_ = nullptr;
    std::vector<std::string> calls_;
};

using Calls = std::vector<std::string>;

// One outcome of an interstitial request. The arrange function runs after the launch, on a game
// with an ad ready, and changes the one condition under test; expected is the complete list of
// callbacks in order, so an extra call fails the row too.
struct InterstitialRow {
    const char* outcome;
    std::function<void(AdsTest&, AdvertisementManager&, Scripted&, app::HeadlessGame&)> arrange;
    Calls expected;
};

class InterstitialOutcome : public AdsTest, public ::testing::WithParamInterface<InterstitialRow> {};

TEST_P(InterstitialOutcome, RunsTheCallbacksOfItsRow) {
    Start();
    // Each row starts from a loaded ad. Without this check a row that expects a refusal could pass
    // merely because nothing had loaded.
    ASSERT_TRUE(AdvertisementManager::IsInterstitialAdsReady());
    GetParam().arrange(*this, ads(), net(), *game_);
    Interstitial();
    // Two seconds cover the one-second break popup, the show and an immediate close. A held ad is
    // still open by then, which is why its row has success without close.
    game_->StepSeconds(2.0);
    EXPECT_EQ(calls_, GetParam().expected) << GetParam().outcome;
}

// The callbacks differ by reason. Countdown, remote switch and ad-free period give fail; a missing
// network calls nothing at all; the interval gives close alone; an empty slot gives close and then
// fail. Callers that wait for one of these words depend on the difference.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterstitialOutcome,
    ::testing::Values(
        InterstitialRow{"countdown running", [](auto&, auto& m, auto&, auto&) { m.forceAdsCountdown = 5.0f; }, {"fail"}},
        InterstitialRow{"ads switched off remotely", [](auto&, auto&, auto&, auto&) { game::RemoteConfig::turnOnAds = false; },
                        {"fail"}},
        InterstitialRow{"timed ad-free period",
                        [](auto&, auto&, auto&, auto&) {
                            game::PlayerDataManager::Instance->Edit().noAdsPartTime.isActive = true;
                        },
                        {"fail"}},
        InterstitialRow{"no network", [](auto&, auto&, auto&, auto& g) { g.network().Set(false); }, {}},
        InterstitialRow{"interval after the last one", [](auto&, auto& m, auto&, auto&) { m.doneAdsInterval = false; },
                        {"close"}},
        InterstitialRow{"nothing loaded", [](auto&, auto&, auto& n, auto&) { n.Expire(AdKind::Interstitial); },
                        {"close", "fail"}},
        InterstitialRow{"displayed and held open",
                        [](auto&, auto&, auto& n, auto&) { n.showAnswers(AdKind::Interstitial).push_back(Scripted::ShowAnswer::Hold); },
                        {"success"}},
        InterstitialRow{"fails to display",
                        [](auto&, auto&, auto& n, auto&) {
                            // The refusal comes after the show request was made, so this row also
                            // proves that success waits for the display notice and is not reported
                            // on the request.
                            n.showAnswers(AdKind::Interstitial).push_back(Scripted::ShowAnswer::FailToDisplay);
                        },
                        {"fail"}},
        InterstitialRow{"displayed, then closed", [](auto&, auto&, auto&, auto&) {}, {"success", "close"}}));

TEST_F(AdsTest, RefusalsLogNothingToTheNetworkAndANotLoadedRequestAsksForALoad) {
    Start();
    net().Expire(AdKind::Interstitial);
    // Counted after the ad has expired, so the one extra load seen below comes from the refused
    // request itself.
    int loads = net().loadRequests(AdKind::Interstitial);
    Interstitial();
    game_->Step();
    EXPECT_EQ(net().loadRequests(AdKind::Interstitial), loads + 1);
    EXPECT_EQ(net().showRequests(AdKind::Interstitial), 0);
    // An empty slot is noticed before any screen opens; otherwise the player would get a break
    // popup with no ad to follow.
    EXPECT_EQ(Shown("PopupBreakAds"), 0);
}

TEST_F(AdsTest, AShownInterstitialOpensTheBreakPopupWaitsASecondAndPaysTenCoinsOnClose) {
    Start();
    // Hold keeps the ad on screen until Finish() is called, so the test chooses the moment of the
    // close.
    net().showAnswers(AdKind::Interstitial).push_back(Scripted::ShowAnswer::Hold);
    int coins = game::PlayerDataManager::Instance->_playerData.coinCounts;
    Interstitial();
    game_->Step(2);
    EXPECT_TRUE(Open("PopupBreakAds"));
    // Two frames and 0.9 s are still short of the full second; the next 0.2 s carries the routine
    // past it, so the request must fall between the two checks.
    game_->StepSeconds(0.9);
    EXPECT_EQ(net().showRequests(AdKind::Interstitial), 0) << "the break popup stays a second first";
    game_->StepSeconds(0.2);
    EXPECT_EQ(net().showRequests(AdKind::Interstitial), 1);
    net().Finish(AdKind::Interstitial, true);
    game_->Step(2);
    EXPECT_TRUE(Open("PopupBreakAds")) << "it thanks the player for a second, then fades for one";
    // One second of thanks and one of fading make 2 s after the close, and the extra 0.1 s leaves
    // room for frame rounding.
    game_->StepSeconds(2.1);
    EXPECT_FALSE(Open("PopupBreakAds"));
    EXPECT_EQ(game::PlayerDataManager::Instance->_playerData.coinCounts, coins + 10);
    EXPECT_EQ(calls_, (Calls{"success", "close"}));
}

TEST_F(AdsTest, AfterAClosedInterstitialTheCountdownRefusesThenTheIntervalThenItShowsAgain) {
    Start();
    // Has to be set before the request, because the countdown is refilled from it. The ad closes
    // about a second in, the countdown starts at 50, and by 2.1 s one tick has gone, leaving 49.
    game::RemoteConfig::forceAdsCountdown = 50.0f;
    Interstitial();
    game_->StepSeconds(2.1);  // shown after a second, closed at once
    ASSERT_EQ(calls_, (Calls{"success", "close"}));
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 49.0f);  // one tick per game second since the close
    game_->StepSeconds(2.9);
    calls_.clear();
    // About 4 s after the close both the countdown and the 5 s interval still hold. The answer is
    // fail, not the interval's close, so the countdown is asked first.
    Interstitial();
    game_->Step();
    EXPECT_EQ(calls_, Calls{"fail"});
    // A few ticks of the 49 are already gone, so 50 s is enough to run the countdown out and let
    // its chain end.
    game_->StepSeconds(50.0);
    EXPECT_LE(ads().forceAdsCountdown, 0.0f);
    // The flag marks a running chain. It has to drop at the end, or a later refusal would start no
    // new countdown.
    EXPECT_FALSE(ads().coutdown);

    // With no countdown from the remote values only the 5 s interval holds the next one back.
    game::RemoteConfig::forceAdsCountdown = 0.0f;
    calls_.clear();
    Interstitial();
    game_->StepSeconds(2.0);
    ASSERT_EQ(calls_, (Calls{"success", "close"}));
    calls_.clear();
    Interstitial();
    game_->Step();
    EXPECT_EQ(calls_, Calls{"close"});
    // The ad closed roughly a second into the 2 s step above, so 1 + 4.5 s is past the 5 s
    // interval.
    game_->StepSeconds(4.5);  // 5 s of real time after the close
    calls_.clear();
    Interstitial();
    game_->StepSeconds(2.0);
    EXPECT_EQ(calls_, (Calls{"success", "close"}));
}

TEST_F(AdsTest, ARefusedRequestStartsOneCountdownThatTicksOncePerGameSecond) {
    Start();
    // Writing the value by hand starts no ticking; the refusal that follows does.
    ads().forceAdsCountdown = 3.0f;
    Interstitial();
    Interstitial();  // a second refusal starts no second chain
    // Just past the first tick. One chain leaves 3 - 1 = 2, while two chains would have taken off
    // a second unit and left 1.
    game_->StepSeconds(1.01);
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 2.0f);
    game_->StepSeconds(2.0);
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 0.0f);
    EXPECT_FALSE(ads().coutdown);
    // Two seconds more show that the chain has ended at zero and does not run on into negative
    // values.
    game_->StepSeconds(2.0);
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 0.0f);
}

// Like the interstitial row, with the connection popup added: how often it opened and in which
// form. The form is compared just when the count is not zero, so the false in the other rows
// carries no meaning.
struct RewardedRow {
    const char* outcome;
    std::function<void(AdsTest&, Scripted&, app::HeadlessGame&)> arrange;
    Calls expected;
    int noInternetPopups;
    bool noInternetForm;
};

class RewardedOutcome : public AdsTest, public ::testing::WithParamInterface<RewardedRow> {};

TEST_P(RewardedOutcome, RunsTheCallbacksOfItsRow) {
    Start();
    ASSERT_TRUE(ads().IsRewardedVideoAvailable());
    GetParam().arrange(*this, net(), *game_);
    Rewarded();
    // Three seconds cover the one-second loading popup, the video and the fifth of a second before
    // the reward is paid.
    game_->StepSeconds(3.0);
    EXPECT_EQ(calls_, GetParam().expected) << GetParam().outcome;
    EXPECT_EQ(Shown("PopupNoInternet"), GetParam().noInternetPopups);
    if (GetParam().noInternetPopups) {
        EXPECT_EQ(NoInternetForm(), GetParam().noInternetForm);
    }
}

// When there is no network or no ad at the start, the player is told by the popup and no callback
// runs. An ad lost during the wait gives fail without the popup. An early close and a failed
// display give neither, so a caller must not count on hearing back.
INSTANTIATE_TEST_SUITE_P(
    Rows, RewardedOutcome,
    ::testing::Values(
        RewardedRow{"no network", [](auto&, auto&, auto& g) { g.network().Set(false); }, {}, 1, true},
        RewardedRow{"nothing loaded",
                    [](auto&, auto& n, auto&) {
                        n.Expire(AdKind::Rewarded);
                        // Eight empty answers are far more than the loads that fit into three
                        // seconds, since the first retry alone waits 2 s. No new ad can arrive and
                        // change the outcome.
                        n.loadAnswers(AdKind::Rewarded).assign(8, Scripted::LoadAnswer::NoFill);
                    },
                    {}, 1, false},
        RewardedRow{"gone during the wait",
                    [](auto& t, auto& n, auto&) {
                        n.loadAnswers(AdKind::Rewarded).assign(8, Scripted::LoadAnswer::NoFill);
                        // The network is passed as a parameter and not captured: the lambda object
                        // dies at the end of this statement, while the routine lives on in its own
                        // frame. A capture would dangle after the first wait.
                        t.caller_->StartRoutine([](Scripted& net) -> eng::Routine {
                            // Half a second lies inside the one-second loading wait, after the
                            // first availability check and before the show.
                            co_await eng::WaitSeconds(0.5);
                            net.Expire(AdKind::Rewarded);
                        }(n));
                    },
                    {"fail"}, 0, false},
        RewardedRow{"watched to the end", [](auto&, auto&, auto&) {}, {"success"}, 0, false},
        RewardedRow{"closed early",
                    [](auto&, auto& n, auto&) { n.showAnswers(AdKind::Rewarded).push_back(Scripted::ShowAnswer::CloseEarly); },
                    {}, 0, false},
        RewardedRow{"fails to display",
                    [](auto&, auto& n, auto&) {
                        n.showAnswers(AdKind::Rewarded).push_back(Scripted::ShowAnswer::FailToDisplay);
                    },
                    {}, 0, false}));

TEST_F(AdsTest, TheRewardArrivesAFifthOfASecondAfterTheNoticeEvenWhileTheAdIsStillUp) {
    Start();
    int extra = 0;
    ads().RewardedVideoSucessfulExtraEvent = [&] { ++extra; };
    net().showAnswers(AdKind::Rewarded).push_back(Scripted::ShowAnswer::Hold);
    Rewarded();
    game_->StepSeconds(1.1);
    ASSERT_EQ(net().showRequests(AdKind::Rewarded), 1);
    EXPECT_TRUE(Open("PopupAdsLoadding"));
    net().Finish(AdKind::Rewarded, true);  // the reward notice and the close arrive together
    // Two frames are enough for the close to take the popup down but far less than the 0.2 s the
    // reward waits, so calls_ must still be empty.
    game_->Step(2);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(Open("PopupAdsLoadding"));
    game_->StepSeconds(0.2);
    EXPECT_EQ(calls_, Calls{"success"});
    EXPECT_EQ(extra, 1);

    // The standing listener stays; the per-request slot does not.
    Rewarded();
    game_->StepSeconds(2.0);
    EXPECT_EQ(calls_, (Calls{"success", "success"}));
    EXPECT_EQ(extra, 2);
}

TEST_F(AdsTest, NoAdPopupStaysUpWhenItsAdVanishesOrFailsToDisplay) {
    Start();
    net().showAnswers(AdKind::Interstitial).push_back(Scripted::ShowAnswer::FailToDisplay);
    net().showAnswers(AdKind::Rewarded).push_back(Scripted::ShowAnswer::FailToDisplay);
    // Both requests run side by side on the same object, so each popup has to be closed by its own
    // failure and not by the other routine.
    Interstitial();
    Rewarded();
    game_->StepSeconds(2.0);
    EXPECT_EQ(Shown("PopupBreakAds"), 1);
    EXPECT_EQ(Shown("PopupAdsLoadding"), 1);
    game_->StepSeconds(1.5);  // the break popup's thanks and fade
    EXPECT_FALSE(Open("PopupBreakAds"));
    EXPECT_FALSE(Open("PopupAdsLoadding"));
    game_->StepSeconds(1.0);  // the next rewarded ad has loaded
    Rewarded();
    caller_->StartRoutine([](Scripted& n) -> eng::Routine {
        co_await eng::WaitSeconds(0.5);
        n.Expire(AdKind::Rewarded);
    }(net()));
    game_->StepSeconds(2.0);
    // The count of 2 proves that the popup did open for this second request, so finding it closed
    // below means it was taken down.
    EXPECT_EQ(Shown("PopupAdsLoadding"), 2);
    EXPECT_FALSE(Open("PopupAdsLoadding"));
}

TEST_F(AdsTest, AClosedEarlyVideoPaysNothingAndLoadsTheNextOne) {
    Start();
    net().showAnswers(AdKind::Rewarded).push_back(Scripted::ShowAnswer::CloseEarly);
    // Taken before the request, so the increase of one is the reload that follows the close.
    int loads = net().loadRequests(AdKind::Rewarded);
    Rewarded();
    game_->StepSeconds(3.0);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(Open("PopupAdsLoadding"));
    EXPECT_EQ(net().loadRequests(AdKind::Rewarded), loads + 1);
    EXPECT_TRUE(ads().IsRewardedVideoAvailable());
}

TEST_F(AdsTest, AdFreeRulesBlockInterstitialsButNotRewardedVideos) {
    Start();
    game::PlayerDataManager::Instance->Edit().noAdsPartTime.isActive = true;
    Interstitial();
    Rewarded();
    game_->StepSeconds(3.0);
    // The refusal is immediate and the reward comes after the video, hence fail first although
    // both requests start together.
    EXPECT_EQ(calls_, (Calls{"fail", "success"}));
    EXPECT_EQ(net().showRequests(AdKind::Interstitial), 0);
}

TEST_F(AdsTest, ARewardedRequestReArmsTheInterstitialCountdown) {
    Start();
    game::RemoteConfig::forceAdsCountdown = 30.0f;
    Rewarded();
    game_->StepSeconds(3.0);
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 30.0f) << "no countdown runs until an interstitial is refused";
    calls_.clear();
    Interstitial();
    game_->StepSeconds(2.0);
    EXPECT_EQ(calls_, Calls{"fail"});
    // The refusal starts the ticking from the 30 that the rewarded request set, and two seconds
    // take off two.
    EXPECT_FLOAT_EQ(ads().forceAdsCountdown, 28.0f);
}

// Game seconds between the load requests of a kind, from the frames on which they were made.
std::vector<double> RetryGaps(app::HeadlessGame& game, Scripted& net, AdKind kind, int gaps) {
    std::vector<double> at{game.scene().time().time};  // the first load was just asked for
    int seen = net.loadRequests(kind);
    // The frame limit of 60 * 400 ends the search if retries stop. The list then comes back short
    // and the comparison fails, instead of the test hanging. The longest use needs 190 s of waits.
    for (int frame = 0; frame < 60 * 400 && static_cast<int>(at.size()) < gaps + 1; ++frame) {
        game.Step();
        if (net.loadRequests(kind) != seen) {
            seen = net.loadRequests(kind);
            at.push_back(game.scene().time().time);
        }
    }
    std::vector<double> out;
    // A request can be seen just on a whole frame, so a gap may be slightly long; rounding to
    // tenths turns about 2.02 into 2.0 and allows an exact comparison.
    for (std::size_t i = 1; i < at.size(); ++i) out.push_back(std::round((at[i] - at[i - 1]) * 10.0) / 10.0);
    return out;
}

TEST_F(AdsTest, RewardedLoadFailuresRetryWithADoublingWaitCappedAtSixtyFourSeconds) {
    Start();
    // The direct load and the first six retries fail, the seventh retry succeeds. Seven failures
    // thus give seven gaps: failure n waits 2 to the power n, and from the sixth on it stays at
    // 64.
    net().loadAnswers(AdKind::Rewarded).assign(7, Scripted::LoadAnswer::NoFill);
    ads().LoadRewardedAd();
    EXPECT_EQ(RetryGaps(*game_, net(), AdKind::Rewarded, 7), (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    game_->Step(2);
    EXPECT_EQ(ads().retryAttempt, 0) << "a good load starts the count again";
}

TEST_F(AdsTest, InterstitialLoadFailuresRetryEveryFiveSeconds) {
    Start();
    // Three failures give three equal gaps and the fourth request loads, which also puts
    // waitFailTime back to zero. Unlike the rewarded kind, the wait does not grow.
    net().loadAnswers(AdKind::Interstitial).assign(3, Scripted::LoadAnswer::NoFill);
    ads().LoadInterstitialAd();
    EXPECT_EQ(RetryGaps(*game_, net(), AdKind::Interstitial, 3), (std::vector<double>{5, 5, 5}));
    game_->Step(2);
    EXPECT_EQ(ads().waitFailTime, 0);
}

TEST_F(AdsTest, RevenueAddsUpInTroasCacheUntilACentIsReported) {
    Start();
    // Three impressions make 0.004, 0.008 and 0.012. The first two sums stay under 0.01 and are
    // kept; the third passes it, is reported whole and empties the cache.
    net().revenuePerImpression = 0.004;
    game::TrackingClass::ClearEvents();
    eng::Settings& prefs = game_->settings();
    std::vector<float> cache;
    for (int i = 0; i < 3; ++i) {
        Rewarded();
        game_->StepSeconds(2.0);
        // The default of -1 tells a missing key from a cache that was emptied to 0, which the
        // third entry has to be.
        cache.push_back(prefs.GetFloat("TroasCache", -1.0f));
    }
    EXPECT_NEAR(cache[0], 0.004f, 1e-6);
    EXPECT_NEAR(cache[1], 0.008f, 1e-6);
    EXPECT_EQ(cache[2], 0.0f);
    std::vector<std::string> names;
    std::string reported;
    for (const auto& e : game::TrackingClass::Events()) {
        names.push_back(e.name);
        if (e.name == "Daily_Ads_Revenue") reported = e.params.at(0).second;
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "ad_impression"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Daily_Ads_Revenue"), 1);
    EXPECT_NEAR(std::stod(reported), 0.012, 1e-6);
}

TEST_F(AdsTest, ARevenueNoticeWithoutDetailsIsIgnored) {
    Start();
    net().sendRevenueInfo = false;
    game::TrackingClass::ClearEvents();
    Rewarded();
    game_->StepSeconds(2.0);
    EXPECT_EQ(calls_, Calls{"success"});
    // Without details nothing is added up, so the key is not even created; the reward does not
    // depend on the notice and is still paid.
    EXPECT_FALSE(game_->settings().HasKey("TroasCache"));
    for (const auto& e : game::TrackingClass::Events()) EXPECT_NE(e.name, "ad_impression");
}

TEST_F(AdsTest, StartUpHandsTheKeyToTheNetworkAndLoadsBothKinds) {
    Start();
    EXPECT_TRUE(net().initialized());
    EXPECT_EQ(net().sdkKey().size(), 86u);
    EXPECT_GE(net().loadRequests(AdKind::Interstitial), 2);  // the launch request and the scheduled one
    EXPECT_GE(net().loadRequests(AdKind::Rewarded), 2);
    EXPECT_TRUE(ads().initDone);
    EXPECT_FALSE(ads().remoteConfigDone);
}

TEST_F(AdsTest, ReturningToTheForegroundSkipsTheAppOpenAdAfterAClickAndDuringLoading) {
    Start();
    game_->settings().SetString("turnOnAds", "True");  // a remote fetch has succeeded before
    auto shown = [&] { return game_->mobileAds().appOpenShowRequests(); };
    // Leaves the game for one frame and comes back; the three frames afterwards give the return
    // time to make its show request before the count is read.
    auto returnToGame = [&] {
        game_->scene().SetPaused(true);
        game_->Step();
        game_->scene().SetPaused(false);
        game_->Step(3);
    };
    returnToGame();
    EXPECT_EQ(shown(), 1);
    net().Click(AdKind::Rewarded);
    // One frame for the click notice to reach the game before it is paused.
    game_->Step();
    returnToGame();
    EXPECT_EQ(shown(), 1) << "the return from a tapped ad";
    returnToGame();
    EXPECT_EQ(shown(), 2) << "only that one return is skipped";
    ads().isLoading = true;
    returnToGame();
    EXPECT_EQ(shown(), 2);
}

}  // namespace
