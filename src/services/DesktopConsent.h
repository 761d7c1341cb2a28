#pragma once
#include <string>

#include "services/ConsentService.h"
#include "services/MainThreadQueue.h"

namespace eng {
class Settings;
}

namespace svc {

// The consent service on a desktop: consent is required in the "eea" region until the player has answered
// the form once; elsewhere it is not required. The answer is kept in the settings under "consent.choice".
class DesktopConsent : public ConsentService {
public:
    static constexpr const char* kChoiceKey = "consent.choice";

    DesktopConsent(MainThreadQueue& queue, std::string region, eng::Settings* store)
        : queue_(queue), region_(std::move(region)), store_(store) {}
    void SetPresenter(ConsentFormPresenter* p) { presenter_ = p; }

    void RequestInfoUpdate(const ConsentRequest& request, std::function<void(const std::string& error)> done) override;
    bool IsConsentFormAvailable() const override { return updated_; }
    void LoadForm(std::function<void(int form, const std::string& error)> done) override;
    ConsentStatus Status() const override;
    void ShowForm(int form, std::function<void(const std::string& error)> dismissed) override;

private:
    MainThreadQueue& queue_;
    std::string region_;
    eng::Settings* store_;
    ConsentFormPresenter* presenter_ = nullptr;
    bool updated_ = false;
    int forms_ = 0;
};

}  // namespace svc
