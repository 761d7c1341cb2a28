// Date-time texts and conversions, and the duration texts, on injected zones.
#include "game/progress/DateTimeHelper.h"

#include <gtest/gtest.h>

#include "engine/platform/platform.h"

namespace {

using game::DateTime;
using game::DateTimeHelper;
using game::DateTimeKind;
using game::TimeSpan;
using namespace std::chrono_literals;

constexpr std::int64_t k26Dec2026 = 1798243200;  // 2026-12-26T00:00:00Z

TEST(DateTimeText, WrittenAndReadBackAcrossZones) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // The fraction is given in ticks of 100 ns and written without trailing zeros: 5000000 becomes
    // .5 and 100 becomes .00001. The offset is in minutes, so 330 gives +05:30 and -210 gives
    // -03:30. The kind picks the ending: an offset for Local, Z for Utc, nothing when no kind is
    // given.
    const Case cases[] = {
        {DateTime::MinValue(), "0001-01-01T00:00:00"},
        {DateTime::FromFields(2026, 12, 26, 1, 0, 0, 0, DateTimeKind::Local, 60), "2026-12-26T01:00:00+01:00"},
        {DateTime::FromFields(2026, 1, 31, 23, 59, 59, 1234567, DateTimeKind::Local, 330), "2026-01-31T23:59:59.1234567+05:30"},
        {DateTime::FromFields(2024, 2, 29, 12, 30, 0, 5000000, DateTimeKind::Local, -210), "2024-02-29T12:30:00.5-03:30"},
        {DateTime::FromFields(2026, 12, 31, 23, 0, 0, 100, DateTimeKind::Utc), "2026-12-31T23:00:00.00001Z"},
        {DateTime::FromFields(2026, 6, 15, 8, 15, 0, 1200000), "2026-06-15T08:15:00.12"},
        {DateTime::FromFields(9999, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Local, -720), "9999-12-31T23:59:59.9999999-12:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToString(), c.text);
        // Parse returns an optional, so a refused text fails this comparison too.
        EXPECT_EQ(DateTime::Parse(c.text), c.value);
    }
    EXPECT_EQ(DateTime::Parse("2026-06-15T08:15:00.123456789Z")->ToString(), "2026-06-15T08:15:00.1234567Z")
        << "digits past the tick are dropped";
}

TEST(DateTimeText, MalformedTextsAreRefused) {
    // Some of these are near misses of good texts: 29 February is refused for 2026 but read for
    // 2024 above, and a dot needs at least one digit after it.
    for (const char* bad : {"", "2026-12-26", "2026-12-26 01:00:00", "2026-02-29T00:00:00", "2026-13-01T00:00:00",
                            "2026-12-26T24:00:00", "2026-12-26T01:60:00", "2026-12-26T01:00:00.", "2026-12-26T01:00:00+1:00",
                            "2026-12-26T01:00:00+01:00x", "2026-12-26T01:00:00 ", "0000-01-01T00:00:00", "2026-1-26T01:00:00"})
        EXPECT_FALSE(DateTime::Parse(bad)) << "'" << bad << "'";
}

TEST(DateTimeHelperTest, UnixConversions) {
    // The second clock is 7 seconds later, so a result shows whether a conversion took the clock's
    // time or only its zone.
    const eng::FixedClock plusOne(k26Dec2026, 60), plusFiveThirty(k26Dec2026 + 7, 330);
    const DateTime local = DateTime::FromFields(2026, 12, 26, 1, 0, 0, 9000000, DateTimeKind::Local, 60);
    const DateTime utc = DateTime::FromFields(2026, 12, 26, 0, 0, 0, 0, DateTimeKind::Utc);
    const DateTime wall = DateTime::FromFields(2026, 12, 26, 1, 0, 0);
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(local), k26Dec2026) << "the fraction is dropped";
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(utc), k26Dec2026);
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(wall, &plusOne), k26Dec2026) << "a zone-less time is local";
    // Half a second before the epoch is -0.5, which rounding down would turn into -1.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(*DateTime::Parse("1969-12-31T23:59:59.5Z")), 0) << "toward zero";
    // The wall time 01:00 is counted as if it were UTC, one hour past the real instant.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestampNormal(local), k26Dec2026 + 3600) << "no zone conversion";
    // MinValue stands for no given time, so the clock's present is returned.
    EXPECT_EQ(DateTimeHelper::UnixTimestamp(DateTime::MinValue(), plusFiveThirty), k26Dec2026 + 7);

    EXPECT_EQ(DateTimeHelper::ParseUnixTimestamp(k26Dec2026).ToString(), "2026-12-26T00:00:00Z");
    EXPECT_EQ(DateTimeHelper::ParseUnixTimestampNormal(k26Dec2026), DateTimeHelper::ParseUnixTimestamp(k26Dec2026));
    // The zone's hours are subtracted: midnight less 5.5 hours is 18:30 the day before, and less
    // -2 hours is 02:00.
    EXPECT_EQ(DateTimeHelper::ParseUnixTimestampUTC(k26Dec2026, 5.5f).ToString(), "2026-12-25T18:30:00Z");
    EXPECT_EQ(DateTimeHelper::ParseUnixTimestampUTC(k26Dec2026, -2.0f).ToString(), "2026-12-26T02:00:00Z");

    // Fractions are rounded to whole milliseconds: 0.0004 s vanishes, and 1.2506 s below becomes
    // 1.251.
    EXPECT_EQ(DateTimeHelper::UnixTimeStampToDateTime(k26Dec2026 + 0.0004, plusFiveThirty).ToString(),
              "2026-12-26T05:30:00+05:30");
    EXPECT_EQ(DateTimeHelper::UnixTimeStampToDateTime(k26Dec2026 + 1.2506, plusOne).ToString(),
              "2026-12-26T01:00:01.251+01:00");
    EXPECT_EQ(DateTimeHelper::Now(plusFiveThirty).ToString(), "2026-12-26T05:30:07+05:30");
    // Only the zone of the clock counts here: 01:00:00.9 at +01:00 is 00:00:00.9 UTC, hence
    // 05:30:00.9 at +05:30.
    EXPECT_EQ(DateTimeHelper::ToLocalTime(local, plusFiveThirty).ToString(), "2026-12-26T05:30:00.9+05:30");
}

