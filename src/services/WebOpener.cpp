/*
 * Screens addresses by lowercase scheme prefix and byte by byte, letting bytes above 0x7f through.
 */
#include "services/WebOpener.h"

namespace svc {

bool IsWebAddress(const std::string& address) {
    bool scheme = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace svc
