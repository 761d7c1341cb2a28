#pragma once
#include "engine/scene/object.h"

namespace game {

// Placed on popups that show the medium rectangle, in place of the collapsible banner, while they are the
// popup on top (UIManager::Settle gives it and takes it back as popups open over one another and close).
class ShowBannerRectangle : public eng::Component {};

}  // namespace game
