#pragma once
#include <string>
#include <vector>

namespace svc {

// Opens a web address in the browser or the store: the game leaves for it and goes on when it returns.
class WebOpener {
public:
    virtual ~WebOpener() = default;
    // False when the address is refused (only http:// and https:// are opened) or cannot be handed over.
    virtual bool Open(const std::string& address) = 0;
};

// Whether an address may be opened: http:// or https://, no spaces or control characters.
bool IsWebAddress(const std::string& address);

// Hands the address to the desktop's opener (xdg-open) as one argument, without a shell in between.
class DesktopWebOpener : public WebOpener {
public:
    bool Open(const std::string& address) override;
};

// Remembers what it was asked to open, for tests and headless runs.
class ScriptedWebOpener : public WebOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& address) override {
        if (!IsWebAddress(address)) return false;
        opened.push_back(address);
        return true;
    }
};

}  // namespace svc
