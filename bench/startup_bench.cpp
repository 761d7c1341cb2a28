// Start-up and the window: a whole run of one frame (start, first frame, way out), headless and in a window,
// and the frames a window draws in three seconds of the busiest level. The window needs a display; under
// scripts/bench it is a virtual one with SDL's software renderer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

void Start(benchmark::State& state, bool window) {
    if (window && !HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir(window ? "window" : "headless");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001"};
    if (!window) args.push_back("--headless");
    RunGame(args);  // a returning player: the settings file and the picture cache exist
    for (auto _ : state) RunGame(args);
}

void BM_StartHeadless(benchmark::State& state) { Start(state, false); }
void BM_StartWindowed(benchmark::State& state) { Start(state, true); }

void BM_WindowedFrames(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir("frames");
    const std::string level = game::FindDataPath().found + "/levels/mover02.tmj";
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--level", level, "--stroke", "hint",
                                  "--seconds", "3", "--report"};
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string out = RunGame(args);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::istringstream lines(out);
        std::string line, report;
        while (std::getline(lines, line))
            if (!line.empty() && line.front() == '{') report = line;
        auto j = nlohmann::json::parse(report, nullptr, false);
        if (j.is_object()) frames += j.value("frames", 0.0);
    }
    state.counters["frames/s"] = seconds > 0 ? frames / seconds : 0.0;
}

}  // namespace

BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartWindowed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
