// Start-up and the window: a whole run of one frame (start, first frame, way out) headless, the start to the
// first frame shown in a window, and the frames a window shows in three seconds of the busiest level. The window needs a display; under
// scripts/bench it is a virtual one with SDL's software renderer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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
#include "app/OffscreenCanvas.h"
#include "busiest_level.h"
#include "engine/drawing/render.h"
#include "game/boot/DataPath.h"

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

// The game as a process of its own, from exec to its exit; the program beside this one.
int RunProcess(std::vector<std::string> args) {
    const std::string program = (std::filesystem::canonical("/proc/self/exe").parent_path() / "barkwell").string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&quiet);
    return status;
}

// Level 5 (fifteen seconds of play) won by its hint, headless: as a process from exec to exit, and the
// same run inside this process.
std::vector<std::string> HintPlay(const Folder& dir) {
    return {"--data-dir", dir.path.string(), "--headless", "--level", "normal:5", "--stroke", "hint", "--seconds", "15"};
}

void BM_PlayHintProcess(benchmark::State& state) {
    Folder dir("play-process");
    RunProcess(HintPlay(dir));
    for (auto _ : state)
        if (RunProcess(HintPlay(dir)) != 0) state.SkipWithError("the game did not run");
}

void BM_PlayHintInProcess(benchmark::State& state) {
    Folder dir("play-inprocess");
    RunGame(HintPlay(dir));
    for (auto _ : state) RunGame(HintPlay(dir));
}

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void BM_StartHeadless(benchmark::State& state) {
    Folder dir("headless");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001", "--headless"};
    RunGame(args);  // a returning player: the settings file exists
    for (auto _ : state) RunGame(args);
}

// The same one-frame run as a process of its own, from exec to its exit: what a player's start costs before
// the game's own work (the program and its libraries loaded) and after it (the way out).
void BM_StartHeadlessProcess(benchmark::State& state) {
    Folder dir("headless-process");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001", "--headless"};
    RunProcess(args);
    for (auto _ : state)
        if (RunProcess(args) != 0) state.SkipWithError("the game did not run");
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

// A windowed run of one frame as a process started the way a player starts it (barkwell, which hands a window
// run to barkwell-window), from exec to its exit: the first frame shown and the way out.
void BM_StartWindowedProcess(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir("window-process");
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--seconds", "0.001"};
    RunProcess(args);  // a returning player: the settings file and the picture cache exist
    for (auto _ : state)
        if (RunProcess(args) != 0) state.SkipWithError("the game did not run");
}

// The steady frames of a windowed run as a picture: the time between frames shown and each frame's own work,
// in milliseconds, against the 60 frames a second a player expects.
void PlotFrames(const app::WindowRunTimes& run, const std::string& level, const std::string& path) {
    const eng::Color ink{0.18f, 0.16f, 0.22f, 1.0f}, grid{0.86f, 0.86f, 0.9f, 1.0f}, paper{1, 1, 1, 1};
    const eng::Color gapColor{0.2f, 0.45f, 0.85f, 1.0f}, workColor{0.9f, 0.45f, 0.1f, 1.0f};
    app::OffscreenCanvas canvas(960, 420);
    eng::RenderBackend* out = canvas.backend();
    if (!out || run.gaps.empty()) return;
    const eng::Vec2 tl{64, 40}, size{870, 320};
    const float topMs = 40.0f;
    auto at = [&](std::size_t i, float seconds) {
        const float x = tl.x + size.x * static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, run.gaps.size() - 1));
        return eng::Vec2{x, tl.y + size.y * (1.0f - std::min(seconds * 1000.0f, topMs) / topMs)};
    };
    out->BeginFrame(paper);
    for (int ms = 0; ms <= 40; ms += 10) {
        const float y = tl.y + size.y * (1.0f - ms / topMs);
        out->Polyline({{tl.x, y}, {tl.x + size.x, y}}, 1.0f, grid, grid);
        out->Text(std::to_string(ms) + " ms", {tl.x - 6, y}, 13, ink, 1);
    }
    const float sixty = tl.y + size.y * (1.0f - 16.667f / topMs);
    out->Polyline({{tl.x, sixty}, {tl.x + size.x, sixty}}, 1.0f, ink, ink);
    out->Text("60 frames/s", {tl.x + size.x - 4, sixty - 14}, 13, ink, 1);
    std::vector<eng::Vec2> gaps, work;
    for (std::size_t i = 0; i < run.gaps.size(); ++i) {
        gaps.push_back(at(i, run.gaps[i]));
        work.push_back(at(i, run.work[i]));
    }
    out->Polyline(gaps, 2.0f, gapColor, gapColor);
    out->Polyline(work, 2.0f, workColor, workColor);
    out->Text(level + " in a window (SDL's software renderer): " + std::to_string(run.gaps.size()) + " frames", {tl.x, 18}, 15, ink, -1);
    out->Text("between frames shown", {tl.x + 10, tl.y + size.y + 24}, 13, gapColor, -1);
    out->Text("each frame's own work", {tl.x + 220, tl.y + size.y + 24}, 13, workColor, -1);
    out->Text("frame", {tl.x + size.x, tl.y + size.y + 24}, 13, ink, 1);
    out->EndFrame();
    canvas.SaveScaled(path);
}

void BM_WindowedFrames(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    Folder dir("frames");
    const std::string& level = bench::BusiestLevel();
    std::vector<std::string> args{"--data-dir", dir.path.string(), "--level", level, "--stroke", "hint",
                                  "--seconds", "6", "--report"};
    double frames = 0, seconds = 0, longest = 0;
    for (auto _ : state) {
        RunGame(args);
        // The frames shown after the first, so the start is not counted as a slow frame.
        const app::WindowRunTimes& run = app::LastWindowRun();
        frames += static_cast<double>(run.frames);
        seconds += run.seconds;
        longest = std::max(longest, run.longestFrame);
        if (const char* plot = std::getenv("BARKWELL_BENCH_PLOT"); plot && *plot)
            PlotFrames(run, std::filesystem::path(level).filename().string(), plot);
    }
    state.SetLabel(std::filesystem::path(level).filename().string());
    state.counters["frames/s"] = seconds > 0 ? frames / seconds : 0.0;
    state.counters["longest frame"] = longest;
}

}  // namespace

BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartHeadlessProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PlayHintProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PlayHintInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartWindowed)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(BM_StartWindowedProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_WindowedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
