#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/platform.h"

namespace eng {
class Scene;
}

namespace app {

// The local clock of a run started with --now: that instant plus the run's real time, in the process's zone.
// Headless, real time is the frames stepped, so the same run sees the same times.
class StartedClock : public eng::Clock {
public:
    StartedClock(std::int64_t startUnixTicks, const eng::Scene* scene) : start_(startUnixTicks), scene_(scene) {}
    // The clock jumps on (the monkey's new days).
    void Skip(std::int64_t seconds);
    eng::LocalDateTime Now() const override;
    int UtcOffsetMinutesAt(std::int64_t unixSeconds) const override;

private:
    std::int64_t start_;
    const eng::Scene* scene_;
};

// The instant of a --now text (one the option has accepted); one without a zone is a wall time of the local zone.
std::int64_t StartTicks(const std::string& now);

}  // namespace app
