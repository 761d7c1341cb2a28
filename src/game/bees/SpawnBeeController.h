#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "game/core/GameTypes.h"

namespace eng {
class Template;
}

namespace game {

// A hive: releases its bees one by one once play starts.
class SpawnBeeController : public eng::Component {
public:
    const eng::Template* beePrefab = nullptr;  // none: the template "Bee"
    const eng::Template* beeQueen = nullptr;   // none: the template "BeeQueen"
    int beeCounts = 0;
    float eachTimeSpwan = 0.5f;
    std::vector<eng::Ref<eng::GameObject>> beeList;
    eng::Ref<eng::GameObject> targetMoveFirst;
    TYPEMOVE eTypeMove = TYPEMOVE::NEAR;

    // beePrefab, beeQueen, beeCounts, eachTimeSpwan, eTypeMove, and targetMoveFirst by object name.
    void Load(const eng::FieldReader& f) override;

    eng::Routine CRSpawnBee();
    eng::Routine CRSpawnBeeAndQueen();
    void SpawnBee();
    void SpawnBeeWithQueen();
    void StopBeeMoveAndSound();

private:
    bool LevelPlaying() const;
    void Release(const eng::Template* prefab, const char* fallback);
    eng::Vec2 GatheringPoint();
    std::string targetName_;
};

}  // namespace game
