#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "game/progress/GameInvariants.h"

namespace eng {
class Scene;
}  // namespace eng

namespace app {

// Plays the game by itself from a seed, as a restless player would: taps on the buttons a player can see,
// strokes anywhere, the back button, going to the background and back, and new days on the clock. After
// every frame it checks the game's rules; the first one broken ends the run, told with the seed and the
// frame, and the same seed plays the same run again up to it.
class Monkey {
public:
    // skipClock moves the game's local clock on by that many seconds (a new day).
    Monkey(std::uint64_t seed, std::function<void(std::int64_t seconds)> skipClock);

    void BeforeFrame(eng::Scene& scene);
    // After a frame: the first broken rule, with the frame and the seed, or nothing.
    std::optional<std::string> AfterFrame(eng::Scene& scene);
    // What the run did, as one JSON line: frames, screens and modes seen, actions, resident memory.
    std::string Summary() const;

private:
    void Act(eng::Scene& scene);
    void TapSomething(eng::Scene& scene);
    void StartStroke(eng::Scene& scene);
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

    std::uint64_t seed_;
    std::mt19937_64 random_;
    std::function<void(std::int64_t)> skipClock_;
    game::GameInvariants rules_;
    std::int64_t frame_ = 0;
    std::int64_t nextActionFrame_ = 30;
    std::int64_t resumeFrame_ = -1;  // while in the background: the frame it comes back
    std::vector<eng::Vec2> stroke_;  // screen points still to draw, one a frame
    std::size_t strokeAt_ = 0;
    std::set<std::string> screens_, modes_;
    std::set<std::string> tapped_;  // names of the buttons tapped so far
    long taps_ = 0, strokes_ = 0, backs_ = 0, backgrounds_ = 0, days_ = 0, quits_ = 0;
    long rssStartKb_ = 0;
};

}  // namespace app
