/*
 * Paces and shows interstitial and rewarded ads through the ad network service and reports what
 * they earn. A request runs as a routine: it checks what blocks it, puts up a popup, waits a
 * second and hands the ad to the network. The network answers later through the listener set at
 * start, whose handlers run the stored callbacks, load the next ad and restart the pacing. Both
 * sides share the callback slots, a countdown in game seconds and an interval flag that a timer in
 * real seconds sets again. The ad unit ids must be set in OnCreate, before OnStart subscribes and
 * makes the first request.
 */
#include "game/ads/AdvertisementManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/platform/compat.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/online/RemoteConfig.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {

using svc::AdKind;

svc::AdNetwork* Network() { return Services().adNetwork; }

// 50 -> "50", 12.5 -> "12.5": the shortest text that reads back as the same float.
std::string Shortest(float v) { return eng::ShortestText(v); }

void Run(const std::function<void()>& fn) {
    if (fn) fn();
}

// Runs the action in a slot and empties the slot first, so the action may fill it again.
void RunOnce(std::function<void()>& slot) {
    // A moved-from std::function has an unspecified value, so the move alone would not reliably
    // empty the slot; the assignment to nullptr does.
    auto fn = std::move(slot);
    slot = nullptr;
    Run(fn);
}

UIManager* UI() { return UIManager::Instance.get(); }

}  // namespace

void AdvertisementManager::OnCreate() {
    MonoSingleton::OnCreate();
    // The ad unit ids below are static, so an object that does not hold the singleton place must
    // not go on to reset them.
    if (!IsInstance()) return;
    remoteConfigDone = false;
    coutdown = false;
    fullAdUnitId = Services().build.interstitialAdUnitId;
    rewardedAdUnitId = Services().build.rewardedAdUnitId;
    AppOpenAdManager::Instance().LoadAd(nullptr);
}

void AdvertisementManager::OnStart() {
    SubscribeMediation();
    GetDataRemoteConfig();
    // This first request has no callbacks but passes the same checks as a later one. If nothing
    // blocks it and no interstitial is ready, it ends in a load.
    StartRoutine(ShowInterstitial(nullptr, nullptr, nullptr));
    if (enableOpenAd) OpenAdInit();
}

void AdvertisementManager::SubscribeMediation() {
    svc::AdNetwork* net = Network();
    if (!net) {
        eng::log::Warning("no ad network in this run: ads are off");
        return;
    }
    auto self = ref<AdvertisementManager>();
    // Every handler goes through the reference: a torn-down manager hears nothing.
    svc::AdNetworkListener l;
    l.onInitialized = [self](const std::string& country) { if (auto* m = self.get()) m->OnSdkInitialized(country); };
    l.onLoaded = [self](AdKind k, const std::string&) {
        if (auto* m = self.get()) k == AdKind::Interstitial ? m->OnInterstitialLoadedEvent() : m->OnRewardedAdLoadedEvent();
    };
    l.onLoadFailed = [self](AdKind k, const std::string&, const std::string& error) {
        if (auto* m = self.get())
            k == AdKind::Interstitial ? m->OnInterstitialLoadFailedEvent(error) : m->OnRewardedAdLoadFailedEvent(error);
    };
    l.onDisplayed = [self](AdKind k, const std::string&) {
        if (auto* m = self.get()) k == AdKind::Interstitial ? m->OnInterstitialDisplayedEvent() : m->OnRewardedAdDisplayedEvent();
    };
    l.onDisplayFailed = [self](AdKind k, const std::string&) {
        if (auto* m = self.get())
            k == AdKind::Interstitial ? m->OnInterstitialAdFailedToDisplayEvent() : m->OnRewardedAdFailedToDisplayEvent();
    };
    l.onClicked = [self](AdKind k, const std::string&) {
        if (auto* m = self.get()) k == AdKind::Interstitial ? m->OnInterstitialClickedEvent() : m->OnRewardedAdClickedEvent();
    };
    l.onHidden = [self](AdKind k, const std::string&) {
        if (auto* m = self.get()) k == AdKind::Interstitial ? m->OnInterstitialHiddenEvent() : m->OnRewardedAdHiddenEvent();
    };
    l.onRewardReceived = [self](const std::string&) { if (auto* m = self.get()) m->OnRewardedAdReceivedRewardEvent(); };
    // The ad kind is ignored: interstitial and rewarded revenue go into the same event and the
    // same running sum.
    l.onRevenuePaid = [self](AdKind, const std::string& unit, const std::optional<svc::AdInfo>& info) {
        if (auto* m = self.get()) m->OnAdRevenuePaidEvent(unit, info);
    };
    l.onMobileAdsStarted = [self] {
        auto* m = self.get();
        if (!m) return;
        // initDone turns true here, on the network's own report, and not when the start is asked
        // for. OnPause forwards foreground changes only from then on.
        m->initDone = true;
        AppOpenAdManager::Instance().LoadAd(nullptr);
        eng::log::Info("mobile ads started");
    };
    l.onAppStateChanged = [self](bool foreground) { if (auto* m = self.get()) m->OnAppStateChanged(foreground); };
    // The listener goes in before Initialize, because the initialized event starts the loads of
    // both ad kinds and must find its handler.
    net->SetListener(std::move(l));
    net->SetSdkKey(Services().build.adSdkKey);
    net->Initialize();
}

