#pragma once
#include "engine/scene/object.h"

namespace game {

// Placed on popups that show the medium rectangle while they are open, in place of the collapsible banner.
class ShowBannerRectangle : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
