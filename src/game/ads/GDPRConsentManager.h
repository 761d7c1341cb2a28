#pragma once
#include <string>

#include "engine/scene/object.h"

namespace game {

// Asks the consent service on the first frame whether consent to personalised ads is needed and shows
// its form while it is. Nothing waits for it; every error is only logged.
class GDPRConsentManager : public eng::Component {
public:
    int _consentForm = 0;  // the last form loaded; 0: none

    void OnStart() override;
    void OnConsentInfoUpdated(const std::string& consentError);
    void LoadConsentForm();
    void OnLoadConsentForm(int consentForm, const std::string& formError);
    void OnShowForm(const std::string& formError);
};

}  // namespace game
