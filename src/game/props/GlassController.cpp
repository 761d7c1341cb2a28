/*
 * Turns the first valid hit during play into a timed break: OnContact filters the hit and starts
 * CRBreak, which swaps the two child pictures and then destroys the pane.
 */
#include "game/props/GlassController.h"

#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/core/GameTypes.h"
#include "game/level/LevelController.h"

namespace game {

namespace {

constexpr double kCrackSeconds = 1.0;  // from the hit to the cracked picture
constexpr double kGoneSeconds = 1.0;   // from the crack to the pane's end

bool BreaksGlass(const std::string& tag) {
    return tag == "Dobbo" || tag == "Bee" || tag == "Lion" || tag == "Line" || tag == "BreakGlass";
}

}  // namespace

void GlassController::Load(const eng::FieldReader& f) {
    breakingName_ = f.String("breakingSprite", breakingName_);
    glassName_ = f.String("glassSprite", glassName_);
}

// A child that is not found leaves its reference empty, and the break then runs without that
// picture.
void GlassController::OnCreate() {
    if (auto* o = gameObject().FindChild(breakingName_)) breakingSprite = o->ref();
    if (auto* o = gameObject().FindChild(glassName_)) glassSprite = o->ref();
    if (breakingSprite) breakingSprite->SetActive(false);
}

void GlassController::OnContact(const eng::Collision& c) {
    auto* level = LevelController::Instance.get();
    if (!level || level->lvState != ELevelState::PLAYING) return;
    if (!c.other || !BreaksGlass(c.other->tag) || isBreaking_) return;
    // Set before the routine starts and never cleared, so later hits cannot start a second break.
    isBreaking_ = true;
    StartRoutine(CRBreak());
}

eng::Routine GlassController::CRBreak() {
    co_await eng::WaitSeconds(kCrackSeconds);
    if (glassSprite) glassSprite->SetActive(false);
    if (breakingSprite) breakingSprite->SetActive(true);
    co_await eng::WaitSeconds(kGoneSeconds);
    // The pane ends 2 seconds after the hit; a GlassShatter on the same object makes its burst at
    // this point.
    gameObject().Destroy();
}

}  // namespace game
