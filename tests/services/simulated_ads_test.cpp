// The simulated mediation network from its profile and seed, and the desktop overlay that shows its ads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/interface/layout.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/ads/AdOverlay.h"
#include "services/ScriptedAdNetwork.h"
#include "services/SimulatedAdNetwork.h"

namespace {

using svc::AdKind;

// A network stepped by hand at 60 frames a second, its events written down as words.
struct SimRun {
    // The queue and the reach switch are handed to the network, so they stand before it: members
    // are built in this order and destroyed in reverse.
    svc::MainThreadQueue queue;
    eng::FixedNetwork reach{true};
    svc::SimulatedAdNetwork net;
    std::vector<std::string> events;
    // Carries on from one Run to the next, so the seconds of successive calls add up.
    double now = 0.0;

    // The callbacks keep a pointer to this object, so it must stay where it was built and not be
    // copied or moved.
    SimRun(svc::AdProfile p, std::uint64_t seed) : net(queue, p, seed, &reach) {
        svc::AdNetworkListener l;
        l.onLoaded = [this](AdKind, const std::string&) { events.push_back("loaded"); };
        l.onLoadFailed = [this](AdKind, const std::string&, const std::string& e) { events.push_back("failed:" + e); };
        l.onDisplayed = [this](AdKind, const std::string&) { events.push_back("displayed"); };
        l.onDisplayFailed = [this](AdKind, const std::string&) { events.push_back("display-failed"); };
        l.onRewardReceived = [this](const std::string&) { events.push_back("reward"); };
        l.onHidden = [this](AdKind, const std::string&) { events.push_back("hidden"); };
        l.onRevenuePaid = [this](AdKind, const std::string&, const std::optional<svc::AdInfo>& i) {
            // Revenue is written in ten-thousandths, rounded to a whole number: 0.004 gives 40.5,
            // cut to "paid:40". The info is read unchecked, so a paid event has to carry one.
            events.push_back("paid:" + std::to_string(static_cast<int>(i->revenue * 10000 + 0.5)));
        };
        net.SetListener(l);
    }
    // Draining after every step lets callbacks posted in a frame be heard before the next frame
    // begins.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            now += 1.0 / 60.0;
            net.Advance(now);
            queue.Drain();
        }
    }
    // Loads until one is answered; the answers in order.
    std::vector<std::string> Loads(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // Drops what was heard while the previous round's ad was being shown.
            events.clear();
            net.Load(AdKind::Interstitial, "u");
            // Longer than the greatest load delay in Profile, 2.0 seconds, so an answer has come
            // before the events are copied.
            Run(3.0);
            out.insert(out.end(), events.begin(), events.end());
            net.Show(AdKind::Interstitial, "u");  // spends a loaded ad so the next load counts
            Run(0.1);
        }
        return out;
    }
};

// By default no display fails and an ad stays good for an hour. The fixed delays and lengths are
// what the tests below choose their waiting times by.
svc::AdProfile Profile(double fill, double displayFailure = 0.0, double expire = 3600.0) {
    svc::AdProfile p;
    p.fillRate = fill;
    p.displayFailureRate = displayFailure;
    p.expireSeconds = expire;
    p.loadDelayMin = 0.5;
    p.loadDelayMax = 2.0;
    p.interstitialCloseAfter = 3.0;
    p.rewardedSeconds = 5.0;
    p.revenueUsd = 0.004;
    return p;
}

TEST(SimulatedAdNetwork, TheSameSeedGivesTheSameFillsAndAFlakyProfileMixesThem) {
    // Two separate networks from one seed must agree on the whole list of events, not just on the
    // number of fills.
    std::vector<std::string> first = SimRun(Profile(0.5), 42).Loads(12);
    std::vector<std::string> again = SimRun(Profile(0.5), 42).Loads(12);
    EXPECT_EQ(first, again);
    int filled = static_cast<int>(std::count(first.begin(), first.end(), "loaded"));
    // With a fixed seed the outcome does not vary between runs; none or all twelve filled would
    // mean the rate of 0.5 was not mixing them.
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 12);
    for (const auto& e : SimRun(Profile(0.0), 1).Loads(3)) EXPECT_EQ(e, "failed:No Fill");
}

