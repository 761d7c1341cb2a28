#pragma once
#include <string>

#include "engine/scene/object.h"
#include "services/RemoteConfigService.h"

namespace game {

// Tunable numbers from the remote configuration service. At creation the values cached by the last
// good fetch go into the statics, so every part can read them from the first frame; the fetch and
// its activation finish later and are cached for the next run.
class RemoteConfig : public eng::Component {
public:
    static inline int firstLVShowPopupRate = 7;
    static inline int numberLevelToShowPopupRate = 10;
    static inline float forceAdsCountdown = 50.0f;
    static inline bool turnOnAds = true;
    static inline int completeLVToShowAds = 3;
    static inline int completeLVToPlayNightmare = 10;
    static inline int numberLvToPlayQueenBee = 5;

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
