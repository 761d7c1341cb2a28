#include "engine/platform/random.h"

namespace eng {

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Own mapping instead of std::uniform_int_distribution, whose output differs between standard libraries.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do { v = gen_(); } while (v >= limit);
    return lo + static_cast<int>(v % span);
}

float Random::Range(float lo, float hi) {
    // 2^24 + 1 evenly spaced values so both ends can come up.
    constexpr std::uint64_t kSteps = 1u << 24;
    double t = static_cast<double>(gen_() % (kSteps + 1)) / static_cast<double>(kSteps);
    return static_cast<float>(lo + (hi - lo) * t);
}

}  // namespace eng
