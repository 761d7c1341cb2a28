#include <emscripten/emscripten.h>

#include "services/WebOpener.h"

namespace svc {

namespace {

// A new tab, as a phone's browser opens a store page; false when the browser blocks it.
EM_JS(int, OpenInNewTab, (const char* address), {
    return window.open(UTF8ToString(address), "_blank", "noopener") === null ? 0 : 1;
});

}  // namespace

// In the browser the page cannot start programs: the address opens in a new tab instead.
bool DesktopWebOpener::Open(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    OpenInNewTab(address.c_str());
    return true;
}

}  // namespace svc
