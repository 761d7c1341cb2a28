#pragma once
#include <functional>
#include <string>
#include <vector>

namespace svc {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// What goes with every consent update.
struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    bool debugGeographyEea = false;                 // only on the listed test devices
    std::vector<std::string> testDeviceHashedIds;
};

// The consent service of the mobile ads platform. An empty error text is success; forms are numbered
// handles, 0 is none. Every answer arrives on the main thread, at the start of a later frame.
class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void RequestInfoUpdate(const ConsentRequest& request, std::function<void(const std::string& error)> done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadForm(std::function<void(int form, const std::string& error)> done) = 0;
    virtual ConsentStatus Status() const = 0;
    // Shows a loaded form; dismissed runs once the player has answered it, or with an error.
    virtual void ShowForm(int form, std::function<void(const std::string& error)> dismissed) = 0;
};

// Puts the consent form in front of the player and reports the answer: true for consent to
// personalised ads, false for non-personalised ones. The desktop game draws it.
class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    virtual void PresentConsentForm(std::function<void(bool personalised)> answered) = 0;
};

}  // namespace svc