void AdvertisementManager::OnPause(bool paused) {
    // The mobile ads layer tells the game about foreground changes once it has started.
    if (initDone && Network()) Network()->AppStateChanged(!paused);
}

// Ads are off when the remote switch is off or while the player's timed ad-free state is active.
// The switch is read from RemoteConfig at each call, not from the turnOnAdsRemote copy, so a later
// change counts at once. With no player data manager the switch decides alone.
bool AdvertisementManager::IsNoAds() const {
    auto* pdm = PlayerDataManager::Instance.get();
    return !RemoteConfig::turnOnAds || (pdm && pdm->_playerData.noAdsPartTime.isActive);
}

bool AdvertisementManager::IsInterstitialAdsReady() {
    svc::AdNetwork* net = Network();
    return net && net->IsReady(AdKind::Interstitial, fullAdUnitId);
}

bool AdvertisementManager::IsRewardedVideoAvailable() const {
    svc::AdNetwork* net = Network();
    return net && net->IsReady(AdKind::Rewarded, rewardedAdUnitId);
}

// A scene without a network object counts as online, so only a network known to be unreachable
// holds ads back.
bool AdvertisementManager::IsNoInternet() const {
    const eng::Network* n = scene().network();
    return n && !n->IsReachable();
}

void AdvertisementManager::LoadInterstitialAd() {
    eng::log::Info("Load full ads");
    if (svc::AdNetwork* net = Network()) net->Load(AdKind::Interstitial, fullAdUnitId);
}

void AdvertisementManager::LoadRewardedAd() {
    eng::log::Info("load ad reward");
    if (svc::AdNetwork* net = Network()) net->Load(AdKind::Rewarded, rewardedAdUnitId);
}

void AdvertisementManager::OpenAdInit() {
    if (initDone) return;
    if (svc::AdNetwork* net = Network()) net->StartMobileAds();
}

void AdvertisementManager::ShowOpenAdsAtStartGame() {
    eng::log::Info("ShowOpenAdsAtStartGame");
    StartRoutine(CRShowOpenAdsAtStartGame());
}

eng::Routine AdvertisementManager::CRShowOpenAdsAtStartGame() {
    AppOpenAdManager::Instance().LoadAd(nullptr);
    // Give the remote values and then the app-open ad a few seconds to arrive; the loading screen shows it.
    float waited = 0.0f;
    while (!remoteConfigDone && !IsNoInternet() && (waited += 0.001f) < 3.0f) co_await eng::WaitRealSeconds(0.001);
    float second = 0.0f;
    // The sum grows before it is compared, so waits happen at 0.5, 1.0 and so on to 3.5, and the
    // next step reaches 4.0 and ends the loop: at most seven waits, about 3.5 seconds. An ad that
    // arrives or a lost connection ends it at the next check.
    while (!AppOpenAdManager::Instance().IsAdAvailable() && !IsNoInternet() && (second += 0.5f) < 4.0f)
        co_await eng::WaitRealSeconds(0.5);
}

void AdvertisementManager::OnAppStateChanged(bool foreground) {
    if (!enableOpenAd || IsNoAds() || !foreground || isLoading) return;
    // Following a clicked ad takes the player out of the game, and coming back raises a foreground
    // event. The flag uses up that one event without an app-open ad, then is cleared so that the
    // next return may show one.
    if (!isAdClicked) AppOpenAdManager::Instance().ShowAdIfAvailable();
    isAdClicked = false;
}

