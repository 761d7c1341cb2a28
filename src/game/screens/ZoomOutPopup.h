#pragma once
#include <string>

#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"

namespace game {

// The zoom-in of a popup as it opens: its panel grows from half size.
class ZoomOutPopup : public eng::Component, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    static constexpr float kStartScale = 0.5f;
    static constexpr float kDuration = 0.5f;

    eng::Ref<eng::GameObject> objZoom;  // the panel that is scaled
    std::string objZoomName;            // the scene file's "objZoom": the panel's widget name, bound with the layout

    void Load(const eng::FieldReader& f) override;  // objZoom

    // Starts over from half size, even while a zoom is still running.
    void ZoomPopup();
};

}  // namespace game
