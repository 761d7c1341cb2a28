#pragma once
#include <string>

#include "engine/scene/object.h"
#include "services/RemoteConfigService.h"

namespace game {

// Tunable numbers from the remote configuration service. At creation the values cached by the last
// good fetch go into the statics, so every part can read them from the first frame; the fetch and
// its activation finish later and are cached for the next run. Each thread's games keep their own (the
// level tool plays games on several threads at once).
class RemoteConfig : public eng::Component {
public:
    static inline thread_local int firstLVShowPopupRate = 7;
    static inline thread_local int numberLevelToShowPopupRate = 10;
    static inline thread_local float forceAdsCountdown = 50.0f;
    static inline thread_local bool turnOnAds = true;
    static inline thread_local int completeLVToShowAds = 3;
    static inline thread_local int completeLVToPlayNightmare = 10;
    static inline thread_local int numberLvToPlayQueenBee = 5;

    svc::RemoteConfigService::DependencyStatus dependencyStatus =
        svc::RemoteConfigService::DependencyStatus::UnavailableOther;

    void OnCreate() override;

    void GetDataPlayerPref();
    void GetData();
    void SetData();
    void FetchDataAsync();
    void FetchComplete(svc::RemoteConfigService::TaskResult fetchTask);
    static void Fetch();
    static double GetValue(const std::string& key);
    void ShowKeys();

    bool defaultsSet() const { return isDefaultsSet; }

protected:
    bool isDefaultsSet = false;

private:
    void SetDefaults();
};

}  // namespace game
