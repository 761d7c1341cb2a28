#pragma once
#include <cstdint>
#include <string>

namespace eng {

// Local date and time with the time zone; tests replace it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
    std::int64_t unixSeconds = 0;
    int nanosecond = 0;  // within the second
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
    // The zone's offset from UTC at an instant (daylight saving moves it).
    virtual int UtcOffsetMinutesAt(std::int64_t unixSeconds) const { (void)unixSeconds; return Now().utcOffsetMinutes; }
};

// The machine's own clock and time zone.
class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
    int UtcOffsetMinutesAt(std::int64_t unixSeconds) const override;
};

// A clock that says what it is told (tests, replays).
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t unixSeconds = 0, int utcOffsetMinutes = 0);
    LocalDateTime Now() const override;
    int UtcOffsetMinutesAt(std::int64_t) const override { return offset_; }
    void Set(std::int64_t unixSeconds) { unix_ = unixSeconds; }
    void Advance(std::int64_t seconds) { unix_ += seconds; }
    // The device moved to another zone; the instant stays.
    void SetUtcOffset(int utcOffsetMinutes) { offset_ = utcOffsetMinutes; }

private:
    std::int64_t unix_;
    int offset_;
};

// An instant in the process's local time zone (the TZ environment, else the system's).
LocalDateTime LocalDateTimeAt(std::int64_t unixSeconds, int nanosecond = 0);
// The TZ value for a zone named "UTC", a fixed offset ("+05:30", "-03", "UTC+01:00") or a zone of the
// system's zoneinfo ("Europe/Paris"); empty when the name is none of these.
std::string PosixTimeZone(const std::string& zone);
// Makes a TZ value the process's local time zone.
void SetProcessTimeZone(const std::string& posixTz);

// Network reachability; tests replace it.
class Network {
public:
    virtual ~Network() = default;
    virtual bool IsReachable() const = 0;
};

class FixedNetwork : public Network {
public:
    explicit FixedNetwork(bool reachable = true) : reachable_(reachable) {}
    bool IsReachable() const override { return reachable_; }
    void Set(bool r) { reachable_ = r; }

private:
    bool reachable_;
};

// The user's data directory for the game (XDG rules: $XDG_DATA_HOME/barkwell, else ~/.local/share/barkwell).
std::string DefaultDataDirectory(const std::string& appName);
// Creates a directory and its parents; false when it cannot.
bool EnsureDirectory(const std::string& path);
// The folder holding the running program; "" when the system does not say.
std::string ExecutableDirectory();

}  // namespace eng
