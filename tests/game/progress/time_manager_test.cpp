// The clock in the running game: new calendar days for the login calendar and the end of the ad-free period,
// with "now" set anywhere and the game stopped and started again on the same settings file.
#include "game/progress/TimeManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/HeadlessGame.h"
#include "engine/storage/settings.h"
#include "game/progress/PlayerDataManager.h"
#include "temp_dir.h"

namespace {

using game::DateTime;

// Unix seconds of a UTC text.
std::int64_t At(const char* utc) { return DateTime::Parse(utc)->UnixTicks() / DateTime::kTicksPerSecond; }

// Every Run() in a test opens the same settings file in dir_, so a second Run() is a restart of
// the game with the stored record, at another time or in another zone.
class Clock : public ::testing::Test {
protected:
    void TearDown() override {
        game_.reset();
    }
    // A run of the game starting at a UTC time in a zone; one frame is stepped.
    app::HeadlessGame& Run(const char* utc, int offsetMinutes = 0) {
        // The old game must be gone before the new one is made, since both use the same file and
        // the same static Instance pointers.
        game_.reset();
        app::HeadlessOptions o;
        o.settingsPath = (dir_ / "settings.sqlite3").string();
        o.clockUnixSeconds = At(utc);
        o.utcOffsetMinutes = offsetMinutes;
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step();
        return *game_;
    }
    // Looked up through Instance on each call, because Run() replaces the managers; a reference
    // taken before a Run() must not be used after it.
    game::PlayerData& record() { return game::PlayerDataManager::Instance->Edit(); }
    game::PlayerDataManager& pdm() { return *game::PlayerDataManager::Instance; }
    game::TimeManager& time() { return *game::TimeManager::Instance; }