void AdvertisementManager::SetAdsInterval() {
    doneAdsInterval = false;
    StartRoutine(CRAdsInterval());
}

eng::Routine AdvertisementManager::WaitForLoadAds(float time) {
    co_await eng::WaitRealSeconds(time);
    LoadInterstitialAd();
}

void AdvertisementManager::GetDataRemoteConfig() { turnOnAdsRemote = RemoteConfig::turnOnAds; }

// Both parameters are taken by value because they must live in the routine's frame across the
// wait; a reference to the caller's temporary lambda would dangle by the time fn runs.
eng::Routine AdvertisementManager::CRAfter(double gameSeconds, std::function<void()> fn) {
    co_await eng::WaitSeconds(gameSeconds);
    Run(fn);
}

eng::Routine AdvertisementManager::CRAdsInterval() {
    // The pause between interstitials reuses waitFailTimeMax, the same 5 that limits the load
    // retry delay, so changing that field changes both. It is counted in real seconds, unlike the
    // countdown.
    co_await eng::WaitRealSeconds(waitFailTimeMax);
    doneAdsInterval = true;
}

void AdvertisementManager::StartCountdown() { StartRoutine(CRCountdown()); }

// Each routine takes off one game second and starts the next while time is left. From 2.5 the
// value goes to 1.5, 0.5 and -0.5, so it ends after three seconds, possibly below zero; that is
// why the tests ask for greater than zero and not for equality.
eng::Routine AdvertisementManager::CRCountdown() {
    co_await eng::WaitSeconds(1.0);
    forceAdsCountdown -= 1.0f;
    if (forceAdsCountdown > 0.0f) StartCountdown();
    else coutdown = false;
}

// ---- requests

eng::Routine AdvertisementManager::ShowInterstitial(std::function<void()> OnClose, std::function<void()> SuccessEvent,
                                                    std::function<void()> FailEvent) {
    // Which callbacks run depends on where the request ends. The countdown or the ad-free state
    // runs FailEvent, an interval still open runs OnClose, a missing ad runs OnClose and then
    // FailEvent, and no connection runs none of them. Once an ad is handed to the network, the
    // event handlers run them instead.
    ++interstitialRequests;
    if (forceAdsCountdown > 0.0f || IsNoAds()) {
        // A rewarded ad sets the countdown value without starting the routine, so the first
        // request it blocks starts the counting here. The coutdown flag keeps further blocked
        // requests from starting a second routine, which would make the value fall twice as fast.
        if (forceAdsCountdown > 0.0f && !coutdown) {
            coutdown = true;
            StartCountdown();
        }
        Run(FailEvent);
        eng::log::Info("cant show full ads by: countdown = " + Shortest(forceAdsCountdown) +
                          "; noads =" + (IsNoAds() ? "True" : "False"));
        co_return;
    }
    if (IsNoInternet()) {
        eng::log::Info("cant show full ads by: No internet");
        co_return;
    }
    if (!doneAdsInterval) {
        Run(OnClose);
        co_return;
    }
    eng::log::Info("show full ad");
    if (IsInterstitialAdsReady()) {
        // The popup stays up through the wait and the ad itself; the hidden handler or the
        // failed-display handler takes it down.
        if (UIManager* ui = UI()) ui->ShowPopupBreakAds();
        co_await eng::WaitSeconds(1.0);
        if (svc::AdNetwork* net = Network()) net->Show(AdKind::Interstitial, fullAdUnitId);
        // The displayed event runs the success slot, the hidden event the close slot and a failed
        // display the fail slot. All three are overwritten for each ad, so a callback left from
        // the previous one, such as the fail callback of an ad that displayed well, does not run
        // for this one.
        InterstitialAdCloseEvent = std::move(OnClose);
        InterstitialAdSucceededEvent = std::move(SuccessEvent);
        InterstitialAdFailedEvent = std::move(FailEvent);
        co_return;
    }
    eng::log::Info("cant show full ads by: ad unready");
    LoadInterstitialAd();
    Run(OnClose);
    Run(FailEvent);
}

