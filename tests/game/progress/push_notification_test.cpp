// The reminder through the real game on the scripted notification service and the injected clock: its
// text rotation, the fire time around 20:00, the repeat, and a second start replacing the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/storage/settings.h"
#include "game/progress/PushNotification.h"
#include "temp_dir.h"

namespace {

using svc::ScriptedNotifications;

// Midnight, so adding hours gives the time of day directly: kDay + 39 * kHour is 15:00 on the
// following day.
constexpr std::int64_t kDay = 1798243200;  // 2026-12-26 00:00 UTC
constexpr std::int64_t kHour = 3600;

struct ReminderStart {
    std::unique_ptr<app::HeadlessGame> game;
    // The reference points into the game's own list, so it holds only while this ReminderStart
    // lives and the list is unchanged.
    const ScriptedNotifications::Entry& only() {
        EXPECT_EQ(game->notifications().scheduled.size(), 1u);
        return game->notifications().scheduled.front();
    }
};

// Steps the game before handing it over, so the reminder is already scheduled when a test reads
// it.
ReminderStart StartAt(std::int64_t unix, const std::string& settings = "", int utcOffsetMinutes = 0) {
    app::HeadlessOptions o;
    o.clockUnixSeconds = unix;
    o.utcOffsetMinutes = utcOffsetMinutes;
    o.settingsPath = settings;
    ReminderStart s{std::make_unique<app::HeadlessGame>(o)};
    s.game->Step(2);
    return s;
}

// start and fire are absolute Unix seconds and repeat is a length in seconds, with 0 for a
// reminder that fires once.
struct FireCase {
    const char* when;
    std::int64_t start;
    std::int64_t fire;
    std::int64_t repeat;
};
// GoogleTest finds this by argument lookup and prints the case by its description instead of its
// raw bytes.
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.when; }

class ReminderFireTime : public ::testing::TestWithParam<FireCase> {};

TEST_P(ReminderFireTime, FollowsTheEveningRule) {
    ReminderStart s = StartAt(GetParam().start);
    const auto& e = s.only();
    EXPECT_EQ(e.notification.fireUnixSeconds, GetParam().fire) << GetParam().when;
    EXPECT_EQ(e.notification.repeatSeconds, GetParam().repeat) << GetParam().when;
    EXPECT_EQ(e.channel, "channel_id");
}

// The second and third rows are one second apart on either side of the rule: 20:00:00 still gives
// start plus 20 hours, while 20:00:01 gives 20 hours into the next day, 24 + 20 = 44.
INSTANTIATE_TEST_SUITE_P(
    Starts, ReminderFireTime,
    ::testing::Values(FireCase{"19:00, 20 hours later and again every 20", kDay + 19 * kHour, kDay + 39 * kHour, 20 * kHour},
                      FireCase{"20:00 exactly is not later than 20:00", kDay + 20 * kHour, kDay + 40 * kHour, 20 * kHour},
                      FireCase{"20:00:01, tomorrow at 20:00 once", kDay + 20 * kHour + 1, kDay + 44 * kHour, 0},
                      FireCase{"21:00, tomorrow at 20:00 once", kDay + 21 * kHour, kDay + 44 * kHour, 0}));

TEST(Reminder, TheEveningIsTheLocalOne) {
    // 19:30 UTC is 20:30 an hour east: past the local evening, so 20:00 local tomorrow (19:00 UTC).
    ReminderStart s = StartAt(kDay + 19 * kHour + 1800, "", 60);
    // Judged by UTC, 19:30 would still be before the evening and give 20 hours later with a
    // repeat, so both checks fail if the offset is ignored.
    EXPECT_EQ(s.only().notification.fireUnixSeconds, kDay + 24 * kHour + 19 * kHour);
    EXPECT_EQ(s.only().notification.repeatSeconds, 0);
}

