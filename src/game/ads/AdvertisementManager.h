#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/routine.h"
#include "game/core/MonoSingleton.h"
#include "services/AdNetwork.h"

namespace game {

// The one way the game asks for full-screen ads: interstitials paced by a countdown, an interval and
// the ad-free rules, and rewarded videos whose reward is paid in the success callback.
// Callers run ShowInterstitial and ShowRewardedVideo as timed routines on themselves.
class AdvertisementManager : public MonoSingleton<AdvertisementManager> {
public:
    std::function<void()> RewardedVideoSucessfulExtraEvent;  // after every earned reward, for a listener that wants them all; the game sets none
    std::function<void()> InjectSucessfulRewardEvent;
    std::function<void()> InterstitialAdCloseEvent;
    std::function<void()> InterstitialAdSucceededEvent;
    std::function<void()> InterstitialAdFailedEvent;
    bool bannerIsShowing = false;
    bool enableOpenAd = true;
    float forceAdsCountdown = 0.0f;  // game seconds before an interstitial may show
    bool turnOnAdsRemote = true;
    bool remoteConfigDone = false;
    bool doneAdsInterval = true;
    bool isAdClicked = false;
    int waitFailTime = 0;
    int waitFailTimeMax = 5;
    int addWaitFailTime = 5;
    int retryAttempt = 0;
    static inline thread_local std::string fullAdUnitId;
    static inline thread_local std::string rewardedAdUnitId;
    bool initDone = false;
    bool isLoading = false;
    bool coutdown = false;
    int interstitialRequests = 0;  // ShowInterstitial calls seen, its own first one included

    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;

    eng::Routine ShowInterstitial(std::function<void()> OnClose, std::function<void()> SuccessEvent,
                                  std::function<void()> FailEvent);
    eng::Routine ShowRewardedVideo(std::function<void()> sucessEvent, std::function<void()> failEvent);

    bool IsNoAds() const;
    static bool IsInterstitialAdsReady();
    bool IsRewardedVideoAvailable() const;
    bool IsNoInternet() const;
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void OpenAdInit();
    void ShowOpenAdsAtStartGame();
    void OnAppStateChanged(bool foreground);
    void SetAdsInterval();
    eng::Routine WaitForLoadAds(float time);
    void GetDataRemoteConfig();

    // Mediation events.
    void OnSdkInitialized(const std::string& countryCode);
    void OnInterstitialLoadedEvent();
    void OnInterstitialLoadFailedEvent(const std::string& error);
    void OnInterstitialDisplayedEvent();
    void OnInterstitialAdFailedToDisplayEvent();
    void OnInterstitialClickedEvent();
    void OnInterstitialHiddenEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdLoadFailedEvent(const std::string& error);
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdFailedToDisplayEvent();
    void OnRewardedAdClickedEvent();
    void OnRewardedAdHiddenEvent();
    void OnRewardedAdReceivedRewardEvent();
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const std::optional<svc::AdInfo>& info);
    void InvokeSuccessRewardVideoEvent();

    const std::string& countryCode() const { return countryCode_; }

private:
    void SubscribeMediation();
    void StartCountdown();
    eng::Routine CRCountdown();
    eng::Routine CRAdsInterval();
    eng::Routine CRAfter(double gameSeconds, std::function<void()> fn);
    eng::Routine CRShowOpenAdsAtStartGame();
    void TrackAdRevenue(float cache);
    std::string countryCode_;
};

}  // namespace game
