#pragma once
#include <string>

#include "engine/scene/object.h"

namespace game {

// The zoom-in of a popup as it opens: its panel grows from half size. Named on a screen in the scene
// file with the panel's widget name ("objZoom"), found when the popup first opens.
class ZoomOutPopup : public eng::Component {
public:
    static constexpr float kStartScale = 0.5f;
    static constexpr float kDuration = 0.5f;

    eng::Ref<eng::GameObject> objZoom;  // the panel that is scaled

    void Load(const eng::FieldReader& f) override;  // objZoom: a widget name under this object
    // Starts over from half size, even while a zoom is still running.
    void ZoomPopup();

private:
    std::string zoomName_;
};

}  // namespace game
