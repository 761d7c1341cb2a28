/*
 * Turns the usual terminating signals into a number the game can poll, with a detached thread as a
 * backstop. The handler stores the signal, the query functions read it, and the thread waits for
 * it and then counts down. QuitSignalSeen lengthens that countdown; a process still alive at its
 * end is terminated.
 */
#include "app/QuitSignal.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace app {

namespace {

volatile std::sig_atomic_t quitSignal = 0;
std::atomic<bool> quitSeen{false};

// A frame loop checks the signal between frames; past this it is taken to be stuck in one.
constexpr auto kFrameGrace = std::chrono::milliseconds(900);
// Once the loop has left, saving and tearing the scene down get this long.
constexpr auto kShutdownGrace = std::chrono::seconds(10);

extern "C" void OnQuitSignal(int signal) {
    // The first signal wins: a TERM after an INT leaves INT as the number reported and used for
    // the exit status.
    if (quitSignal == 0) quitSignal = signal;
}

void Watch() {
    while (quitSignal == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto asked = std::chrono::steady_clock::now();
    // Both limits count from `asked`, and quitSeen is read on each pass: seen after 300 ms, the
    // end moves from 0.9 s to 10 s, not 10.3 s.
    while (std::chrono::steady_clock::now() - asked < (quitSeen ? kShutdownGrace : kFrameGrace))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int signal = quitSignal;
    const std::string line = "barkwell: signal " + std::to_string(signal) + " and the game " +
                             (quitSeen ? "still shutting down" : "stuck in a frame") + "; ended without waiting\n";
    // Written straight to the descriptor, and _exit then runs no destructors or exit handlers;
    // SIGTERM (15) gives status 143.
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(128 + signal);
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGTERM}) sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    static std::once_flag watching;
    // Calling again reinstalls the handlers but starts no second thread.
    std::call_once(watching, [] { std::thread(Watch).detach(); });
}

bool QuitSignalled() { return quitSignal != 0; }

int QuitSignalNumber() { return quitSignal; }

void QuitSignalSeen() {
    if (quitSignal != 0) quitSeen = true;
}

}  // namespace app
