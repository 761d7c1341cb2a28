/*
 * Checks the life of a MonoSingleton through a small component, AdHub, that counts its own set-up.
 * The first one created becomes the instance, a later one loses its whole object, and reading
 * Instance with none present creates one, provided a live scene exists. Existing only looks and
 * creates nothing.
 */
#include <gtest/gtest.h>

#include "engine/scene/instance.h"
#include "engine/scene/scene.h"
#include "game/core/MonoSingleton.h"

namespace {

struct AdHub : game::MonoSingleton<AdHub> {
    int created = 0;
    // The base step must run first, because it decides whether this object is the instance; a
    // loser returns before doing its own set-up.
    void OnCreate() override {
        MonoSingleton::OnCreate();
        if (!IsInstance()) return;
        ++created;
    }
};

TEST(MonoSingleton, FirstWinsAndASecondOneTakesItsWholeObjectAway) {
    eng::Scene scene;
    eng::GameObject* first = scene.CreateObject("Ads");
    AdHub* a = first->AddComponent<AdHub>();
    eng::GameObject* second = scene.CreateObject("MoreAds");
    eng::GameObject* child = scene.CreateObject("Child", second);
    AdHub* b = second->AddComponent<AdHub>();

    EXPECT_EQ(AdHub::Instance(), a);
    EXPECT_EQ(a->created, 1);
    EXPECT_EQ(b->created, 0);  // the loser stops after the base step
    eng::Ref<eng::GameObject> secondRef = second->ref(), childRef = child->ref();
    // The losing object and its child are removed during the frame, not inside AddComponent.
    scene.Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(first->ref());
    EXPECT_EQ(AdHub::Instance(), a);
    EXPECT_EQ(scene.FindObjectsOfType<AdHub>().size(), 1u);
}

TEST(MonoSingleton, ReadingWithNoneMakesOneObjectNamedAfterTheType) {
    eng::Scene scene;
    EXPECT_EQ(AdHub::Existing(), nullptr);
    AdHub* made = AdHub::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "AdHub");
    EXPECT_EQ(made->created, 1);
    EXPECT_EQ(AdHub::Instance(), made);  // found again, not made twice
    EXPECT_EQ(scene.FindObjectsOfType<AdHub>().size(), 1u);

    // Once its object is destroyed the next read makes a fresh one.
    made->gameObject().Destroy();
    scene.Frame();
    AdHub* again = AdHub::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made);
    EXPECT_EQ(scene.FindObjectsOfType<AdHub>().size(), 1u);
}

TEST(MonoSingleton, GoneWithItsSceneAndNeverMadeDuringTeardown) {
    struct ReadsOnDestroy : eng::Component {
        AdHub** seen;
        void OnDestroy() override { *seen = AdHub::Instance(); }
    };
    // A made-up non-null address that is never dereferenced: finding null later proves that
    // OnDestroy ran and that Instance returned null during teardown.
    AdHub* seenInTeardown = reinterpret_cast<AdHub*>(1);
    {
        eng::Scene scene;
        ASSERT_NE(AdHub::Instance(), nullptr);
        scene.CreateObject("Late")->AddComponent<ReadsOnDestroy>()->seen = &seenInTeardown;
    }
    EXPECT_EQ(seenInTeardown, nullptr);
    EXPECT_EQ(eng::Scene::Current(), nullptr);
    EXPECT_EQ(AdHub::Instance(), nullptr);  // no scene, nothing to make it in

    eng::Scene next;
    EXPECT_EQ(AdHub::Existing(), nullptr);
    AdHub* fresh = AdHub::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->created, 1);
}

}  // namespace