TEST(DateTimeHelperTest, DurationTexts) {
    struct Case {
        TimeSpan t;
        const char* two;
        const char* three;
        const char* hm;  // nullptr: no text
    };
    // The first column shows the two largest units, the second adds the next one once there are
    // hours or days. The third shows hours and minutes without the days, so 26 h 3 min gives
    // 2h:3m, and has no text below one minute. Fractions of a second are cut, and negative spans
    // read 0:0 in the first two.
    const Case cases[] = {
        {24h + 2h + 3min, "1d:2h", "1d:2h:3m", "2h:3m"},
        {1h + 5min + 9s, "1h:5m", "1h:5m:9s", "1h:5m"},
        {45s, "0m:45s", "0m:45s", nullptr},
        {30s, "0m:30s", "0m:30s", nullptr},
        {1min, "1m:0s", "1m:0s", "1m:0s"},
        {59min + 59s + 999ms, "59m:59s", "59m:59s", "59m:59s"},
        {0s, "0m:0s", "0m:0s", nullptr},
        {-1s, "0:0", "0:0", nullptr},
        {-3h, "0:0", "0:0", nullptr},
        {72h + 59min, "3d:0h", "3d:0h:59m", "0h:59m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.two);
        EXPECT_EQ(DateTimeHelper::TimeToString_HMS_TWO(c.t), c.two);
        EXPECT_EQ(DateTimeHelper::TimeToString_HMS(c.t), c.three);
        // A null pointer must not reach the std::string constructor, so it is turned into an empty
        // optional first.
        EXPECT_EQ(DateTimeHelper::TimeToString_HM(c.t), c.hm ? std::optional<std::string>(c.hm) : std::nullopt);
    }
}

}  // namespace
