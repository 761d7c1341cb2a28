/*
 * Releases bees at the hive's position on a timer and sends each one to a shared gathering point.
 * The two spawning routines differ only in whether a queen leads; both check before each release
 * that the level is still being played. Released bees are remembered so that they can all be
 * halted together later.
 */
#include "game/bees/SpawnBeeController.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/bees/BeeController.h"
#include "game/level/LevelController.h"

namespace game {

void SpawnBeeController::Load(const eng::FieldReader& f) {
    if (f.Has("beePrefab")) beePrefab = f.TemplateRef("beePrefab");
    if (f.Has("beeQueen")) beeQueen = f.TemplateRef("beeQueen");
    beeCounts = f.Int("beeCounts", beeCounts);
    eachTimeSpwan = f.Float("eachTimeSpwan", eachTimeSpwan);
    std::string move = f.Enum("eTypeMove", {"NEAR", "RANDOM"}, eTypeMove == TYPEMOVE::RANDOM ? "RANDOM" : "NEAR");
    eTypeMove = move == "RANDOM" ? TYPEMOVE::RANDOM : TYPEMOVE::NEAR;
    targetName_ = f.String("targetMoveFirst", targetName_);
}

bool SpawnBeeController::LevelPlaying() const {
    auto* level = LevelController::Instance.get();
    return level && level->lvState == ELevelState::PLAYING;
}

eng::Vec2 SpawnBeeController::GatheringPoint() {
    // Looked up by name on first need, starting from the topmost ancestor because the target need
    // not hang below the hive. The result is kept; if nothing is found, the hive's own position
    // serves.
    if (!targetMoveFirst && !targetName_.empty()) {
        eng::GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        if (auto* o = root->FindChild(targetName_)) targetMoveFirst = o->ref();
    }
    return targetMoveFirst ? targetMoveFirst->position() : gameObject().position();
}

void SpawnBeeController::Release(const eng::Template* prefab, const char* fallback) {
    const eng::Template* t = prefab ? prefab : scene().templates().TryGet(fallback);
    if (!t) return;
    // Uses the level instance without a test, so callers must have checked LevelPlaying just
    // before.
    eng::GameObject* bee = scene().Instantiate(*t, &LevelController::Instance->gameObject(), gameObject().position(), 0);
    if (auto* c = bee->GetComponent<BeeController>()) c->MoveToObjProtected(GatheringPoint(), eTypeMove);
    beeList.push_back(bee->ref());
}

eng::Routine SpawnBeeController::CRSpawnBee() {
    for (int i = 0; i < beeCounts && LevelPlaying(); ++i) {
        Release(beePrefab, "Bee");
        co_await eng::WaitSeconds(eachTimeSpwan);
    }
}

eng::Routine SpawnBeeController::CRSpawnBeeAndQueen() {
    // The bound is inclusive because turn 0 goes to the queen: a beeCounts of 3 releases one queen
    // and three bees, and 0 still releases the queen.
    for (int i = 0; i <= beeCounts && LevelPlaying(); ++i) {
        if (i == 0) Release(beeQueen, "BeeQueen");
        else Release(beePrefab, "Bee");
        co_await eng::WaitSeconds(eachTimeSpwan);
    }
}

void SpawnBeeController::SpawnBee() { StartRoutine(CRSpawnBee()); }

void SpawnBeeController::SpawnBeeWithQueen() { StartRoutine(CRSpawnBeeAndQueen()); }

void SpawnBeeController::StopBeeMoveAndSound() {
    for (auto& bee : beeList)
        if (bee)
            if (auto* c = bee->GetComponent<BeeController>()) c->StopForGood();
}

}  // namespace game
