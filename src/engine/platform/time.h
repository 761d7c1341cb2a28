#pragma once
#include <cstdint>

namespace eng {

// The two clocks of a frame. Game time stops while paused; real time does not.
struct Time {
    static constexpr double kFixedDelta = 1.0 / 60.0;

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
