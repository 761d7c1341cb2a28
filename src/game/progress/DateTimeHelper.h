#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Clock;
}

namespace game {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time to the 100 ns tick, as the record keeps it. A local value carries the offset its
// zone had at that instant, so its text can name the offset and its instant is known without a zone.
struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 from 0001-01-01
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31T23:59:59.9999999

    std::int64_t ticks = 0;  // since 0001-01-01T00:00:00 on this value's own wall clock
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offsetMinutes = 0;   // local values only: the zone's offset from UTC

    // The earliest value, the never-set time.
    static DateTime MinValue() { return {}; }
    static DateTime FromFields(int year, int month, int day, int hour, int minute, int second, std::int64_t subTicks = 0,
                               DateTimeKind kind = DateTimeKind::Unspecified, int offsetMinutes = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Ticks since the Unix epoch of the instant; an unspecified value is taken as it stands.
    std::int64_t UnixTicks() const;

    // The same value moved into the years 1 to 9999, the calendar a text can hold (a clock at the edge of
    // the calendar, taken to a zone far from UTC, can leave it).
    DateTime InCalendar() const;
    // ISO 8601: 2026-12-26T09:05:03.25+05:30; seven fraction digits at most, trailing zeros dropped;
    // Z for UTC, no zone for an unspecified value. A value outside the calendar is written at its edge, so
    // every text written here is read back by Parse.
    std::string ToString() const;
    // The text of ToString written at `out`, which has room for kMaxTextChars; its length.
    static constexpr std::size_t kMaxTextChars = 48;
    std::size_t WriteText(char* out) const;
    // The inverse of ToString; the offset of the text is kept as written. Nothing for a malformed text.
    static std::optional<DateTime> Parse(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

// A span of time to the 100 ns tick.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;

// Date-time conversions and duration texts. The local zone is the injected clock's.
class DateTimeHelper {
public:
    // The clock's current local date-time.
    static DateTime Now(const eng::Clock& clock);
    // The same instant as local time of the clock's zone; unspecified values are returned unchanged.
    static DateTime ToLocalTime(const DateTime& value, const eng::Clock& zone);

    // Whole seconds since the epoch of the value taken to UTC (an unspecified value counts as local time of
    // the zone when one is given, else as UTC); the fraction is dropped toward zero.
    static std::int64_t ToUnixTimestamp(const DateTime& value, const eng::Clock* zone = nullptr);
    // The current UTC time as Unix seconds; the first argument is not used.
    static std::int64_t UnixTimestamp(const DateTime& ignored, const eng::Clock& clock);
    // The value's own wall clock minus the epoch, no zone conversion.
    static std::int64_t ToUnixTimestampNormal(const DateTime& value);
    static DateTime ParseUnixTimestamp(std::int64_t timestamp);
    static DateTime ParseUnixTimestampNormal(std::int64_t timestamp);
    static DateTime ParseUnixTimestampUTC(std::int64_t timestamp, float timezone);
    // The epoch plus the seconds (rounded to the millisecond), as local time of the zone.
    static DateTime UnixTimeStampToDateTime(double unixTimeStamp, const eng::Clock& zone);

    static std::string TimeToString_HMS_TWO(TimeSpan t);
    static std::string TimeToString_HMS(TimeSpan t);
    // No text for less than a minute.
    static std::optional<std::string> TimeToString_HM(TimeSpan t);
};

}  // namespace game