TEST(Reminder, CarriesTheTitleIconsAndChannel) {
    ReminderStart s = StartAt(kDay + 9 * kHour);
    const auto& e = s.only();
    EXPECT_EQ(e.notification.title, "Barkwell");
    EXPECT_EQ(e.notification.smallIcon, "icon");
    EXPECT_EQ(e.notification.largeIcon, "logo");
    // at() throws for an unknown id, so this also checks that the channel the reminder names was
    // created.
    const auto& c = s.game->notifications().channels.at("channel_id");
    EXPECT_EQ(c.name, "Notifications Channel");
    EXPECT_EQ(c.description, "Reminder notifications");
    EXPECT_EQ(c.importance, 3);
}

TEST(Reminder, TheTextWasPickedByThePreviousStartAndEachStartPicksTheNext) {
    testutil::TempDir dir;
    // Both starts use this one settings file, which is how the text picked by the first reaches
    // the second. The directory is declared first and so outlives both games.
    std::string path = (dir / "reminder_rotation.sqlite3").string();
    int stored = 0;
    {
        // The inner scope destroys the first game before the second opens the same file; stored is
        // declared outside to survive it.
        ReminderStart first = StartAt(kDay + 9 * kHour, path);
        EXPECT_EQ(first.only().notification.text, "☠️Did you forget to save me?😿 😡") << "no stored text yet";
        stored = first.game->settings().GetInt("text", 0);
        EXPECT_GE(stored, 1);
        EXPECT_LE(stored, 3);
    }
    ReminderStart second = StartAt(kDay + 10 * kHour, path);
    // The pick may be any of 1 to 3, so the expected text is worked out from the stored value.
    EXPECT_EQ(second.only().notification.text, game::PushNotification::TextFor(stored));
}

TEST(Reminder, TextsByStoredValue) {
    EXPECT_EQ(game::PushNotification::TextFor(1), "💥SAVE ME ! PLEASE 😱😿");
    EXPECT_EQ(game::PushNotification::TextFor(2), "💥Please help me 🔥! Too many bees 🐝🐝🐝🐝");
    // 3 is a value a start can pick, yet it shares the fallback text with 0, the default for a
    // setting not yet stored, and with values out of range.
    for (int other : {0, 3, -1, 99}) EXPECT_EQ(game::PushNotification::TextFor(other), "☠️Did you forget to save me?😿 😡");
}

TEST(Reminder, ASecondStartLeavesOnlyItsOwnReminder) {
    app::HeadlessOptions o;
    o.clockUnixSeconds = kDay + 8 * kHour;
    o.scriptNotifications = [](ScriptedNotifications& n) {
        // Placed before the game starts, as if left by an earlier run. Its text is unlike any real
        // one, so the check below can tell which of the two remains.
        n.scheduled.push_back({90, "channel_id", {"Barkwell", "an old one", "icon", "logo", kDay, "", 0}});
    };
    app::HeadlessGame g(o);
    g.Step(2);
    ASSERT_EQ(g.notifications().scheduled.size(), 1u);
    EXPECT_NE(g.notifications().scheduled.front().notification.text, "an old one");
    // 08:00 is before the evening, so the new reminder fires 20 hours on: 8 + 20 = 28, or 04:00
    // the next day.
    EXPECT_EQ(g.notifications().scheduled.front().notification.fireUnixSeconds, kDay + 28 * kHour);
}

TEST(Reminder, AsksForThePermissionOnlyWhereItIsMissingAndSchedulesEitherWay) {
    for (bool allowed : {false, true}) {
        app::HeadlessOptions o;
        o.scriptNotifications = [allowed](ScriptedNotifications& n) {
            n.permission = allowed;
            // Matters only in the pass without permission, as the other one never asks.
            n.answer = svc::PermissionStatus::Denied;
        };
        app::HeadlessGame g(o);
        g.Step(3);
        EXPECT_EQ(g.notifications().permissionRequests, allowed ? 0 : 1);
        EXPECT_EQ(g.notifications().scheduled.size(), 1u) << "a refusal schedules all the same";
    }
}

}  // namespace
