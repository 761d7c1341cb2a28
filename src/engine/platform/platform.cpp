/*
 * Answers questions about the host system: local time, time zones, the user's data directory and
 * the program's own folder. A zone name passes through PosixTimeZone to become a TZ value,
 * SetProcessTimeZone installs it for the whole process, and from then on SystemClock's readings
 * follow it through LocalDateTimeAt. FixedClock takes a separate path and computes its calendar
 * fields from its own offset, so TZ doesn't affect it.
 */
#include "engine/platform/platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace eng {

namespace {

// Splits seconds since the epoch, already shifted into the wanted zone, into calendar fields.
LocalDateTime FromShiftedSeconds(std::int64_t shifted) {
    using namespace std::chrono;
    const sys_seconds t{seconds{shifted}};
    // floor rounds towards the past, which keeps the time of day non-negative before 1970: -1
    // gives 31 December 1969, 23:59:59.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    LocalDateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(hms.hours().count());
    out.minute = static_cast<int>(hms.minutes().count());
    out.second = static_cast<int>(hms.seconds().count());
    // The offset and unixSeconds are still at their defaults here; FixedClock::Now fills them in.
    return out;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one look the same to callers.
    return v ? v : "";
}

std::string HomeDirectory() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    // Without HOME, the user database decides; the current directory is the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

LocalDateTime LocalDateTimeAt(std::int64_t unixSeconds, int nanosecond) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime out;
    // tm counts years from 1900 and months from 0.
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at this instant: 19800
    // becomes 330.
    out.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    out.unixSeconds = unixSeconds;
    out.nanosecond = nanosecond;
    return out;
}

LocalDateTime SystemClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return LocalDateTimeAt(ts.tv_sec, static_cast<int>(ts.tv_nsec));
}

int SystemClock::UtcOffsetMinutesAt(std::int64_t unixSeconds) const {
    return LocalDateTimeAt(unixSeconds).utcOffsetMinutes;
}

namespace {

// "+05:30", "-3", "+0100" after an optional "UTC"/"GMT": minutes east of UTC, or false.
bool ParseFixedOffset(std::string text, int& minutes) {
    if (text.rfind("UTC", 0) == 0 || text.rfind("GMT", 0) == 0) text = text.substr(3);
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
    std::string digits;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // A colon is accepted only after two digits, as in "+05:30".
        if (text[i] == ':' && i == 3) continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        digits += text[i];
    }
    // One or two digits are hours and four are hours and minutes; three would be ambiguous and are
    // refused.
    if (digits.size() != 1 && digits.size() != 2 && digits.size() != 4) return false;
    // Refuses a colon with no minutes after it, such as "+05:".
    if (text.find(':') != std::string::npos && digits.size() != 4) return false;
    const int h = std::stoi(digits.size() == 4 ? digits.substr(0, 2) : digits);
    const int m = digits.size() == 4 ? std::stoi(digits.substr(2)) : 0;
    if (h > 14 || m > 59) return false;
    // The sign covers the minutes too: "-0330" gives -210, not -150.
    minutes = (text[0] == '-' ? -1 : 1) * (h * 60 + m);
    return true;
}

// A name of the system's zone database: plain path parts only, and a file that is a compiled zone.
bool IsZoneInfoName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+') return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    const std::string dirEnv = EnvOrEmpty("TZDIR");
    const std::filesystem::path file = std::filesystem::path(dirEnv.empty() ? "/usr/share/zoneinfo" : dirEnv) / name;
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // Compiled zone files begin with the four bytes "TZif", so other files in that directory are
    // turned down.
    return std::filesystem::is_regular_file(file) && in.read(magic, 4) && std::string(magic, 4) == "TZif";
}

}  // namespace

std::string PosixTimeZone(const std::string& zone) {
    if (zone == "UTC" || zone == "Z" || zone == "GMT") return "UTC0";
    int minutes = 0;
    if (ParseFixedOffset(zone, minutes)) {
        // POSIX counts west of UTC as positive.
        const int a = minutes < 0 ? -minutes : minutes;
        char buf[32];
        // "+05:30" gives 330 minutes and becomes "<+0530>-05:30". The angle brackets let the
        // abbreviation contain a sign and digits; it keeps the usual sign while the offset after
        // it is reversed.
        std::snprintf(buf, sizeof buf, "<%c%02d%02d>%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60,
                      minutes < 0 ? '+' : '-', a / 60, a % 60);
        return buf;
    }
    return IsZoneInfoName(zone) ? zone : "";
}

void SetProcessTimeZone(const std::string& posixTz) {
    setenv("TZ", posixTz.c_str(), 1);
    // Makes the C library reread TZ now, since localtime_r isn't required to do so itself.
    tzset();
}

FixedClock::FixedClock(std::int64_t unixSeconds, int utcOffsetMinutes) : unix_(unixSeconds), offset_(utcOffsetMinutes) {}

LocalDateTime FixedClock::Now() const {
    // The shift only serves the calendar fields: instant 0 with offset 330 reads 05:30, while
    // unixSeconds stays 0. Widening to 64 bits comes before the multiplication.
    LocalDateTime out = FromShiftedSeconds(unix_ + std::int64_t{offset_} * 60);
    out.utcOffsetMinutes = offset_;
    out.unixSeconds = unix_;
    return out;
}

std::string DefaultDataDirectory(const std::string& appName) {
    // Relative values of XDG_DATA_HOME are invalid and are ignored.
    const std::filesystem::path xdg = EnvOrEmpty("XDG_DATA_HOME");
    // An unset variable gives an empty path, which isn't absolute, so it also falls through to the
    // home directory.
    if (xdg.is_absolute()) return (xdg / appName).string();
    return (std::filesystem::path(HomeDirectory()) / ".local" / "share" / appName).string();
}

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a directory that already exists, so success is judged
    // by the error code and by what is now at the path.
    return !ec && std::filesystem::is_directory(path, ec);
}

std::string ExecutableDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace eng
