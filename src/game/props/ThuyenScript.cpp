/*
 * Each update reads the device tilt, scales it by the fixed time step and speedAcceleration into a
 * sideways step, and clamps the new position to the range.
 */
#include "game/props/ThuyenScript.h"

#include "engine/platform/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

void ThuyenScript::Load(const eng::FieldReader& f) {
    speedAcceleration = f.Float("speedAcceleration", speedAcceleration);
    speedMax = f.Float("speedMax", speedMax);
    speed = f.Float("speed", speed);
    smooth = f.Float("smooth", smooth);
    tiltAngle = f.Float("tiltAngle", tiltAngle);
    maxX = f.Float("maxX", maxX);
    minX = f.Float("minX", minX);
    ableMove = f.Bool("ableMove", ableMove);
}

void ThuyenScript::OnUpdate() {
    if (!ableMove) return;
    dir.x = scene().input().Tilt().x;
    dir *= static_cast<float>(eng::Time::kFixedDelta);
    eng::Vec2 p = gameObject().local().localPosition + dir * speedAcceleration;
    // Tested before the clamp and with equality, so resting exactly on an edge counts as the
    // border too.
    isBorder = p.x <= minX || p.x >= maxX;
    p.x = eng::Clamp(p.x, minX, maxX);
    gameObject().SetLocalPosition(p);
}

}  // namespace game
