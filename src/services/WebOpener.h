#pragma once
#include <string>
#include <vector>

namespace svc {

// Opens a web address (a store page, the privacy policy) in the device's browser or store.
// Only http:// and https:// addresses are handed on; anything else is refused with false.
class WebOpener {
public:
    virtual ~WebOpener() = default;
    bool Open(const std::string& address);
    static bool IsWebAddress(const std::string& address);

protected:
    virtual bool Launch(const std::string& address) = 0;
};

// The desktop's opener program (xdg-open), started directly with the address as its one argument, no shell.
class DesktopWebOpener : public WebOpener {
protected:
    bool Launch(const std::string& address) override;
};

// Keeps the addresses it was asked to open, for tests and headless runs.
class ScriptedWebOpener : public WebOpener {
public:
    std::vector<std::string> opened;

protected:
    bool Launch(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
};

}  // namespace svc
