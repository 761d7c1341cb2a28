// Start-up and the window: a whole run of one frame (start, first frame, way out) headless, the start to the
// first frame shown in a window, and the frames a window shows in three seconds of the busiest level. The window needs a display; under
// scripts/bench it is a virtual one with SDL's software renderer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Host.h"
#include "game/DataPath.h"

namespace {

struct Folder {
    std::filesystem::path path;
    explicit Folder(const char* what) {
        path = std::filesystem::temp_directory_path() / (std::string("barkwell-bench-") + what + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One run of the game in this process; what it printed comes back.
std::string RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), "barkwell");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out;
    std::streambuf* was = std::cout.rdbuf(out.rdbuf());
    app::RunHost(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(was);
    return out.str();
}

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void BM_StartHeadless(benchmark::State& state) {
    Folder dir("headless");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001", "--headless"};
    RunGame(args);  // a returning player: the settings file exists
    for (auto _ : state) RunGame(args);
}

// Timed from the start of the run to its first frame on the screen; the whole run (the way out too) is a
// counter beside it.
void BM_StartWindowed(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir("window");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001"};
    RunGame(args);  // a returning player: the settings file and the picture cache exist
    double whole = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RunGame(args);
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(app::LastWindowRun().firstFrame);
    }
    state.counters["whole run"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
}

void BM_WindowedFrames(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir("frames");
    const std::string level = game::FindDataPath().found + "/levels/mover02.tmj";
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--level", level, "--stroke", "hint",
                                  "--seconds", "3", "--report"};
    double frames = 0, seconds = 0, longest = 0;
    for (auto _ : state) {
        RunGame(args);
        // The frames shown after the first, so the start is not counted as a slow frame.
        const app::WindowRunTimes& run = app::LastWindowRun();
        frames += static_cast<double>(run.frames);
        seconds += run.seconds;
        longest = std::max(longest, run.longestFrame);
    }
    state.counters["frames/s"] = seconds > 0 ? frames / seconds : 0.0;
    state.counters["longest frame"] = longest;
}

}  // namespace

BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartWindowed)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(BM_WindowedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
