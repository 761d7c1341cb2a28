#include "engine/platform/platform.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

// Splits seconds since the epoch, already shifted into the wanted zone, into calendar fields.
LocalDateTime FromShiftedSeconds(std::int64_t shifted) {
    using namespace std::chrono;
    const sys_seconds t{seconds{shifted}};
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
    return out;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string HomeDirectory() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

LocalDateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    out.unixSeconds = now;
    return out;
}

FixedClock::FixedClock(std::int64_t unixSeconds, int utcOffsetMinutes) : unix_(unixSeconds), offset_(utcOffsetMinutes) {}

LocalDateTime FixedClock::Now() const {
    LocalDateTime out = FromShiftedSeconds(unix_ + std::int64_t{offset_} * 60);
    out.utcOffsetMinutes = offset_;
    out.unixSeconds = unix_;
    return out;
}

std::string DefaultDataDirectory(const std::string& appName) {
    // Relative values of XDG_DATA_HOME are invalid and are ignored.
    const std::filesystem::path xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (xdg.is_absolute()) return (xdg / appName).string();
    return (std::filesystem::path(HomeDirectory()) / ".local" / "share" / appName).string();
}

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return !ec && std::filesystem::is_directory(path, ec);
}

std::string ExecutableDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace eng
