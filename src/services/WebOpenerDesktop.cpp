#include <spawn.h>
#include <sys/wait.h>

#include "services/WebOpener.h"

extern char** environ;

namespace svc {

bool DesktopWebOpener::Open(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    // The opener is not waited for; the ones that have finished are reaped here.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::string program = "xdg-open", argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace svc
