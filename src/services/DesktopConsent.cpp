/*
 * Answers consent questions from a region name and one stored choice, and posts its replies to the
 * main-thread queue. Until a posted update has run, the status is Unknown and LoadForm fails.
 */
#include "services/DesktopConsent.h"

#include "engine/storage/settings.h"

namespace svc {

void DesktopConsent::RequestInfoUpdate(const ConsentRequest&, std::function<void(const std::string&)> done) {
    queue_.Post([this, done = std::move(done)] {
        updated_ = true;
        done("");
    });
}

void DesktopConsent::LoadForm(std::function<void(int, const std::string&)> done) {
    queue_.Post([this, done = std::move(done)] {
        // Tested when the task runs, not at the call, so a load requested before the update was
        // answered can still succeed.
        if (!updated_) return done(0, "Consent information has not been updated yet.");
        done(++forms_, "");
    });
}

ConsentStatus DesktopConsent::Status() const {
    if (!updated_) return ConsentStatus::Unknown;
    if (region_ != "eea") return ConsentStatus::NotRequired;
    return store_ && store_->HasKey(kChoiceKey) ? ConsentStatus::Obtained : ConsentStatus::Required;
}

void DesktopConsent::ShowForm(int form, std::function<void(const std::string&)> dismissed) {
    // Handles count up from 1, so after two loads 1 and 2 pass while 0 and 3 are refused.
    if (form <= 0 || form > forms_) {
        queue_.Post([dismissed = std::move(dismissed)] { dismissed("The consent form was not loaded."); });
        return;
    }
    if (!presenter_) {
        queue_.Post([dismissed = std::move(dismissed)] { dismissed("There is no screen to show the consent form on."); });
        return;
    }
    presenter_->PresentConsentForm([this, dismissed = std::move(dismissed)](bool personalised) {
        // Stored before dismissed is posted, so that callback already finds the new choice.
        if (store_) store_->SetString(kChoiceKey, personalised ? "personalised" : "non_personalised");
        queue_.Post([dismissed] { dismissed(""); });
    });
}

}  // namespace svc
