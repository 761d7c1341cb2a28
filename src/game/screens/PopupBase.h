#pragma once
#include "engine/scene/object.h"

namespace game {

// Base of the screen controllers: the registry shows a screen by activating its object and calling
// Init, and closes it with ClosePopup.
class PopupBase : public eng::Component {
public:
    // Prepares the screen each time it is shown.
    virtual void Init() {}
    // Closes the screen: hides the controller's own object.
    virtual void ClosePopup() { gameObject().SetActive(false); }
};

}  // namespace game
