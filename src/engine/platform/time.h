#pragma once
#include <cstdint>

namespace eng {

// The two clocks of a frame. Game time stops while paused; real time does not.
struct Time {
    static constexpr double kFixedDelta = 1.0 / 60.0;
    // Frame times are sums of 1/60: a wait or tween of 1 s must end on frame 60, not 61, and float durations
    // of up to an hour still end on their frame.
    static constexpr double kEpsilon = 1e-6;

    double time = 0.0;          // game seconds at the start of this frame
    double realtime = 0.0;      // real seconds at the start of this frame
    double deltaTime = 0.0;     // game seconds since the previous frame (0 while paused)
    double realDeltaTime = 0.0; // real seconds since the previous frame
    double fixedTime = 0.0;     // game seconds of fixed steps taken
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool paused = false;
};

}  // namespace eng