eng::Routine AdvertisementManager::ShowRewardedVideo(std::function<void()> sucessEvent, std::function<void()> failEvent) {
    // The two early exits tell the player through the same popup, with true for no connection and
    // false for no ad ready. They run neither callback and leave the countdown as it was.
    if (IsNoInternet()) {
        if (UIManager* ui = UI()) ui->ShowPopupNoInternet(true);
        co_return;
    }
    if (!IsRewardedVideoAvailable()) {
        if (UIManager* ui = UI()) ui->ShowPopupNoInternet(false);
        co_return;
    }
    // A rewarded ad re-arms the interstitial countdown; a running countdown goes on from the new value.
    forceAdsCountdown = RemoteConfig::forceAdsCountdown;
    eng::log::Info("show ads reward");
    if (UIManager* ui = UI()) ui->ShowPopupLoadingAds();
    co_await eng::WaitSeconds(1.0);
    // A second has passed since the first check, so readiness is asked again before the ad is
    // shown.
    if (IsRewardedVideoAvailable()) {
        eng::log::Info("ads reward");
        // The reward callback is stored before Show, so a reward event finds it however soon it
        // comes.
        InjectSucessfulRewardEvent = std::move(sucessEvent);
        if (svc::AdNetwork* net = Network()) net->Show(AdKind::Rewarded, rewardedAdUnitId);
        co_return;
    }
    eng::log::Info("show ads reward fail:IsRewardedVideoAvailable = False");
    // No ad will come to close the loading popup, so it goes now rather than staying up for good.
    if (UIManager* ui = UI()) ui->ClosePopupLoadingAds();
    Run(failEvent);
    LoadRewardedAd();
}

// ---- mediation events

void AdvertisementManager::OnSdkInitialized(const std::string& countryCode) {
    // Kept for the country field of the revenue event, which is empty until this event has come.
    countryCode_ = countryCode;
    StartRoutine(CRAfter(0.2, [this] { LoadRewardedAd(); }));
    StartRoutine(CRAfter(0.2, [this] { LoadInterstitialAd(); }));
    bannerIsShowing = false;
    LoadRewardedAd();
}

void AdvertisementManager::OnInterstitialLoadedEvent() {
    eng::log::Info("full ads loaded");
    waitFailTime = 0;
}

void AdvertisementManager::OnInterstitialLoadFailedEvent(const std::string& error) {
    // With the default values the first failure raises the delay from 0 to 5 seconds and later
    // ones leave it there. The test comes before the addition, so the delay can pass the limit by
    // part of a step: a limit of 12 with steps of 5 gives 5, 10, 15. A successful load sets it
    // back to 0.
    if (waitFailTime < waitFailTimeMax) waitFailTime += addWaitFailTime;
    eng::log::Info("full ads load fail: " + error);
    StartRoutine(CRAfter(waitFailTime, [this] { LoadInterstitialAd(); }));
}

void AdvertisementManager::OnInterstitialDisplayedEvent() {
    // The next interstitial is requested while this one is on screen, to give it the whole pacing
    // time to arrive.
    LoadInterstitialAd();
    RunOnce(InterstitialAdSucceededEvent);
}

void AdvertisementManager::OnInterstitialAdFailedToDisplayEvent() {
    waitFailTime = 0;
    // A failed display restarts the short interval but not the longer countdown, which is set
    // again only after an ad that was shown and closed or when a rewarded ad is requested.
    doneAdsInterval = false;
    StartRoutine(CRAdsInterval());
    LoadInterstitialAd();
    // No hidden event follows a failed display, so nothing else would close the break popup.
    if (UIManager* ui = UI()) ui->ClosePopupBreakAds();
    RunOnce(InterstitialAdFailedEvent);
}

void AdvertisementManager::OnInterstitialClickedEvent() {
    eng::log::Info("Click Full ads");
    isAdClicked = true;
}

void AdvertisementManager::OnInterstitialHiddenEvent() {
    eng::log::Info("Close Full ads");
    // The close callback runs before the pacing below is reset, so code in it still sees the old
    // interval and countdown state.
    RunOnce(InterstitialAdCloseEvent);
    waitFailTime = 0;
    doneAdsInterval = false;
    StartRoutine(CRAdsInterval());
    LoadInterstitialAd();
    // StartCountdown does not set this flag itself. Without it, the next blocked request would
    // start a second counting routine beside this one.
    coutdown = true;
    forceAdsCountdown = RemoteConfig::forceAdsCountdown;
    StartCountdown();
    if (UIManager* ui = UI()) ui->ClosePopupBreakAds();
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(10);
}

