/*
 * Schedules the reminder that calls a player back, once at each start. OnStart asks for permission
 * if needed and calls channel1 without waiting for the answer. channel1 takes the content from
 * Reminder, sets the time and hands it to Schedule, which replaces the earlier reminders. The text
 * number lives in the settings between runs: each start shows the one drawn before and draws
 * another.
 */
#include "game/progress/PushNotification.h"

#include <random>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/progress/DateTimeHelper.h"
#include "services/NotificationService.h"

namespace game {

namespace {

svc::NotificationService* Notifications() { return Services().notifications; }

// The fallback clock is static so that the returned reference stays valid after the call.
const eng::Clock& ClockOf(const eng::Scene& scene) {
    static const eng::SystemClock machine;
    const eng::Clock* c = scene.clock();
    return c ? *c : machine;
}

// The instant of today's wall time at hour:second, in the clock's zone.
std::int64_t TodayAt(const eng::Clock& clock, int hour, int second) {
    // Only the date comes from now and the minute is fixed at 0, so hour 20 and second 0 mean
    // 20:00:00 today.
    const DateTime now = DateTimeHelper::Now(clock);
    DateTime t = DateTime::FromFields(now.Year(), now.Month(), now.Day(), hour, 0, second);
    return DateTimeHelper::ToUnixTimestamp(t, &clock);
}

std::string LocalText(const eng::Clock& clock, std::int64_t unixSeconds) {
    return DateTimeHelper::UnixTimeStampToDateTime(static_cast<double>(unixSeconds), clock).ToString();
}

}  // namespace

// Values other than 1 and 2 get the last text, including the 0 read when nothing is stored yet.
std::string PushNotification::TextFor(int stored) {
    if (stored == 1) return "💥SAVE ME ! PLEASE 😱😿";
    if (stored == 2) return "💥Please help me 🔥! Too many bees 🐝🐝🐝🐝";
    return "☠️Did you forget to save me?😿 😡";
}

void PushNotification::OnStart() {
    svc::NotificationService* n = Notifications();
    if (!n) {
        eng::log::Warning("no notification service in this run: no reminder is scheduled");
        return;
    }
    if (!n->HasPostPermission()) StartRoutine(RequestNotificationPermission());
    channel1();
}

// Polls once a frame while the request is pending. The service is fetched anew each time, so the
// wait also ends if it goes away meanwhile.
eng::Routine PushNotification::RequestNotificationPermission() {
    svc::NotificationService* n = Notifications();
    if (!n) co_return;
    n->RequestPermission();
    // The answer is not used: the reminder is scheduled either way and the platform decides.
    while (Notifications() && Notifications()->PermissionRequestStatus() == svc::PermissionStatus::Pending)
        co_await eng::NextFrame();
}

svc::Notification PushNotification::Reminder() {
    svc::NotificationService* n = Notifications();
    if (n) n->RegisterChannel({kChannelId, "Notifications Channel", "Reminder notifications", 3});
    svc::Notification r;
    r.title = "Barkwell";
    eng::Settings* prefs = Services().settings;
    r.text = TextFor(prefs ? prefs->GetInt(kTextKey, 0) : 0);
    // Must come after the text is read, or this reminder would already use the new draw.
    random();  // the text of the next start
    r.largeIcon = "logo";
    r.smallIcon = "icon";
    return r;
}

void PushNotification::channel1() {
    svc::Notification r = Reminder();
    const eng::Clock& clock = ClockOf(scene());
    const std::int64_t now = clock.Now().unixSeconds;
    const std::int64_t evening = TodayAt(clock, kEveningHour, 0);
    // A start at 21:00 sets one reminder for 20:00 the next day, 23 hours on. A start at 09:00
    // sets it for 05:00 the next day, repeating every 20 hours.
    if (now > evening) {
        r.fireUnixSeconds = evening + 24 * 3600;
        r.repeatSeconds = 0;
    } else {
        r.fireUnixSeconds = now + kHoursLater * 3600;
        r.repeatSeconds = kHoursLater * 3600;
    }
    r.fireLocal = LocalText(clock, r.fireUnixSeconds);
    Schedule(r);
}

void PushNotification::TestPushNoti() {
    svc::Notification r = Reminder();
    const eng::Clock& clock = ClockOf(scene());
    const std::int64_t now = clock.Now().unixSeconds;
    const std::int64_t mark = TodayAt(clock, 0, 5);
    if (now > mark) {
        r.fireUnixSeconds = mark + 5;
        r.repeatSeconds = 0;
    } else {
        r.fireUnixSeconds = now + 5;
        r.repeatSeconds = 5 * 3600;
    }
    r.fireLocal = LocalText(clock, r.fireUnixSeconds);
    Schedule(r);
}

void PushNotification::Schedule(const svc::Notification& r) {
    svc::NotificationService* n = Notifications();
    if (!n) return;
    // The first call tests whether the platform takes the reminder. If it does not, the method
    // returns before CancelAll, and earlier reminders are left alone.
    int id = n->Schedule(r, kChannelId);
    // Whatever an earlier start left goes, and this reminder stays the only one.
    if (n->Status(id) != svc::ScheduleStatus::Scheduled) return;
    // This clears the reminder just tested as well, which is why it is scheduled a second time.
    n->CancelAll();
    n->Schedule(r, kChannelId);
}

void PushNotification::random() {
    // Its own generator, seeded from the injected clock: the levels' random numbers stay as they were.
    std::mt19937 pick(static_cast<std::uint32_t>(ClockOf(scene()).Now().unixSeconds));
    // Both bounds are included, so four equally likely values give text 1 half of the time and
    // texts 2 and 3 a quarter each.
    int r = std::uniform_int_distribution<int>(0, 3)(pick);
    int text = r <= 1 ? 1 : r == 2 ? 2 : 3;
    if (eng::Settings* prefs = Services().settings) prefs->SetInt(kTextKey, text);
}

}  // namespace game
