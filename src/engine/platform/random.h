#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The one random generator of a run; the same seed gives the same run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // Uniform integer in [lo, hi); lo when the range is empty.
    int Range(int lo, int hi);
    // Uniform float in [lo, hi], both ends included.
    float Range(float lo, float hi);

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
