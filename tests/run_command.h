#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testutil {

struct Outcome {
    int exitCode = -1;  // -1 when the command did not exit normally
    std::string out;    // stdout and stderr together
};

// Runs a shell command line and collects everything it printed.
inline Outcome RunCommand(const std::string& cmd) {
    Outcome r;
    FILE* pipe = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the real program from the source folder, so level paths are the ones a player types.
inline Outcome RunGame(const std::string& args) {
    return RunCommand("cd '" BARKWELL_SOURCE_DIR "' && '" BARKWELL_EXE "' " + args);
}

}  // namespace testutil
