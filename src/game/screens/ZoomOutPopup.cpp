/*
 * Finds its panel by name through the widget table, then on each ZoomPopup call snaps it to half
 * scale and grows it linearly to full size.
 */
#include "game/screens/ZoomOutPopup.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/tween.h"

namespace game {

void ZoomOutPopup::Load(const eng::FieldReader& f) { objZoomName = f.String("objZoom", objZoomName); }

void ZoomOutPopup::DeclareWidgets(eng::UIWidgetTable& t) {
    if (!objZoomName.empty()) t.Need(objZoomName, objZoom);
}

void ZoomOutPopup::ZoomPopup() {
    eng::GameObject* panel = objZoom.get();
    if (!panel) return;
    // A zoom still running would keep writing the scale against the new one.
    scene().tweens().KillAll(*panel);
    panel->SetLocalScale({kStartScale, kStartScale});
    scene().tweens().Scale(*panel, {1.0f, 1.0f}, kDuration)->SetEase(eng::EaseType::Linear);
}

}  // namespace game
