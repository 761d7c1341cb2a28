#include "game/screens/SpawnCoinMove.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/screens/CoinMove.h"

#include <algorithm>

namespace game {

void SpawnCoinMove::Load(const eng::FieldReader& f) {
    if (f.Has("coinPrefab")) coinPrefab = f.TemplateRef("coinPrefab");
    spreadY = f.Float("spreadY", spreadY);
    targetName_ = f.String("targetCoinMove", targetName_);
    if (f.Has("listTargetSpawnCoin")) {
        const auto& names = f.raw()["listTargetSpawnCoin"];
        if (!names.is_array() || names.size() != 2) f.Fail("listTargetSpawnCoin", "must name two widgets");
        markerNames_.clear();
        for (const auto& n : names) {
            if (!n.is_string()) f.Fail("listTargetSpawnCoin", "must name two widgets");
            markerNames_.push_back(n.get<std::string>());
        }
    }
}

// The markers named by the scene file are widgets of the screen's layout.
void SpawnCoinMove::DeclareWidgets(eng::UIWidgetTable& t) {
    if (!markerNames_.empty()) t.NeedEach(markerNames_, listTargetSpawnCoin);
    if (!targetName_.empty()) t.Need(targetName_, targetCoinMove);
}

eng::Vec2 SpawnCoinMove::Marker(int i) const {
    if (i < static_cast<int>(listTargetSpawnCoin.size()))
        if (eng::GameObject* m = listTargetSpawnCoin[i].get()) return m->position();
    return gameObject().position();
}

void SpawnCoinMove::SpawnCoinObj(int coinCounts) {
    // On a screen the area's middle is its first marker's height; in the world it is the world's middle.
    float y0 = markerNames_.empty() ? 0.0f : Marker(0).y;
    Spawn(coinCounts, &gameObject(), y0 - spreadY, y0 + spreadY);
}

void SpawnCoinMove::SpawnCoinObj(int coinCounts, eng::GameObject* parent) {
    float y0 = Marker(0).y;
    Spawn(coinCounts, parent ? parent : &gameObject(), y0 - spreadY, y0 + spreadY);
}

void SpawnCoinMove::Spawn(int coinCounts, eng::GameObject* parent, float yLow, float yHigh) {
    // Coins of an earlier batch that are still flying keep flying; they just leave the list.
    listCoinObj.clear();
    const eng::Template& prefab = coinPrefab ? *coinPrefab : scene().templates().Get("Coin");
    float x0 = Marker(0).x, x1 = Marker(1).x;
    for (int i = 0; i < coinCounts; ++i) {
        float x = scene().random().Range(std::min(x0, x1), std::max(x0, x1));
        float y = scene().random().Range(yLow, yHigh);
        eng::GameObject* coin = scene().Instantiate(prefab, parent, {x, y}, 0.0f);
        coin->SetLocalScale({1.0f, 1.0f});
        if (!coin->GetComponent<CoinMove>()) coin->AddComponent<CoinMove>();
        listCoinObj.push_back(coin->ref());
    }
}

eng::Routine SpawnCoinMove::CRWaitToCoinMove(float timeWait, int value) {
    if (timeWait > 0.0f) co_await eng::WaitSeconds(timeWait);
    else co_await eng::NextFrame();
    // The batch in the list now is the one this routine launches, whatever is spawned later.
    std::vector<eng::Ref<eng::GameObject>> batch = listCoinObj;
    for (auto& c : batch) {
        co_await eng::WaitSeconds(kLaunchInterval);
        eng::GameObject* coin = c.get();
        if (!coin) continue;
        eng::Vec2 target = targetCoinMove ? targetCoinMove->position() : gameObject().position();
        if (auto* mover = coin->GetComponent<CoinMove>()) mover->CoinMoveToTarget(target, value);
    }
}

}  // namespace game