TEST(SimulatedAdNetwork, ALoadTakesTimeALoadedAdExpiresAndOfflineNothingFills) {
    SimRun run(Profile(1.0, 0.0, 10.0), 3);
    run.net.Load(AdKind::Rewarded, "r");
    run.Run(0.4);
    EXPECT_FALSE(run.net.IsReady(AdKind::Rewarded, "r")) << "no load answers within its least delay";
    // 2.4 seconds since the load, past the greatest delay of 2.0.
    run.Run(2.0);
    EXPECT_TRUE(run.net.IsReady(AdKind::Rewarded, "r"));
    // The ad was ready by 2.0 seconds at the latest and lasts 10, so at 12.4 it has expired.
    run.Run(10.0);
    EXPECT_FALSE(run.net.IsReady(AdKind::Rewarded, "r"));
    run.events.clear();
    run.net.Show(AdKind::Rewarded, "r");
    run.Run(0.1);
    EXPECT_EQ(run.events, std::vector<std::string>{"display-failed"});
    // The fill rate is still 1.0, so the failure that follows comes from the lost connection and
    // not from chance.
    run.reach.Set(false);
    run.events.clear();
    run.net.Load(AdKind::Rewarded, "r");
    run.Run(3.0);
    EXPECT_EQ(run.events, std::vector<std::string>{"failed:No Network"});
}

TEST(SimulatedAdNetwork, WithNobodyAtTheScreenAnAdRunsItsLengthPaysAndCloses) {
    SimRun run(Profile(1.0), 5);
    run.net.Load(AdKind::Rewarded, "r");
    run.Run(3.0);
    run.events.clear();
    run.net.Show(AdKind::Rewarded, "r");
    // Just short of the 5 second length: revenue is already paid, the reward is not.
    run.Run(4.9);
    EXPECT_EQ(run.events, (std::vector<std::string>{"displayed", "paid:40"}));
    // At 5.1 seconds the reward comes before the hiding, and revenue is not paid a second time.
    run.Run(0.2);
    EXPECT_EQ(run.events, (std::vector<std::string>{"displayed", "paid:40", "reward", "hidden"}));
    // Fills every load but fails every display, so no displayed, paid or hidden event may follow.
    SimRun failing(Profile(1.0, 1.0), 5);
    failing.net.Load(AdKind::Interstitial, "i");
    failing.Run(3.0);
    failing.events.clear();
    failing.net.Show(AdKind::Interstitial, "i");
    failing.Run(0.1);
    EXPECT_EQ(failing.events, std::vector<std::string>{"display-failed"});
}

TEST(SimulatedAdNetwork, AProfileFileIsCheckedFieldByField) {
    svc::AdProfile always = svc::AdProfile::Load(std::string(BARKWELL_SOURCE_DIR) + "/data/ads/always.json");
    EXPECT_EQ(always.fillRate, 1.0);
    for (const char* name : {"never", "flaky"})
        EXPECT_NO_THROW(svc::AdProfile::Load(std::string(BARKWELL_SOURCE_DIR) + "/data/ads/" + name + ".json")) << name;
    // A missing file throws instead of giving a default profile.
    EXPECT_THROW(svc::AdProfile::Load(std::string(BARKWELL_SOURCE_DIR) + "/data/ads/missing.json"), eng::DataError);
}

// The overlay of the real game scene, built from its layout, fed sessions the way the network feeds them.
struct OverlayRun {
    app::HeadlessGame game;
    // Looked up in the game's scene, so it is good only as long as the game above it, which has to
    // be built first.
    game::AdOverlay* overlay;
    std::vector<std::string> said;
    OverlayRun() : overlay(game::AdOverlay::Find(game.scene())) {}
    // Hands the overlay a session directly, with no network involved; the words in said show which
    // callbacks it made.
    void Show(AdKind kind) {
        svc::AdPresenter::Session s;
        s.kind = kind;
        s.closeAfter = 3.0;
        s.rewardedSeconds = 5.0;
        s.onClicked = [this] { said.push_back("clicked"); };
        s.onRewardEarned = [this] { said.push_back("reward"); };
        s.onClosed = [this] { said.push_back("closed"); };
        overlay->Present(s);
    }
    void Run(double seconds) { game.Step(static_cast<int>(seconds * 60)); }
};

