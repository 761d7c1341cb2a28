#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace svc {
struct Notification;
}

namespace game {

// Keeps one reminder scheduled, so that a player who stops playing is called back about 20 hours later.
// Each start replaces the reminder of the previous one.
class PushNotification : public eng::Component {
public:
    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kTextKey = "text";
    static constexpr std::int64_t kHoursLater = 20;
    static constexpr int kEveningHour = 20;

    void OnStart() override;
    eng::Routine RequestNotificationPermission();
    void channel1();
    void random();
    void TestPushNoti();
    // The reminder's text for a stored "text" value.
    static std::string TextFor(int stored);

private:
    svc::Notification Reminder();
    void Schedule(const svc::Notification& n);
};

}  // namespace game
