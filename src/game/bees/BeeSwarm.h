#pragma once
#include <vector>

#include "engine/scene/object.h"

namespace game {

class BeeController;

// The bees of a level, walked in the order they were made by this one component, every frame and every fixed
// step, instead of each bee's own hooks being found and called by the scene's passes: a swarm of thousands is
// then one loop over a packed list rather than a visit to every bee's objects and components (its picture's
// animation and its buzz are played from here too). It sits on an
// object of its own made beside the first bee, under the same parent, so it runs where the first bee's hooks
// ran in the passes and goes with the level.
class BeeSwarm : public eng::Component {
public:
    // The swarm the bee belongs to: the one beside the bees of its parent, made with the first of them.
    static BeeSwarm& Of(BeeController& bee);
    void Add(BeeController& bee);
    void Remove(BeeController& bee);
    std::size_t size() const { return bees_.size() - gone_; }

    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void Compact();
    std::vector<BeeController*> bees_;  // in the order they were made; null: gone
    std::size_t gone_ = 0;
    eng::GameObject* parent_ = nullptr;
};

}  // namespace game
