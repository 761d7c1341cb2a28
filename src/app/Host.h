#pragma once
#include <vector>

namespace app {

// The game's program: parses the command line, prepares the data folder, the log and the settings,
// builds the scene and runs it in a window, or headless. Returns the process exit code:
// 0 done, 1 the game's data cannot be used (no data folder, a bad --level file), 2 a bad command line
// (any option, --stroke included).
int RunHost(int argc, char** argv);

// How the last windowed run of this process went, for the benchmarks: seconds from RunHost's start to the
// first frame on the screen, then the steady frames (see SdlWindow::Shown), their seconds and the longest.
struct WindowRunTimes {
    double firstFrame = 0.0;
    long frames = 0;
    double seconds = 0.0, longestFrame = 0.0;
    std::vector<float> gaps, work;  // each steady frame's, as SdlWindow::Shown has them
};
const WindowRunTimes& LastWindowRun();

}  // namespace app
