// A stored record with values outside their meaning, read by the real manager: each value is brought to the
// nearest sound one, the original text is kept aside once, and what the game then writes it reads back clean.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/progress/TimeManager.h"
#include "game/progress/record_fixture.h"

namespace {

using game::PlayerData;
using testing_record::MapText;
using testing_record::RecordTest;

struct MendRow {
    const char* name;
    std::string stored;
    std::function<void(const PlayerData&)> check;
};

class RecordMend : public RecordTest, public ::testing::WithParamInterface<MendRow> {
protected:
    // Texts kept aside at the fixture's fixed time: the key, then the key with -2, -3...
    int KeptAside() {
        const std::string key = "PlayerData.unreadable." + std::to_string(testing_record::k26Dec2026);
        int n = settings().HasKey(key) ? 1 : 0;
        while (settings().HasKey(key + "-" + std::to_string(n + 1))) ++n;
        return n;
    }
};

// Now is 2026-12-26T01:00:00+01:00 (the fixture's clock).
const MendRow kRows[] = {
    {"NegativeCoins", R"({"coinCounts":-5,"currentSkin":1})",
     [](const PlayerData& d) { EXPECT_EQ(d.coinCounts, 0); }},
    {"StarsBeyondThreeAndBelowLocked", R"({"dataLVs":{"1":7,"2":-9,"3":2}})",
     [](const PlayerData& d) { EXPECT_EQ(MapText(d.dataLVs), "1:3 2:-1 3:2"); }},
    {"LoginDayBeyondClaimed", R"({"dataLoginReward":{"1":5,"2":-1,"3":-1,"4":-1,"5":-1,"6":-1,"7":-1}})",
     [](const PlayerData& d) { EXPECT_EQ(d.dataLoginReward->Get(1), 1); }},
    {"CountersAtTheirLimit", R"({"dayLoggin":2147483647,"sessionCount":2147483647})",
     [](const PlayerData& d) {
         EXPECT_EQ(d.dayLoggin, PlayerData::kMaxCounter);
         EXPECT_EQ(d.sessionCount, PlayerData::kMaxCounter);
     }},
    {"NegativeSkinProgress", R"({"dataSkins":[{"id":1,"isUnlock":true,"currentProgress":0},{"id":2,"isUnlock":false,"currentProgress":-40}]})",
     [](const PlayerData& d) { EXPECT_EQ((*d.dataSkins)[1].currentProgress, 0); }},
    {"AdFreeEndLongPast", R"({"noAdsPartTime":{"isActive":true,"watchCounts":7,"timeStart":"0001-01-01T00:00:00","timeEnd":"0001-01-01T00:30:00","timeRemain":99999}})",
     [](const PlayerData& d) {
         EXPECT_EQ(d.noAdsPartTime.watchCounts, 2);
         EXPECT_FALSE(d.noAdsPartTime.isActive) << "an end long past ends the period, it does not wrap into years";
         EXPECT_EQ(d.noAdsPartTime.timeRemain, 0);
     }},
    {"AdFreeEndFarAhead", R"({"noAdsPartTime":{"isActive":true,"watchCounts":0,"timeStart":"2026-12-26T01:00:00+01:00","timeEnd":"9999-12-31T23:59:59+01:00","timeRemain":1800}})",
     [](const PlayerData& d) {
         EXPECT_TRUE(d.noAdsPartTime.isActive);
         EXPECT_EQ(d.noAdsPartTime.timeEnd.ToString(), "2026-12-26T01:30:00+01:00");
         EXPECT_LE(d.noAdsPartTime.timeRemain, 1800);
     }},
    {"DateBeforeTheCalendarOnceLocal", R"({"lastTimeLogin":"0001-01-01T00:30:00+14:00"})",
     [](const PlayerData& d) { EXPECT_EQ(d.lastTimeLogin.ToString(), "0001-01-01T00:00:00+01:00"); }},
};

TEST_P(RecordMend, IsMendedKeptAsideOnceAndWrittenSoItReadsBack) {
    Store(GetParam().stored);
    Start();
    // The first frame checks the clock, as a run does.
    auto* time = scene().CreateObject("TimeManager")->AddComponent<game::TimeManager>();
    time->ChecKTimeNoAds();
    GetParam().check(record());
    EXPECT_EQ(KeptAside(), 1) << "the original text is kept aside";
    Stop();
    const game::PlayerDataRead again = PlayerData::FromJson(Stored(), clock);
    EXPECT_TRUE(again.problems.empty()) << again.problems.front();
    Start();
    Stop();
    EXPECT_EQ(KeptAside(), 1) << "the mended record is not put aside again: " << Stored();
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordMend, ::testing::ValuesIn(kRows), [](const auto& info) { return info.param.name; });

// The calendar's edges, where a zone far from UTC moves a local time out of the years 1 to 9999.
TEST(DateTimeText, EveryValueWrittenAtTheCalendarsEdgesReadsBack) {
    using game::DateTime;
    const DateTime cases[] = {
        {DateTime::kMaxTicks + 14 * 3600 * DateTime::kTicksPerSecond, game::DateTimeKind::Local, 14 * 60},
        {-12 * 3600 * DateTime::kTicksPerSecond, game::DateTimeKind::Local, -12 * 60},
        {DateTime::kMaxTicks, game::DateTimeKind::Utc, 0},
        {0, game::DateTimeKind::Unspecified, 0},
    };
    for (const DateTime& t : cases) {
        const std::string text = t.ToString();
        EXPECT_TRUE(DateTime::Parse(text)) << text;
    }
}

}  // namespace
