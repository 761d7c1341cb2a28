#pragma once
#include <string>
#include <vector>

#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace eng {
class Template;
}

namespace game {

// Pays a coin reward as a batch of coins scattered over an area that then fly, one after another,
// to the coin counter. On a screen, the markers and the counter are widgets named in the scene file and
// looked up under this component's object when a batch is spawned.
class SpawnCoinMove : public eng::Component, public eng::UIWidgetUser {
public:
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    static constexpr double kLaunchInterval = 0.05;

    std::vector<eng::Ref<eng::GameObject>> listTargetSpawnCoin;  // two markers bounding the area
    eng::Ref<eng::GameObject> targetCoinMove;
    const eng::Template* coinPrefab = nullptr;  // none: the template "Coin"
    float spreadY = 1.0f;  // coins land up to this far above and below the area's middle

    // coinPrefab, spreadY, and by widget name: listTargetSpawnCoin (two names), targetCoinMove
    void Load(const eng::FieldReader& f) override;

    void SpawnCoinObj(int coinCounts);
    void SpawnCoinObj(int coinCounts, eng::GameObject* parent);
    eng::Routine CRWaitToCoinMove(float timeWait, int value);
    eng::Routine CRWaitToCoinMove(float time) { return CRWaitToCoinMove(time, 1); }
    eng::Routine CRWaitToCoinMove(float timeWait, int value, bool /*speed*/) { return CRWaitToCoinMove(timeWait, value); }

    const std::vector<eng::Ref<eng::GameObject>>& coins() const { return listCoinObj; }

private:
    void Spawn(int coinCounts, eng::GameObject* parent, float yLow, float yHigh);
    eng::Vec2 Marker(int i) const;
    std::vector<std::string> markerNames_;
    std::string targetName_;
    std::vector<eng::Ref<eng::GameObject>> listCoinObj;
};

}  // namespace game
