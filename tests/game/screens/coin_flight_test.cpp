// Coin rewards fly to the counter and are paid one coin at a time as they arrive.
#include <gtest/gtest.h>

#include "../level_fixture.h"
#include "game/screens/SpawnCoinMove.h"

namespace {

using testing_game::LevelFixture;

struct Coins : LevelFixture {
    game::SpawnCoinMove* spawner = nullptr;
    eng::GameObject* counter = nullptr;
    Coins() {
        eng::GameObject* popup = scene.CreateObject("Popup");
        spawner = popup->AddComponent<game::SpawnCoinMove>();
        for (float x : {-4.0f, 4.0f}) {
            eng::GameObject* m = scene.CreateObject("Marker", popup);
            m->SetPosition({x, 3.0f});
            spawner->listTargetSpawnCoin.push_back(m->ref());
        }
        counter = scene.CreateObject("Counter");
        counter->SetPosition({6.0f, 14.0f});
        spawner->targetCoinMove = counter->ref();
        Step();
    }
    int balance() { return record().coinCounts; }
    void Launch(float wait, int value) { spawner->gameObject().StartRoutine(spawner->CRWaitToCoinMove(wait, value)); }
};

TEST(CoinFlight, BatchScattersInTheAreaAndPaysEachCoinOnlyOnArrival) {
    Coins c;
    c.spawner->SpawnCoinObj(15);
    ASSERT_EQ(c.spawner->coins().size(), 15u);
    for (auto& coin : c.spawner->coins()) {
        eng::Vec2 p = coin->position();
        EXPECT_TRUE(p.x >= -4.0f && p.x <= 4.0f && p.y >= -1.0f && p.y <= 1.0f) << p.x << "," << p.y;
    }
    c.Launch(0.0f, 2);
    // One frame's wait, 0.05 s to the first launch, 1 s of flight: nothing is paid before then.
    c.Step(60);
    EXPECT_EQ(c.balance(), 0);
    eng::GameObject* first = c.spawner->coins().front().get();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(eng::Vec2::Distance(first->position(), c.counter->position()), 0.01f);
    int frames = c.StepUntil([&] { return c.balance() > 0; }, 10);
    EXPECT_GT(frames, 0) << "the first coin lands about 1.05 s after the launch";
    EXPECT_EQ(c.balance(), 2);
    EXPECT_TRUE(game::AudioManager::Instance->Slot(7)->isPlaying());
    // The balance climbs in steps of the coin's value and reaches +30 about 1.75 s after the launch.
    int last = c.balance();
    for (int i = 0; i < 45 && c.balance() < 30; ++i) {
        c.Step();
        EXPECT_EQ((c.balance() - last) % 2, 0);
        last = c.balance();
    }
    EXPECT_EQ(c.balance(), 30);
    c.Step();
    for (auto& coin : c.spawner->coins()) EXPECT_FALSE(coin) << "a landed coin is destroyed";
}

TEST(CoinFlight, LaunchTakesTheBatchListedWhenItsWaitEndsAndACoinLostOnTheWayPaysNothing) {
    Coins c;
    c.spawner->SpawnCoinObj(4);
    auto firstBatch = c.spawner->coins();
    c.Launch(0.2f, 5);
    c.Step(2);
    eng::GameObject* parent = c.scene.CreateObject("Other");
    c.spawner->SpawnCoinObj(3, parent);  // before the routine's wait ends
    auto secondBatch = c.spawner->coins();
    ASSERT_EQ(secondBatch.size(), 3u);
    for (auto& coin : secondBatch) {
        EXPECT_EQ(coin->parent(), parent);
        EXPECT_TRUE(coin->position().y >= 2.0f && coin->position().y <= 4.0f);
    }
    c.Step(30);  // the first coin of the second batch is on its way
    secondBatch[0]->Destroy();
    c.Step(120);
    EXPECT_EQ(c.balance(), 10);
    for (auto& coin : firstBatch) EXPECT_TRUE(coin) << "a coin of the earlier batch was launched";
    c.spawner->SpawnCoinObj(0);
    c.Launch(0.0f, 1);
    c.Step(10);
    EXPECT_EQ(c.balance(), 10);
}

}  // namespace
