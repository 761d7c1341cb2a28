/*
 * Turns SIGINT and SIGTERM into a flag that is polled outside the handler; the handler only stores
 * the number, as signal context demands.
 */
#include "app/QuitSignal.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { quitSignal = signal; }

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() { return quitSignal != 0; }

}  // namespace app
