#include "game/bees/BeeSwarm.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/drawing/puppet.h"
#include "engine/sound/audio.h"
#include "game/bees/BeeController.h"
#include "game/level/LevelController.h"

namespace game {

namespace {

// The swarms of a scene, one for each parent the bees hang from (the level's object).
struct Swarms {
    std::vector<eng::Ref<BeeSwarm>> list;
};

}  // namespace

BeeSwarm& BeeSwarm::Of(BeeController& bee) {
    eng::GameObject* parent = bee.gameObject().parent();
    Swarms& swarms = bee.scene().Local<Swarms>();
    std::erase_if(swarms.list, [](const eng::Ref<BeeSwarm>& s) { return !s || s->gameObject().isDestroying(); });
    for (const auto& s : swarms.list)
        if (s->parent_ == parent) return *s;
    eng::GameObject* o = bee.scene().CreateObject("BeeSwarm", parent);
    auto* swarm = o->AddComponent<BeeSwarm>();
    swarm->parent_ = parent;
    swarms.list.push_back(swarm->ref<BeeSwarm>());
    return *swarm;
}

void BeeSwarm::Add(BeeController& bee) {
    bee.swarmIndex_ = bees_.size();
    bees_.push_back(&bee);
}

void BeeSwarm::Remove(BeeController& bee) {
    if (bee.swarmIndex_ >= bees_.size() || bees_[bee.swarmIndex_] != &bee) return;
    bees_[bee.swarmIndex_] = nullptr;
    ++gone_;
}

void BeeSwarm::Compact() {
    if (gone_ * 4 < bees_.size() + 16) return;
    std::erase(bees_, nullptr);
    for (std::size_t i = 0; i < bees_.size(); ++i) bees_[i]->swarmIndex_ = i;
    gone_ = 0;
}

// As the passes would call them: a bee whose object is active and not going away, enabled, and started. A
// hook may switch off or destroy other bees (a bee's touch ends the level): each is asked as it comes.
void BeeSwarm::OnUpdate() {
    Compact();
    LevelController* level = LevelController::Instance.get();
    const float dt = static_cast<float>(scene().time().deltaTime);
    for (std::size_t i = 0, n = bees_.size(); i < n && i < bees_.size(); ++i) {
        BeeController* b = bees_[i];
        if (!b || !b->Live()) continue;
        b->Frame(level);
        // Its picture's animation and its buzz, which hang below it, as the passes had them after the bee.
        if (eng::PuppetRenderer* p = b->puppet_; p && p->isActiveAndEnabled()) p->model.Update(dt);
        if (eng::AudioSource* s = b->beeSound; s && s->isActiveAndEnabled()) s->Tick();
    }
}

void BeeSwarm::OnFixedUpdate() {
    for (std::size_t i = 0, n = bees_.size(); i < n && i < bees_.size(); ++i)
        if (BeeController* b = bees_[i]; b && b->Live()) b->Step();
}

}  // namespace game
