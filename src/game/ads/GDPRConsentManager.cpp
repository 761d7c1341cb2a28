/*
 * Runs the consent dialogue as a chain of asynchronous steps: update the consent information, load
 * a form, show it while consent is required, then load again. An error at a step is logged and
 * ends the chain there. The service is looked up anew at each step, and its absence ends the chain
 * quietly.
 */
#include "game/ads/GDPRConsentManager.h"

#include "engine/platform/log.h"
#include "game/boot/GameServices.h"
#include "services/ConsentService.h"

namespace game {

namespace {
svc::ConsentService* Consent() { return Services().consent; }
}  // namespace

void GDPRConsentManager::OnStart() {
    svc::ConsentService* consent = Consent();
    if (!consent) return;
    svc::ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debugGeographyEea = true;
    if (!Services().build.testDeviceId.empty()) request.testDeviceHashedIds.push_back(Services().build.testDeviceId);
    // The answer may come after this component is gone, so the callback holds a reference it can
    // test instead of a bare this pointer.
    auto self = ref<GDPRConsentManager>();
    consent->RequestInfoUpdate(request, [self](const std::string& error) {
        if (auto* m = self.get()) m->OnConsentInfoUpdated(error);
    });
}

void GDPRConsentManager::OnConsentInfoUpdated(const std::string& consentError) {
    if (!consentError.empty()) {
        eng::log::Error(consentError);
        return;
    }
    if (svc::ConsentService* consent = Consent(); consent && consent->IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRConsentManager::LoadConsentForm() {
    svc::ConsentService* consent = Consent();
    if (!consent) return;
    auto self = ref<GDPRConsentManager>();
    consent->LoadForm([self](int form, const std::string& error) {
        if (auto* m = self.get()) m->OnLoadConsentForm(form, error);
    });
}

void GDPRConsentManager::OnLoadConsentForm(int consentForm, const std::string& formError) {
    if (!formError.empty()) {
        eng::log::Error(formError);
        return;
    }
    // Stored before the status is checked, so the form's handle is kept even when it need not be
    // shown.
    _consentForm = consentForm;
    svc::ConsentService* consent = Consent();
    // This is where the load and show cycle ends: after an answer the form is loaded once more,
    // and any status but Required stops here.
    if (!consent || consent->Status() != svc::ConsentStatus::Required) return;
    auto self = ref<GDPRConsentManager>();
    consent->ShowForm(_consentForm, [self](const std::string& error) {
        if (auto* m = self.get()) m->OnShowForm(error);
    });
}

void GDPRConsentManager::OnShowForm(const std::string& formError) {
    if (!formError.empty()) {
        eng::log::Error(formError);
        return;
    }
    // Loaded again, and shown again only while the answer still leaves consent required.
    LoadConsentForm();
}

}  // namespace game