void AdvertisementManager::OnRewardedAdLoadedEvent() {
    retryAttempt = 0;
    eng::log::Info("reward ads loaded");
}

void AdvertisementManager::OnRewardedAdLoadFailedEvent(const std::string& error) {
    ++retryAttempt;
    eng::log::Info("full ads load fail: " + error);
    // The delay doubles with each failure in a row: 2, 4, 8, 16, 32, then 64 game seconds from the
    // sixth on. A successful load sets the count back to 0, so the next failure waits 2 again.
    double delay = std::pow(2.0, std::min(6, retryAttempt));
    StartRoutine(CRAfter(delay, [this] { LoadRewardedAd(); }));
}

void AdvertisementManager::OnRewardedAdDisplayedEvent() {}

void AdvertisementManager::OnRewardedAdFailedToDisplayEvent() {
    if (UIManager* ui = UI()) ui->ClosePopupLoadingAds();
    LoadRewardedAd();
}

void AdvertisementManager::OnRewardedAdClickedEvent() { isAdClicked = true; }

void AdvertisementManager::OnRewardedAdHiddenEvent() {
    eng::log::Info("close ads reward");
    if (UIManager* ui = UI()) ui->ClosePopupLoadingAds();
    LoadRewardedAd();
}

void AdvertisementManager::OnRewardedAdReceivedRewardEvent() {
    // The reward hangs on this event and not on the ad being closed: the hidden handler pays
    // nothing. If a reward is not earned, its callback stays in the slot until the next rewarded
    // show overwrites it.
    StartRoutine(CRAfter(0.2, [this] { InvokeSuccessRewardVideoEvent(); }));
}

void AdvertisementManager::InvokeSuccessRewardVideoEvent() {
    RunOnce(InjectSucessfulRewardEvent);
    // Run and not RunOnce, so this listener stays in place for later rewards, while the slot above
    // serves one ad.
    Run(RewardedVideoSucessfulExtraEvent);
}

// ---- revenue

void AdvertisementManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const std::optional<svc::AdInfo>& info) {
    if (!info) return;
    double revenue = info->revenue;
    // A failure to send the impression is logged and goes no further, so the revenue is still
    // added to the sum below.
    try {
        TrackingClass::LogEvent("ad_impression", {{"ad_platform", Services().build.adPlatform},
                                                  {"ad_format", info->adFormat},
                                                  {"currency", "USD"},
                                                  {"value", revenue},
                                                  {"ad_unit_name", adUnitId},
                                                  {"ad_unit_id", info->adUnitIdentifier},
                                                  {"country", countryCode_},
                                                  {"ad_source", info->networkName},
                                                  {"placement", info->placement},
                                                  {"network_placement", info->networkPlacement},
                                                  {"revenue_precision", info->revenuePrecision},
                                                  {"creative_identifier", info->creativeIdentifier},
                                                  {"dsp_name", info->dspName},
                                                  {"waterfall_info_name", info->waterfallName}});
    } catch (const std::exception& e) {
        eng::log::Error(std::string("ad_impression not sent: ") + e.what());
    }
    eng::Settings* prefs = Services().settings;
    // Small amounts add up in the settings until they reach 0.01. Three ads of 0.004 give 0.004,
    // 0.008 and 0.012; the third sends 0.012 and the sum starts again from 0. Without settings
    // nothing carries over, so only a single payment of at least 0.01 is sent.
    float cache = static_cast<float>(revenue + (prefs ? prefs->GetFloat("TroasCache", 0.0f) : 0.0f));
    if (static_cast<double>(cache) >= 0.01) {
        TrackAdRevenue(cache);
        cache = 0.0f;
    }
    // Written in both cases: a grown sum is kept for the next ad, and a zero clears what was just
    // reported.
    if (prefs) prefs->SetFloat("TroasCache", cache);
}

void AdvertisementManager::TrackAdRevenue(float cache) {
    TrackingClass::LogEvent("Daily_Ads_Revenue", {{"revenue", static_cast<double>(cache)}, {"currency", "USD"}});
}

}  // namespace game