TEST(AdOverlay, AnInterstitialClosesOnlyOnceItsCloseButtonIsUp) {
    OverlayRun r;
    ASSERT_TRUE(r.overlay);
    r.Show(AdKind::Interstitial);
    r.Run(1.0);
    // One second in, before closeAfter, the press does nothing.
    r.overlay->PressClose();
    EXPECT_TRUE(r.overlay->showing());
    // Reports a click but leaves the ad up, with its time still running.
    r.overlay->PressLearnMore();
    // 3.1 seconds in all, just past closeAfter at 3.0.
    r.Run(2.1);
    r.overlay->PressClose();
    EXPECT_FALSE(r.overlay->showing());
    EXPECT_EQ(r.said, (std::vector<std::string>{"clicked", "closed"}));
}

TEST(AdOverlay, ARewardedVideoAsksBeforeGivingUpAndPaysOnlyWhenWatchedToTheEnd) {
    OverlayRun r;
    r.Show(AdKind::Rewarded);
    r.Run(2.0);
    // Two of the five seconds are watched, so closing now would lose the reward and the question
    // comes up instead.
    r.overlay->PressClose();
    EXPECT_TRUE(r.overlay->confirmShowing());
    r.Run(10.0);  // the video waits while the question is up
    EXPECT_TRUE(r.said.empty());
    r.overlay->PressKeepWatching();
    // 2.0 + 3.1 = 5.1 seconds watched; the ten spent on the question do not count.
    r.Run(3.1);
    EXPECT_EQ(r.said, std::vector<std::string>{"reward"});
    r.overlay->PressClose();
    EXPECT_FALSE(r.overlay->showing()) << "after the reward the close button just closes";
    EXPECT_EQ(r.said, (std::vector<std::string>{"reward", "closed"}));

    // The layout's own buttons, as a tap reaches them.
    auto tap = [&](const char* name) { eng::FindWidget<eng::UIButton>(r.overlay->gameObject(), name)->onClick(); };
    r.said.clear();
    // The same overlay takes a second session once the first has closed.
    r.Show(AdKind::Rewarded);
    r.Run(1.0);
    tap("btnClose");
    EXPECT_TRUE(r.overlay->confirmShowing());
    tap("btnGiveUp");
    // Long enough that a video still running would pass its 5 seconds and pay; giving up must
    // leave "closed" as the only word.
    r.Run(6.0);
    EXPECT_EQ(r.said, std::vector<std::string>{"closed"});
}

}  // namespace

namespace {

TEST(ScriptedAdNetwork, PlaysItsScriptInOrderAndNamesAWordItDoesNotKnow) {
    svc::MainThreadQueue queue;
    svc::ScriptedAdNetwork net(queue);
    std::vector<std::string> heard;
    svc::AdNetworkListener l;
    l.onLoaded = [&](AdKind, const std::string&) { heard.push_back("loaded"); };
    l.onLoadFailed = [&](AdKind, const std::string&, const std::string&) { heard.push_back("nofill"); };
    l.onDisplayFailed = [&](AdKind, const std::string&) { heard.push_back("display-failed"); };
    l.onRewardReceived = [&](const std::string&) { heard.push_back("reward"); };
    l.onHidden = [&](AdKind, const std::string&) { heard.push_back("hidden"); };
    net.SetListener(l);
    // An empty answer means every word was understood.
    EXPECT_EQ(net.Script(AdKind::Rewarded, "nofill fill fail-display fill close-early fill watch"), "");
    for (int i = 0; i < 4; ++i) {
        net.Load(AdKind::Rewarded, "r");
        // Drained between Load and Show so that the load's answer is heard before anything the
        // show reports.
        queue.Drain();
        net.Show(AdKind::Rewarded, "r");
        queue.Drain();
    }
    // Round by round: nofill leaves nothing to show, so its show fails too; fill with fail-display
    // loads and then fails; close-early hides without a reward; watch pays before hiding.
    EXPECT_EQ(heard, (std::vector<std::string>{"nofill", "display-failed", "loaded", "display-failed", "loaded", "hidden",
                                               "loaded", "reward", "hidden"}));
    EXPECT_EQ(net.Script(AdKind::Interstitial, "fill sometimes"), "unknown ad script word 'sometimes'");
}

}  // namespace
