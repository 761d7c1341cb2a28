#pragma once
#include "engine/scene/instance.h"
#include "engine/scene/object.h"

namespace game {

// Watches the local clock for a new calendar day (the login calendar) and for the end of the ad-free period.
class TimeManager : public eng::Component {
public:
    static inline eng::SceneInstance<TimeManager> Instance;
    int timeRemainning = 0;  // seconds left of the running ad-free period, as of the last frame with one
    bool checkdate = true;   // a new day is still being looked for in this run

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void CheckDateLogin();
    void ChecKTimeNoAds();
    // Debugging hook: the login calendar moves on by one day at once.
    void TestNextDay();
};

}  // namespace game
