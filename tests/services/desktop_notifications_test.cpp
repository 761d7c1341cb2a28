// The desktop notification store: the schedule kept in the settings, a due reminder posted once and moved on
// by its repeat, a missing desktop service logged without stopping, and the listing of --notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "run_command.h"
#include "services/DesktopNotifications.h"
#include "temp_dir.h"

namespace {

using svc::DesktopNotifications;

// Times are in seconds; a repeat of 0 makes a one-off.
svc::Notification Reminder(std::int64_t fire, std::int64_t repeat) {
    return {"Barkwell", "💥SAVE ME ! PLEASE 😱😿", "icon", "logo", fire, "", repeat};
}

TEST(DesktopNotifications, PostsWhatIsDueAndMovesARepeatOnOrDropsAOneOff) {
    // Declared before the notifications object, which gets a bare pointer to it, so the store is
    // destroyed last.
    auto store = eng::Settings::InMemory();
    std::vector<std::string> posted;
    // Stands in for the desktop: it notes the text and returns true, meaning the reminder was
    // posted.
    DesktopNotifications n(store.get(), [&](const svc::Notification& r, std::string&) {
        posted.push_back(r.text);
        return true;
    });
    int repeating = n.Schedule(Reminder(1000, 100), "channel_id");
    int once = n.Schedule(Reminder(1050, 0), "channel_id");
    n.Advance(999);
    EXPECT_TRUE(posted.empty());
    // A reminder is due at its exact second, not one later; the repeating one now moves on to
    // 1100.
    n.Advance(1000);
    EXPECT_EQ(posted.size(), 1u);
    // At 1060 the one-off of 1050 is due and the repeating one waits for 1100, so the count grows
    // by one.
    n.Advance(1060);
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(n.Status(once), svc::ScheduleStatus::Delivered);
    EXPECT_EQ(n.Status(repeating), svc::ScheduleStatus::Scheduled);
    // Away for several periods: one post, and the next time lies ahead.
    n.Advance(1450);
    EXPECT_EQ(posted.size(), 3u);
    auto left = DesktopNotifications::Read(*store);
    // The one-off has left the stored schedule, though its status could still be asked for above.
    ASSERT_EQ(left.size(), 1u);
    // From 1100 the times 1200, 1300 and 1400 have also passed by 1450, so the next is 1500. It
    // keeps to the original steps of 100 and is not counted from the moment of posting, which
    // would give 1550.
    EXPECT_EQ(left[0].notification.fireUnixSeconds, 1500);
}

TEST(DesktopNotifications, WithoutADesktopServiceTheReminderIsStillMovedOn) {
    auto store = eng::Settings::InMemory();
    // Fails each post and hands back a reason, as a machine without the service would.
    DesktopNotifications n(store.get(), [](const svc::Notification&, std::string& error) {
        error = "no session bus";
        return false;
    });
    n.Schedule(Reminder(10, 0), "channel_id");
    n.Advance(20);
    EXPECT_TRUE(DesktopNotifications::Read(*store).empty()) << "it does not come back every second";
}

TEST(DesktopNotifications, CancelAllEmptiesTheStoredScheduleAndABrokenOneIsSkipped) {
    auto store = eng::Settings::InMemory();
    // No posting function is needed, since this test never advances the time.
    DesktopNotifications n(store.get(), nullptr);
    n.Schedule(Reminder(10, 0), "channel_id");
    n.CancelAll();
    EXPECT_EQ(DesktopNotifications::Listing(*store), "No reminder is scheduled.\n");
    // The first entry has a word for its id and lacks the other fields; the second is good, and
    // its missing repeat does not stop it being listed. Entries are counted from 1 in the message.
    store->SetString(DesktopNotifications::kScheduleKey, R"([{"id": "x"}, {"id": 3, "channel": "channel_id",
        "title": "Barkwell", "text": "hi", "fire": 0}])");
    std::string listing = DesktopNotifications::Listing(*store);
    EXPECT_NE(listing.find("#3"), std::string::npos) << listing;
    EXPECT_NE(listing.find("entry 1 cannot be read"), std::string::npos) << listing;
}

TEST(DesktopNotifications, TheCommandLineListsTheReminderAGameRunLeft) {
    testutil::TempDir temp;
    std::string dir = (temp / "data").string();
    // Two separate processes share nothing but the data folder, so the listing proves the reminder
    // was saved to disk. Time zone and clock are fixed to make the expected line exact: a run at
    // 21:00 on the 26th leaves a reminder for 20:00 on the 27th.
    auto run = testutil::RunCommand(std::string(BARKWELL_EXE) + " --headless --seconds 0.2 --tz UTC --now 2026-12-26T21:00:00 --data-dir '" +
                                    dir + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto list = testutil::RunCommand(std::string(BARKWELL_EXE) + " --notifications --tz UTC --data-dir '" + dir + "'");
    EXPECT_EQ(list.exitCode, 0) << list.out;
    EXPECT_NE(list.out.find("2026-12-27 20:00:00 +00:00  once  [channel_id]  Barkwell: "), std::string::npos) << list.out;
}

}  // namespace
