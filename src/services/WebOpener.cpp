#include "services/WebOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace svc {

bool WebOpener::IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s(scheme);
        if (address.size() <= s.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < s.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(address[i])) == s[i];
        if (!same) continue;
        // A control character or space would let the address be read as something else by the opener.
        for (unsigned char c : address)
            if (c <= ' ' || c == 0x7f) return false;
        return true;
    }
    return false;
}

bool WebOpener::Open(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    return Launch(address);
}

bool DesktopWebOpener::Launch(const std::string& address) {
    // Openers that have finished since the last call are reaped; the new one is not waited for.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace svc
