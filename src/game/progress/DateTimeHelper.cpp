/*
 * Converts between wall-clock ticks, Unix time and text, and formats durations. A DateTime counts
 * ticks on its own wall clock, so going to an instant subtracts the offset of a local value and
 * coming from one adds it; FromUnixTicks and UnixTicks are that pair. Calendar fields are derived
 * from the ticks on each call. WriteText and Parse share one fixed layout and must change
 * together. The helper methods get the current time and zone offsets from the clock passed in.
 */
#include "game/progress/DateTimeHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/platform/platform.h"

namespace game {

namespace {

using namespace std::chrono;

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// Day 0 is 0001-01-01.
const sys_days kDayZero = sys_days{year{1} / January / 1};

// Rounds toward minus infinity for a nonzero b, where plain division rounds toward zero. One tick
// before day 0 gives day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

year_month_day DateOf(std::int64_t ticks) {
    return year_month_day{kDayZero + days{FloorDiv(ticks, kTicksPerDay)}};
}

// The result is from 0 up to but not including a full day, even for negative ticks: -1 is the last
// tick of the day before.
std::int64_t TickOfDay(std::int64_t ticks) { return ticks - FloorDiv(ticks, kTicksPerDay) * kTicksPerDay; }

// The offset moves the ticks whatever the kind, but is stored only for Local. Callers therefore
// pass 0 with Utc. Unix tick 0 with offset 330 reads 1970-01-01T05:30.
DateTime FromUnixTicks(std::int64_t unixTicks, DateTimeKind kind, int offsetMinutes) {
    DateTime d;
    d.ticks = unixTicks + DateTime::kUnixEpochTicks + std::int64_t{offsetMinutes} * kTicksPerMinute;
    d.kind = kind;
    d.offsetMinutes = kind == DateTimeKind::Local ? offsetMinutes : 0;
    return d;
}

// Local time of the zone at an instant given in ticks since the epoch.
DateTime LocalAt(std::int64_t unixTicks, const eng::Clock& zone) {
    // The offset is looked up by whole second. Flooring keeps an instant before 1970 in the second
    // that contains it.
    const int offset = zone.UtcOffsetMinutesAt(FloorDiv(unixTicks, DateTime::kTicksPerSecond));
    return FromUnixTicks(unixTicks, DateTimeKind::Local, offset);
}

// Reads exactly n digits at text[pos].
bool Digits(std::string_view text, std::size_t pos, std::size_t n, int& out) {
    // The bounds check comes before any character is read. The digit check is needed too, since
    // from_chars alone would accept a minus sign or stop early at a letter.
    if (pos + n > text.size()) return false;
    for (std::size_t i = pos; i < pos + n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + n, out);
    return true;
}

// Whole seconds toward zero, as a cast of the double count would give.
std::int64_t SecondsTowardZero(std::int64_t ticks) { return ticks / DateTime::kTicksPerSecond; }

std::string Format(const char* pattern, long long a, long long b) {
    // Each number takes at most 20 characters, so two of them and the short unit letters fit; the
    // same holds for three numbers in the 96 below.
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

std::string Format(const char* pattern, long long a, long long b, long long c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

struct Parts {
    long long days, hours, minutes, seconds;
    double totalDays, totalHours, totalMinutes;
};

// The whole parts wrap at the next larger unit, while the totals do not. 90061 seconds give 1 day,
// 1 hour, 1 minute and 1 second, with totalHours about 25.02. Callers pick a format by the totals
// and print the parts.
Parts PartsOf(TimeSpan t) {
    const std::int64_t k = t.count();
    const auto total = [k](std::int64_t unit) { return static_cast<double>(k) / static_cast<double>(unit); };
    return {k / kTicksPerDay, (k / kTicksPerHour) % 24, (k / kTicksPerMinute) % 60, (k / DateTime::kTicksPerSecond) % 60,
            total(kTicksPerDay), total(kTicksPerHour), total(kTicksPerMinute)};
}

}  // namespace

// The fields are wall-clock time, so the offset is recorded but not applied to the ticks. Ranges
// are not checked here; Parse does that before calling.
DateTime DateTime::FromFields(int y, int mo, int d, int h, int mi, int s, std::int64_t subTicks, DateTimeKind kind,
                              int offsetMinutes) {
    const sys_days day = sys_days{year{y} / month{static_cast<unsigned>(mo)} / static_cast<unsigned>(d)};
    DateTime out;
    out.ticks = (day - kDayZero).count() * kTicksPerDay + h * kTicksPerHour + mi * kTicksPerMinute +
                s * kTicksPerSecond + subTicks;
    out.kind = kind;
    out.offsetMinutes = kind == DateTimeKind::Local ? offsetMinutes : 0;
    return out;
}

int DateTime::Year() const { return static_cast<int>(DateOf(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(TickOfDay(ticks) / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(TickOfDay(ticks) / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TickOfDay(ticks) / kTicksPerSecond % 60); }

// Undoes FromUnixTicks: 1970-01-01T05:30 at offset 330 gives 0. Utc and Unspecified values have no
// shift.
std::int64_t DateTime::UnixTicks() const {
    const std::int64_t shift = kind == DateTimeKind::Local ? std::int64_t{offsetMinutes} * kTicksPerMinute : 0;
    return ticks - kUnixEpochTicks - shift;
}

DateTime DateTime::InCalendar() const {
    DateTime d = *this;
    // Only the ticks are clamped; kind and offset stay, so a clamped value names a different
    // instant.
    d.ticks = std::clamp<std::int64_t>(ticks, 0, kMaxTicks);
    return d;
}

namespace {

// `v` in decimal, with leading zeros to at least `width` digits.
char* PutPadded(char* p, unsigned v, int width) {
    // Ten digits hold the largest 32-bit unsigned value, and width must not exceed ten either.
    // Digits are collected lowest first and copied out in reverse; 7 at width 2 is stored as 7, 0
    // and written as 07.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width) digits[n++] = '0';
    while (n) *p++ = digits[--n];
    return p;
}

}  // namespace

// By hand rather than by printf: a record save writes several of these every time.
std::size_t DateTime::WriteText(char* out) const {
    // The clamped value is in range, so this recurses once at most. It also keeps the year within
    // four digits.
    if (ticks < 0 || ticks > kMaxTicks) return InCalendar().WriteText(out);
    char* p = out;
    p = PutPadded(p, static_cast<unsigned>(Year()), 4);
    *p++ = '-';
    p = PutPadded(p, static_cast<unsigned>(Month()), 2);
    *p++ = '-';
    p = PutPadded(p, static_cast<unsigned>(Day()), 2);
    *p++ = 'T';
    p = PutPadded(p, static_cast<unsigned>(Hour()), 2);
    *p++ = ':';
    p = PutPadded(p, static_cast<unsigned>(Minute()), 2);
    *p++ = ':';
    p = PutPadded(p, static_cast<unsigned>(Second()), 2);
    if (std::int64_t fraction = TickOfDay(ticks) % kTicksPerSecond; fraction != 0) {
        *p++ = '.';
        char* digits = p;
        // Padding to seven digits keeps the leading zeros that give the fraction its scale:
        // 2500000 ends as .25 and 5000 as .0005. The trim stops at a nonzero digit, which exists
        // because zero was excluded.
        p = PutPadded(p, static_cast<unsigned>(fraction), 7);
        while (p > digits && p[-1] == '0') --p;
    }
    if (kind == DateTimeKind::Utc) *p++ = 'Z';
    if (kind == DateTimeKind::Local) {
        // The magnitude is taken in unsigned arithmetic, which cannot overflow even for the lowest
        // int. An offset of -330 gives 330 and is written -05:30.
        const unsigned a = offsetMinutes < 0 ? 0u - static_cast<unsigned>(offsetMinutes) : static_cast<unsigned>(offsetMinutes);
        *p++ = offsetMinutes < 0 ? '-' : '+';
        p = PutPadded(p, a / 60, 2);
        *p++ = ':';
        p = PutPadded(p, a % 60, 2);
    }
    return static_cast<std::size_t>(p - out);
}

std::string DateTime::ToString() const {
    char buf[kMaxTextChars];
    // WriteText adds no terminating zero, so the returned length sets the end of the string.
    return std::string(buf, WriteText(buf));
}

std::optional<DateTime> DateTime::Parse(std::string_view t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length test must precede the direct indexing such as t[4]; the evaluation stops at the
    // first failure, so a short text is never read past its end.
    if (!Digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
        !Digits(t, 8, 2, d) || t[10] != 'T' || !Digits(t, 11, 2, h) || t[13] != ':' || !Digits(t, 14, 2, mi) ||
        t[16] != ':' || !Digits(t, 17, 2, s))
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Year 0 is valid to the chrono types but lies before day 0, hence its own test. ok() rejects
    // dates such as February 30.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::size_t pos = 19;
    std::int64_t sub = 0;
    if (pos < t.size() && t[pos] == '.') {
        std::size_t digits = 0;
        for (++pos; pos < t.size() && t[pos] >= '0' && t[pos] <= '9'; ++pos, ++digits)
            if (digits < 7) sub = sub * 10 + (t[pos] - '0');  // beyond the tick is below what is kept
        if (digits == 0) return std::nullopt;
        // Scales a short fraction up to ticks: .25 is read as 25 from two digits and multiplied by
        // ten five times to 2500000. Digits after the seventh are cut off, not rounded.
        for (std::size_t i = digits; i < 7; ++i) sub *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (pos < t.size() && t[pos] == 'Z') {
        kind = DateTimeKind::Utc;
        ++pos;
    } else if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
        int oh = 0, om = 0;
        if (!Digits(t, pos + 1, 2, oh) || pos + 3 >= t.size() || t[pos + 3] != ':' || !Digits(t, pos + 4, 2, om) ||
            oh > 14 || om > 59)
            return std::nullopt;
        kind = DateTimeKind::Local;
        // The sign covers hours and minutes together, so -05:30 is -330.
        offset = (t[pos] == '-' ? -1 : 1) * (oh * 60 + om);
        pos += 6;
    }
    // Anything left after the zone makes the whole text malformed.
    if (pos != t.size()) return std::nullopt;
    return FromFields(y, mo, d, h, mi, s, sub, kind, offset);
}

DateTime DateTimeHelper::Now(const eng::Clock& clock) {
    const eng::LocalDateTime now = clock.Now();
    // One tick is 100 ns, so nanoseconds below that are dropped. The offset comes from the same
    // clock reading, so the time and its offset belong together.
    const std::int64_t unixTicks = now.unixSeconds * DateTime::kTicksPerSecond + now.nanosecond / 100;
    return FromUnixTicks(unixTicks, DateTimeKind::Local, now.utcOffsetMinutes);
}

DateTime DateTimeHelper::ToLocalTime(const DateTime& value, const eng::Clock& zone) {
    if (value.kind == DateTimeKind::Unspecified) return value;
    return LocalAt(value.UnixTicks(), zone);
}

std::int64_t DateTimeHelper::ToUnixTimestamp(const DateTime& value, const eng::Clock* zone) {
    std::int64_t unixTicks = value.UnixTicks();
    if (value.kind == DateTimeKind::Unspecified && zone) {
        // A wall time of the zone: its offset is the one in force about then.
        const int guess = zone->UtcOffsetMinutesAt(FloorDiv(unixTicks, DateTime::kTicksPerSecond));
        const std::int64_t first = unixTicks - guess * kTicksPerMinute;
        unixTicks -= zone->UtcOffsetMinutesAt(FloorDiv(first, DateTime::kTicksPerSecond)) * kTicksPerMinute;
    }
    return SecondsTowardZero(unixTicks);
}

std::int64_t DateTimeHelper::UnixTimestamp(const DateTime&, const eng::Clock& clock) {
    return SecondsTowardZero(Now(clock).UnixTicks());
}

// Ignores the offset: 1970-01-01T05:30+05:30 gives 19800 here and 0 from ToUnixTimestamp.
std::int64_t DateTimeHelper::ToUnixTimestampNormal(const DateTime& value) {
    return SecondsTowardZero(value.ticks - DateTime::kUnixEpochTicks);
}

DateTime DateTimeHelper::ParseUnixTimestamp(std::int64_t timestamp) {
    return FromUnixTicks(timestamp * DateTime::kTicksPerSecond, DateTimeKind::Utc, 0);
}

DateTime DateTimeHelper::ParseUnixTimestampNormal(std::int64_t timestamp) { return ParseUnixTimestamp(timestamp); }

DateTime DateTimeHelper::ParseUnixTimestampUTC(std::int64_t timestamp, float timezone) {
    DateTime out = ParseUnixTimestampNormal(timestamp);
    // The timezone is in hours and may be fractional: 5.5 becomes 19,800,000 ms and moves the
    // result 5 h 30 min earlier. The kind stays Utc.
    const double ms = static_cast<double>(timezone) * 3600.0 * 1000.0;
    out.ticks -= static_cast<std::int64_t>(std::llround(ms)) * kTicksPerMillisecond;
    return out;
}

DateTime DateTimeHelper::UnixTimeStampToDateTime(double unixTimeStamp, const eng::Clock& zone) {
    // Rounds to the nearest millisecond, so 1.2346 seconds become 1235 ms.
    const std::int64_t ms = std::llround(unixTimeStamp * 1000.0);
    return LocalAt(ms * kTicksPerMillisecond, zone);
}

// Shows the two largest units, dropping the rest: 90061 seconds give 1d:1h. Zero gives 0m:0s,
// while a negative span gives 0:0.
std::string DateTimeHelper::TimeToString_HMS_TWO(TimeSpan t) {
    if (t.count() < 0) return "0:0";
    const Parts p = PartsOf(t);
    if (p.totalDays >= 1) return Format("%lldd:%lldh", p.days, p.hours);
    if (p.totalHours >= 1) return Format("%lldh:%lldm", p.hours, p.minutes);
    return Format("%lldm:%llds", p.minutes, p.seconds);
}

// Adds a third unit from an hour upward, so 90061 seconds give 1d:1h:1m; below an hour the text
// matches TimeToString_HMS_TWO.
std::string DateTimeHelper::TimeToString_HMS(TimeSpan t) {
    if (t.count() < 0) return "0:0";
    const Parts p = PartsOf(t);
    if (p.totalDays >= 1) return Format("%lldd:%lldh:%lldm", p.days, p.hours, p.minutes);
    if (p.totalHours >= 1) return Format("%lldh:%lldm:%llds", p.hours, p.minutes, p.seconds);
    return Format("%lldm:%llds", p.minutes, p.seconds);
}

// Negative spans need no test of their own: their totals are below 1, so they also end with no
// text. 90 seconds give 1m:30s.
std::optional<std::string> DateTimeHelper::TimeToString_HM(TimeSpan t) {
    const Parts p = PartsOf(t);
    if (p.totalHours >= 1) return Format("%lldh:%lldm", p.hours, p.minutes);
    if (p.totalMinutes >= 1) return Format("%lldm:%llds", p.minutes, p.seconds);
    return std::nullopt;
}

}  // namespace game