    testutil::TempDir dir_;
    std::unique_ptr<app::HeadlessGame> game_;
};

// The first frame already counts a new day, hence 2. With no reward claimed, the calendar still
// stands at day 1.
TEST_F(Clock, ANewPlayerSeesANewDayAtOnceAndNoDayOpens) {
    Run("2026-12-26T10:00:00Z");
    EXPECT_EQ(record().dayLoggin, 2);
    EXPECT_FALSE(time().checkdate);
    EXPECT_EQ(record().indexRewardToday, 1);
    // Three days pass within the same run, yet the count stays: once checkdate is false the run
    // looks for no further day.
    game_->clock().Advance(3 * 86400);
    game_->Step(3);
    EXPECT_EQ(record().dayLoggin, 2) << "at most once a run";
}

// A day is new when the year, the month or the day of the month is greater than that of the claim,
// each compared alone. From 2026-03-10 back to 2026-02-15 the day 15 > 10 is enough; back to
// 2026-03-09 nothing is greater, so no new day.
TEST_F(Clock, NewDayComparesYearMonthAndDayEachOnItsOwn) {
    struct Case {
        const char* claim;
        const char* start;
        bool newDay;
    };
    const Case cases[] = {
        {"2026-01-31T23:00:00Z", "2026-02-01T00:10:00Z", true},
        {"2026-12-31T22:00:00Z", "2027-01-01T08:00:00Z", true},
        {"2028-02-29T10:00:00Z", "2028-03-01T00:00:00Z", true},
        {"2028-02-28T10:00:00Z", "2028-02-29T00:00:00Z", true},
        {"2026-05-04T09:00:00Z", "2026-05-04T23:00:00Z", false},
        {"2026-03-10T09:00:00Z", "2026-02-15T09:00:00Z", true},   // clock set back: 15 > 10
        {"2026-03-10T09:00:00Z", "2026-03-09T09:00:00Z", false},  // clock set back a day
        {"2026-03-10T09:00:00Z", "2025-12-31T09:00:00Z", true},   // 12 > 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.claim) + " -> " + c.start);
        // Each case needs a new player, so the stored record is removed before Run() opens the
        // file.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Run(c.claim);
        pdm().ChangeDataLogginReward(1, 1);
        // Taken after the claim's run, whose first frame may have counted a day itself; only the
        // second run's change is measured.
        const int days = record().dayLoggin;
        Run(c.start);
        EXPECT_EQ(record().dayLoggin, days + (c.newDay ? 1 : 0));
        EXPECT_EQ(time().checkdate, !c.newDay);
        if (c.newDay) {
            EXPECT_EQ(record().indexRewardToday, 2) << "day 2 opens after day 1 was claimed";
        }
    }
}

// Midnight is that of the player's zone: at +120 minutes, 22:00:00Z is 00:00:00 on the 5th, while
// the UTC date is still the 4th.
TEST_F(Clock, AGameLeftRunningFindsTheNewDayAtMidnight) {
    Run("2026-05-04T09:00:00Z", 120);
    pdm().ChangeDataLogginReward(1, 1);
    Run("2026-05-04T21:59:58Z", 120);  // 23:59:58 local
    const int days = record().dayLoggin;
    game_->Step();
    // 23:59:59 local, the last second of the claim's day: checkdate stays true and nothing is
    // counted.
    game_->clock().Advance(1);
    game_->Step();
    EXPECT_EQ(record().dayLoggin, days);
    EXPECT_TRUE(time().checkdate);
    game_->clock().Advance(1);  // 00:00:00 local
    game_->Step();
    EXPECT_EQ(record().dayLoggin, days + 1);
    EXPECT_EQ(record().indexRewardToday, 2);
}

TEST_F(Clock, AChangeOfZoneKeepsTheInstantOfTheLastClaim) {
    Run("2026-06-10T21:30:00Z", 0);
    pdm().ChangeDataLogginReward(1, 1);
    // Two hours east the claim was at 23:30 local on the 10th... and now it is 01:40 on the 11th.
    Run("2026-06-10T23:40:00Z", 120);
    EXPECT_EQ(record().lastTimeLogin.ToString(), "2026-06-10T23:30:00+02:00");
    EXPECT_FALSE(time().checkdate) << "a new local day";
    // Seen from a zone ten hours behind, the claim and now are both on the 10th.
    Run("2026-06-10T23:50:00Z", -600);
    // Now is 13:50 on the 10th in this zone and the claim 11:30 the same day, so no part of the
    // date is greater.
    EXPECT_EQ(record().lastTimeLogin.ToString(), "2026-06-10T11:30:00-10:00");
    EXPECT_TRUE(time().checkdate);
}

TEST_F(Clock, TheAdFreePeriodEndsAtItsEndExactlyWhileRunning) {
    Run("2026-12-26T11:00:00Z", 90);  // 12:30 local
    // The third call starts the period of 30 minutes: 12:30 local gives an end at 13:00, which is
    // 11:30Z.
    for (int i = 0; i < 3; ++i) pdm().ChangeNoAdsPartTime();
    EXPECT_EQ(record().noAdsPartTime.timeEnd.ToString(), "2026-12-26T13:00:00+01:30");
    game_->clock().Set(At("2026-12-26T11:29:59Z"));
    game_->Step();
    EXPECT_EQ(time().timeRemainning, 1);
    EXPECT_TRUE(record().noAdsPartTime.isActive);
    // Reads the text in the settings, not the record in memory, so the checks below prove that the
    // frame saved it.
    auto stored = [&] { return game_->settings().GetString(game::PlayerDataManager::kSettingsKey); };
    EXPECT_NE(stored().find(R"("timeRemain":1})"), std::string::npos) << "saved every frame of the period";
    // The end itself is already outside the period: at 0 seconds left it is over, and watchCounts
    // starts again from 0.
    game_->clock().Set(At("2026-12-26T11:30:00Z"));
    game_->Step();
    EXPECT_EQ(time().timeRemainning, 0);
    EXPECT_FALSE(record().noAdsPartTime.isActive);
    EXPECT_NE(stored().find(R"("isActive":false,"watchCounts":0)"), std::string::npos);
    game_->clock().Advance(100);
    game_->Step();
    EXPECT_EQ(time().timeRemainning, 0) << "no period: the last value stays";
}

TEST_F(Clock, APeriodThatRanOutWhileClosedEndsInTheFirstFrame) {
    Run("2026-12-26T12:00:00Z");
    for (int i = 0; i < 3; ++i) pdm().ChangeNoAdsPartTime();
    Run("2026-12-26T13:00:00Z");
    // The period ended at 12:30Z, half an hour before this start. The manager's field keeps the
    // negative difference, while the record stores 0.
    EXPECT_EQ(time().timeRemainning, -1800);
    EXPECT_FALSE(record().noAdsPartTime.isActive);
    EXPECT_EQ(record().noAdsPartTime.timeRemain, 0);
}

TEST_F(Clock, TheEndOfAPeriodIsAnInstantWhateverTheZoneOrAClockSetBack) {
    Run("2026-12-26T12:00:00Z", 60);
    for (int i = 0; i < 3; ++i) pdm().ChangeNoAdsPartTime();
    Run("2026-12-26T12:10:00Z", -300);
    EXPECT_EQ(record().noAdsPartTime.timeEnd.ToString(), "2026-12-26T07:30:00-05:00");
    // The end is 12:30Z in any zone, so 20 minutes are left at 12:10Z.
    EXPECT_EQ(time().timeRemainning, 1200);
    game_->clock().Set(At("2026-12-26T11:00:00Z"));
    game_->Step();
    // From 11:00Z to 12:30Z are 90 minutes, more than the 30 the period began with.
    EXPECT_EQ(time().timeRemainning, 5400) << "a clock set back lengthens the period";
    EXPECT_TRUE(record().noAdsPartTime.isActive);
}

TEST_F(Clock, TestNextDayMovesTheCalendarAtOnce) {
    Run("2026-12-26T10:00:00Z");
    pdm().ChangeDataLogginReward(1, 1);
    time().TestNextDay();
    // The first frame brought the count to 2 and the call adds one, with no step of the game and
    // no move of the clock.
    EXPECT_EQ(record().dayLoggin, 3);
    EXPECT_EQ(record().indexRewardToday, 2);
}

}  // namespace
