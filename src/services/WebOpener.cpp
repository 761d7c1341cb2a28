#include "services/WebOpener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace svc {

bool IsWebAddress(const std::string& address) {
    bool scheme = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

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
