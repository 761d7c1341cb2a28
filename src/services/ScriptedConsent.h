#pragma once
#include <string>

#include "services/ConsentService.h"
#include "services/MainThreadQueue.h"

namespace svc {

// A consent service answering as a test sets it: the status, whether a form exists, an error at any step.
// A shown form stays up until the test answers it with Answer().
class ScriptedConsent : public ConsentService {
public:
    explicit ScriptedConsent(MainThreadQueue& queue) : queue_(queue) {}

    ConsentStatus status = ConsentStatus::NotRequired;
    bool formAvailable = true;
    std::string updateError, loadError, showError;
    // What the status becomes once the player has answered the form.
    ConsentStatus statusAfterAnswer = ConsentStatus::Obtained;

    int updates() const { return updates_; }
    int formsLoaded() const { return loads_; }
    int formsShown() const { return shows_; }
    bool formShowing() const { return static_cast<bool>(dismissed_); }
    const ConsentRequest& lastRequest() const { return request_; }
    // The player answers the form on screen.
    void Answer();

    void RequestInfoUpdate(const ConsentRequest& request, std::function<void(const std::string& error)> done) override;
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadForm(std::function<void(int form, const std::string& error)> done) override;
    ConsentStatus Status() const override { return status; }
    void ShowForm(int form, std::function<void(const std::string& error)> dismissed) override;

private:
    MainThreadQueue& queue_;
    ConsentRequest request_;
    std::function<void(const std::string&)> dismissed_;
    int updates_ = 0, loads_ = 0, shows_ = 0;
};

}  // namespace svc
