/*
 * Shows the consent form by activating its object and keeps the caller's callback until an answer
 * hides the form and passes the choice on.
 */
#include "game/ads/ConsentFormOverlay.h"

#include "engine/scene/scene.h"

namespace game {

ConsentFormOverlay* ConsentFormOverlay::Find(eng::Scene& scene) { return scene.FindObjectOfType<ConsentFormOverlay>(true); }

void ConsentFormOverlay::AddOperations(eng::UIOperationTable& table) {
    table["Consent"] = [this] { Answer(true); };
    table["DoNotConsent"] = [this] { Answer(false); };
}

void ConsentFormOverlay::PresentConsentForm(std::function<void(bool)> answered) {
    answered_ = std::move(answered);
    gameObject().SetActive(true);
}

void ConsentFormOverlay::Answer(bool personalised) {
    if (!showing()) return;
    gameObject().SetActive(false);
    // Emptied before the call, so a callback that presents the form again keeps its newly stored
    // one.
    auto done = std::move(answered_);
    answered_ = nullptr;
    if (done) done(personalised);
}

}  // namespace game
