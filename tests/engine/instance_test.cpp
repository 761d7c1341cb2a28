/*
 * Checks two kinds of per-scene static state: a slot that the first live component of a type wins,
 * and a value that resets with each scene. Keeper claims its slot in OnCreate, so adding the
 * component is what registers it, and the tests then read the slot through Scene::Current. They
 * cover handing over during destruction, two scenes alive at once and access with no scene at all.
 * The last test covers the short type names.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/instance.h"
#include "engine/scene/scene.h"

using namespace eng;

namespace game_like {
struct Keeper : Component {
    static inline SceneInstance<Keeper> Instance;
    bool won = false;
    // Keeps what Register answered, so a test can tell the holder from a latecomer without asking
    // the slot.
    void OnCreate() override { won = Instance.Register(*this); }
};
template <class T>
struct Box {};
enum class Phase { None, Down, Up };
struct Switch {
    static inline SceneValue<Phase, Switch> phase;
    static inline SceneValue<Phase, Keeper> other;  // same type, another owner: its own value
};
}  // namespace game_like

namespace {
using game_like::Switch;
using game_like::Keeper;
using game_like::Phase;

TEST(SceneInstance, FirstLiveOneWinsAndAnotherTakesOverOnlyOnceItIsGoing) {
    Scene s;
    EXPECT_FALSE(Keeper::Instance);
    Keeper* a = s.CreateObject("a")->AddComponent<Keeper>();
    Keeper* b = s.CreateObject("b")->AddComponent<Keeper>();
    EXPECT_TRUE(a->won);
    EXPECT_FALSE(b->won);
    EXPECT_EQ(Keeper::Instance.get(), a);
    Ref<Keeper> held = Keeper::Instance;
    EXPECT_EQ(held.get(), a);

    // A level being replaced: the old one is on its way out, the new one registers in the same frame.
    a->gameObject().Destroy();
    // The slot reads empty as soon as its holder is marked for destruction, before a frame has
    // run, which lets c win in the same frame.
    EXPECT_EQ(Keeper::Instance.get(), nullptr);
    Keeper* c = s.CreateObject("c")->AddComponent<Keeper>();
    EXPECT_TRUE(c->won);
    s.Frame();
    EXPECT_EQ(Keeper::Instance.get(), c);
    // The Ref was bound to a, so it goes empty with a and does not move on to c.
    EXPECT_FALSE(held);
}

TEST(SceneInstance, EmptyOnceItsSceneIsGoneAndEachSceneAnswersForItsOwn) {
    {
        Scene s;
        s.CreateObject("a")->AddComponent<Keeper>();
        EXPECT_TRUE(Keeper::Instance);
    }
    EXPECT_EQ(Scene::Current(), nullptr);
    EXPECT_FALSE(Keeper::Instance);

    // Two scenes alive: the newest is current, and each one's frame reads its own.
    Scene first;
    Keeper* k1 = first.CreateObject("k1")->AddComponent<Keeper>();
    std::optional<Scene> second;
    second.emplace();
    EXPECT_EQ(Keeper::Instance.get(), nullptr);
    Keeper* k2 = second->CreateObject("k2")->AddComponent<Keeper>();
    EXPECT_TRUE(k2->won);  // the other scene's holder does not block it
    struct Reader : Component {
        Keeper* seen = nullptr;
        void OnUpdate() override { seen = Keeper::Instance.get(); }
    };
    Reader* r1 = first.CreateObject("r")->AddComponent<Reader>();
    // second is still the current scene out here, so r1 can see k1 only if first's frame answers
    // for first while its hooks run.
    first.Frame();
    first.Frame();
    EXPECT_EQ(r1->seen, k1);
    EXPECT_EQ(Keeper::Instance.get(), k2);
    second.reset();
    EXPECT_EQ(Scene::Current(), &first);
    EXPECT_EQ(Keeper::Instance.get(), k1);
}

TEST(SceneInstance, ASceneValueStartsOverWithEachScene) {
    EXPECT_EQ(Switch::phase.get(), Phase::None);
    Switch::phase = Phase::Up;  // no scene: goes nowhere
    EXPECT_EQ(Switch::phase.get(), Phase::None);
    {
        Scene s;
        Switch::phase = Phase::Down;
        EXPECT_EQ(Switch::phase, Phase::Down);
        EXPECT_EQ(Switch::other.get(), Phase::None);
    }
    Scene next;
    EXPECT_EQ(Switch::phase.get(), Phase::None);
}

TEST(SceneInstance, ShortTypeNames) {
    EXPECT_EQ(ShortTypeName(typeid(Keeper)), "Keeper");
    // Only the outer qualifier is dropped; the template argument keeps its namespace.
    EXPECT_EQ(ShortTypeName(typeid(game_like::Box<game_like::Keeper>)), "Box<game_like::Keeper>");
    EXPECT_EQ(ShortTypeName(typeid(int)), "int");
}

}  // namespace
