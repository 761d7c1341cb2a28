#pragma once
#include <cstdint>
#include <string>

namespace eng {

// Local date and time with the time zone; tests replace it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
    std::int64_t unixSeconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The machine's own clock and time zone.
class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
};

// A clock that says what it is told (tests, replays).
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t unixSeconds = 0, int utcOffsetMinutes = 0);
    LocalDateTime Now() const override;
    void Set(std::int64_t unixSeconds) { unix_ = unixSeconds; }
    void Advance(std::int64_t seconds) { unix_ += seconds; }

private:
    std::int64_t unix_;
    int offset_;
};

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
