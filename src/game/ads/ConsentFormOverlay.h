#pragma once
#include <functional>

#include "engine/interface/ui.h"
#include "engine/scene/object.h"
#include "services/ConsentService.h"

namespace game {

// The desktop face of the consent service's form: the player consents to personalised ads or not.
// Its widgets come from ConsentForm.json; it stands over every screen until answered.
class ConsentFormOverlay : public eng::Component, public svc::ConsentFormPresenter, public eng::UIOperations {
public:
    static ConsentFormOverlay* Find(eng::Scene& scene);

    void AddOperations(eng::UIOperationTable& table) override;
    void PresentConsentForm(std::function<void(bool personalised)> answered) override;

    bool showing() const { return gameObject().activeSelf(); }
    void Answer(bool personalised);

private:
    std::function<void(bool)> answered_;
};

}  // namespace game
