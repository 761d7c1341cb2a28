/*
 * Runs small scenes frame by frame and checks that they stay sound when hooks, contact notices and
 * callbacks change them in mid-walk, and that timed things end on the exact frame. The destruction
 * cases hold a Ref to objects that may die, because it reads false once its object is gone, where
 * a raw pointer would dangle. The timing cases count calls of Scene::Frame, each worth a sixtieth
 * of a second. The JSON case at the end needs no scene and compares two ways of measuring depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/sound/audio.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/tween.h"

// Hooks that reshape the scene while it is being changed, and timers that must end on their frame.
// The test command also runs these under AddressSanitizer, which catches the dangling pointers they guard against.

using namespace eng;
using nlohmann::json;

namespace {

// Lets a test put a lambda into any of the life-cycle calls without writing a new component type.
// Each callback gets the Hook itself, from which it reaches its object and scene; an empty one is
// skipped.
struct Hook : Component {
    std::function<void(Hook&)> onDestroy, onUpdate, onEnable, onCreate, onStart, onDisable;
    int disables = 0, enables = 0;
    void OnDestroy() override { if (onDestroy) onDestroy(*this); }
    void OnUpdate() override { if (onUpdate) onUpdate(*this); }
    void OnEnable() override { ++enables; if (onEnable) onEnable(*this); }
    void OnDisable() override { ++disables; if (onDisable) onDisable(*this); }
    void OnCreate() override { if (onCreate) onCreate(*this); }
    void OnStart() override { if (onStart) onStart(*this); }
};

// Global because the template builds the Probe itself, and the value must be the one seen during
// OnCreate, not a position read later.
Vec2 gSeen;
struct Probe : Component {
    void OnCreate() override { gSeen = gameObject().position(); }
};

}  // namespace

// The child dies because its parent does, and its hook then adds a sibling under that same dying
// parent. The newcomer was not there when the destruction began, yet must not outlive it, or its
// parent pointer would dangle.
TEST(Destruction, ObjectMadeUnderADyingParentGoesWithIt) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    GameObject* c = s.CreateObject("c", p);
    Ref<GameObject> spawned;
    bool made = false;
    c->AddComponent<Hook>()->onDestroy = [&](Hook& h) {
        spawned = h.scene().CreateObject("debris", h.gameObject().parent())->ref();
        made = true;
    };
    p->Destroy();
    s.Frame();
    // Without this the next check would pass even if the hook had never run, since an unset Ref
    // also reads false.
    ASSERT_TRUE(made);
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(s.objects().empty());
    s.Frame();
    for (auto& o : s.objects()) (void)o->position();  // walks parents (ASan)
}

// Here the dying object is itself the parent of the new one, so its list of children grows while
// its own hook is running.
TEST(Destruction, ObjectMadeUnderItselfInOnDestroyGoesWithIt) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    Ref<GameObject> spawned;
    bool made = false;
    p->AddComponent<Hook>()->onDestroy = [&](Hook& h) {
        spawned = h.scene().CreateObject("fx", &h.gameObject())->ref();
        made = true;
    };
    p->Destroy();
    s.Frame();
    ASSERT_TRUE(made);
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(s.objects().empty());
    s.Frame();
    for (auto& o : s.objects()) (void)o->activeInHierarchy();
}

TEST(Destruction, ComponentsAddedInOnDestroyAreSafe) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    Ref<GameObject> ref = p->ref();
    p->AddComponent<Hook>()->onDestroy = [](Hook& h) {
        // Adding several components makes the object's component list grow, and probably move in
        // memory, while the teardown is still calling hooks from it.
        for (int i = 0; i < 8; ++i) h.gameObject().AddComponent<Hook>();
    };
    p->Destroy();
    s.Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(s.objects().empty());
}

TEST(Destruction, DeactivatingInOnDestroyDisablesOnce) {
    // A local class cannot use its function's automatic variables, hence the static. It is set
    // back to 0 so that running the test again in the same process starts afresh.
    static int disables;
    disables = 0;
    struct D : Component { void OnDisable() override { ++disables; } };
    Scene s;
    GameObject* o = s.CreateObject("o");
    o->AddComponent<D>();
    // Both the SetActive(false) and the destruction would disable D, and the two together must
    // come to one OnDisable.
    o->AddComponent<Hook>()->onDestroy = [](Hook& h) { h.gameObject().SetActive(false); };
    o->Destroy();
    s.Frame();
    EXPECT_EQ(disables, 1);
}

TEST(Destruction, ReparentingUnderADyingObjectLeavesNoDanglingParent) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    GameObject* keep = s.CreateObject("keep");
    p->AddComponent<Hook>()->onDestroy = [&](Hook&) { keep->SetParent(p); };
    p->Destroy();
    s.Frame();
    bool alive = false;
    // keep may already be freed, so its address is only compared with those of living objects; it
    // is dereferenced only after a match.
    for (auto& o : s.objects()) alive |= o.get() == keep;
    if (alive) (void)keep->position();
    // Two outcomes are accepted: keep went with p, or it lives on without a parent.
    EXPECT_FALSE(alive && keep->parent() != nullptr);
}

// Both objects carry a Killer, so one contact makes each destroy itself and then try to move under
// the other, which is dying too. Neither may survive.
TEST(Destruction, AContactNoticeMayDestroyAndReparentItsOwnObject) {
    struct Killer : Component {
        int n = 0;
        void OnContact(const Collision& c) override {
            ++n;
            gameObject().Destroy();
            if (c.other) gameObject().SetParent(c.other, true);
        }
    };
    Scene s;
    auto ground = s.CreateObject("g");
    ground->AddComponent<BoxCollider>()->size = {10, 1};
    auto ball = s.CreateObject("b");
    ball->SetPosition({0, 1});
    ball->AddComponent<RigidBody>();
    ball->AddComponent<CircleCollider>()->radius = 0.25f;
    auto* k = ball->AddComponent<Killer>();
    auto* k2 = ground->AddComponent<Killer>();
    // Two seconds of frames give the ball time to fall onto the ground and both objects time to be
    // removed.
    for (int i = 0; i < 120; ++i) s.Frame();
    (void)k; (void)k2;
    EXPECT_EQ(s.objects().size(), 0u);
}

TEST(Destruction, TeardownWithLiveRoutinesTweensAndBodies) {
    auto s = std::make_unique<Scene>();
    GameObject* o = s->CreateObject("o");
    o->AddComponent<RigidBody>();
    o->AddComponent<CircleCollider>();
    // Never ends by itself, so it is still waiting when the scene goes. The counter comes as a
    // parameter because parameters are copied into the coroutine's frame, while a capture would be
    // read through the lambda object.
    auto r = [](int* n) -> Routine { for (;;) { ++*n; co_await NextFrame(); } };
    int n = 0;
    o->StartRoutine(r(&n));
    s->tweens().Move(*o, {5, 5}, 3.0f);
    auto* h = o->AddComponent<Hook>();
    Scene* sp = s.get();
    Ref<GameObject> late;
    bool made = false;
    // Runs while the scene is being torn down and makes a new object with a body, then starts an
    // empty routine on the dying component. The teardown must take in these late arrivals as well.
    h->onDestroy = [sp, &late, &made](Hook& hk) {
        GameObject* x = sp->CreateObject("late");
        x->AddComponent<RigidBody>();
        x->AddComponent<CircleCollider>();
        late = x->ref();
        made = true;
        hk.StartRoutine(Routine());
    };
    s->Frame();
    EXPECT_GT(n, 0);
    // Taken while the object lives and read after the scene is gone, so a Ref has to outlast the
    // scene it came from.
    Ref<GameObject> ref = o->ref();
    s.reset();
    // Whatever the teardown's own hooks made went with the scene.
    EXPECT_FALSE(ref);
    ASSERT_TRUE(made);
    EXPECT_FALSE(late);
}

TEST(Templates, OnCreateSeesTheTemplatePosition) {
    // The template names its components by type string, so the type must be registered before the
    // template is used.
    ComponentRegistry::Global().Register<Probe>("PositionProbe");
    json j = {{"name", "x"}, {"position", {3, 4}}, {"components", {{{"type", "PositionProbe"}}}}};
    Scene s;
    GameObject* o = s.Instantiate(Template::FromJson(j, "t"));
    EXPECT_NEAR(o->position().x, 3, 1e-5);
    EXPECT_NEAR(gSeen.x, 3, 1e-5) << "OnCreate saw the object at the origin";
}

// The numbers noted on the lines below are chosen so that a sum of versions along the parent chain
// is 2 both before and after the move. A body sync that compared only such sums would see no
// change.
TEST(PhysicsSync, ReparentingMovesTheBody) {
    Scene s;
    s.physics().SetGravity({0, 0});
    GameObject* a = s.CreateObject("a");
    a->SetPosition({10, 0});                          // a: version 1
    GameObject* b = s.CreateObject("b");              // b: version 0, at origin
    GameObject* c = s.CreateObject("c", a);           // c: version 1 (SetParent)
    c->AddComponent<RigidBody>();
    c->AddComponent<CircleCollider>();
    // Lets the body settle at x 10 first; otherwise there would be no old place for it to pull the
    // object back to.
    s.Frame();
    ASSERT_NEAR(c->position().x, 10, 1e-4);
    // With false the local position is kept: c sits at 0 within its parent, so its world x goes
    // from 10 under a to 0 under b.
    c->SetParent(b, false);                           // c: version 2, b: 0 -> sum unchanged (2)
    EXPECT_NEAR(c->position().x, 0, 1e-4);
    s.Frame();
    EXPECT_NEAR(c->position().x, 0, 1e-4) << "body stayed at the old place and pulled the object back";
    // The ray covers x from -2 to 2 and asks the physics world itself, so it hits only if the body
    // moved too and not just the object.
    auto hit = s.physics().Raycast({-2, 0}, {1, 0}, 4, ~0u);
    EXPECT_TRUE(hit.has_value());
}

// The child has its own body and also follows its parent. If the parent's movement were added to
// the body's own fall, the child would drop about twice as far.
TEST(PhysicsSync, NestedDynamicBodiesFallTogether) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    p->SetPosition({0, 10});
    p->AddComponent<RigidBody>();
    p->AddComponent<CircleCollider>();
    GameObject* c = s.CreateObject("c", p);
    c->SetLocalPosition({3, 0});
    auto* rb = c->AddComponent<RigidBody>();
    c->AddComponent<CircleCollider>();
    for (int i = 0; i < 30; ++i) s.Frame();
    (void)rb;
    float py = p->position().y, cy = c->position().y;
    EXPECT_NEAR(py, cy, 1e-3) << "both fall the same under gravity";
}

TEST(TweenEdges, KillWithCompleteInsideAStepCompletesOnce) {
    Scene s;
    int completes = 0;
    TweenRef t;
    // One frame long, so the step in which the callback kills the tween with completion is also
    // the step in which it would complete by itself.
    t = s.tweens().Float(0, 1, 1.0f / 60.0f, [](float) {});
    t->OnStep([&] { t->Kill(true); }).OnComplete([&] { ++completes; });
    s.Frame();
    EXPECT_EQ(completes, 1);
    t.reset();
}

// If the update walked by index, the trigger would stand at 4 and the last tween at 5. Taking out
// the four intervals moves the last one to 1, and a walk going on at 5 would miss it for this
// frame.
TEST(TweenEdges, ASequenceMadeInACallbackSkipsNoRunningTween) {
    Scene s;
    auto& tw = s.tweens();
    std::vector<TweenRef> parts;
    for (int i = 0; i < 4; ++i) parts.push_back(tw.Interval(5.0f));
    int stepsOfLast = 0;
    auto trigger = tw.Float(0, 1, 0.0f, [&](float) {});
    trigger->OnComplete([&] { tw.Sequence(parts); });
    auto last = tw.Float(0, 1, 10.0f, [&](float) { ++stepsOfLast; });
    // running_: 4 intervals, trigger, last; trigger's callback removes the 4 intervals mid-Update.
    s.Frame();
    EXPECT_EQ(stepsOfLast, 1) << "a running tween was skipped for a frame";
}

// and less than a routine waiting the same time.
TEST(Timers, ATweenStartedInAnUpdateLastsAsLongAsARoutineWait) {
    struct Starter : Component {
        int frameStarted = -1, tweenDone = -1, routineDone = -1;
        Routine Wait() { co_await WaitSeconds(1.0); routineDone = static_cast<int>(scene().time().frameCount); }
        void OnUpdate() override {
            // Starts the tween and the routine once, in the same update, so both counts begin at
            // the same frame.
            if (frameStarted >= 0) return;
            frameStarted = static_cast<int>(scene().time().frameCount);
            scene().tweens().Float(0, 1, 1.0f, [](float) {})->OnComplete(
                [this] { tweenDone = static_cast<int>(scene().time().frameCount); });
            StartRoutine(Wait());
        }
    };
    Scene s;
    auto* st = s.CreateObject("o")->AddComponent<Starter>();
    for (int i = 0; i < 80; ++i) s.Frame();
    EXPECT_EQ(st->routineDone - st->frameStarted, 60);
    EXPECT_EQ(st->tweenDone - st->frameStarted, 60);
}

TEST(Timers, WaitsOfFloatSecondsEndOnTheirFrame) {
    struct W : Component {
        int done = -1;
        Routine R(double s) { co_await WaitSeconds(s); done = static_cast<int>(scene().time().frameCount); }
    };
    std::vector<float> late;
    for (int k = 1; k <= 100; ++k) {
        // A float such as 0.1f is slightly more than 0.1, so 6 frames fall short of it by a hair.
        // A strict comparison would then wait for a seventh frame, while lround gives the 6
        // expected here.
        float secs = static_cast<float>(k / 10.0);
        Scene s;
        auto* w = s.CreateObject("o")->AddComponent<W>();
        w->StartRoutine(w->R(secs));
        int expect = static_cast<int>(std::lround(secs * 60));
        // Up to three frames more than expected are run, so a late wait shows its frame; one that
        // never ends keeps -1. Anything but the exact frame is collected, early ends included.
        for (int i = 0; i < expect + 3 && w->done < 0; ++i) s.Frame();
        if (w->done != expect) late.push_back(secs);
    }
    std::string list;
    for (float f : late) list += std::to_string(f) + " ";
    EXPECT_TRUE(late.empty()) << list;
}

TEST(Timers, AClipEndsOnTheFrameItsLengthIsReached) {
    Scene s;
    SoundClip c;
    c.name = "c";
    c.duration = 0.3f;
    s.sounds().Add(c);
    auto* a = s.CreateObject("o")->AddComponent<AudioSource>();
    a->clip = "c";
    a->Play();
    int frames = 0;
    while (a->isPlaying() && frames < 100) { s.Frame(); ++frames; }
    // 0.3 seconds at 60 frames a second is 18 frames; the float 0.3f lies just above 0.3 and must
    // not cost a nineteenth.
    EXPECT_EQ(frames, 18);
}

TEST(Timers, ParticlesEndOnTheirFrame) {
    for (float life : {0.3f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        Scene s;
        auto* p = s.CreateObject("o")->AddComponent<ParticleEffect>();
        p->lifetime = life;
        p->count = 1;
        p->Play();
        int frames = 0;
        // The longest life here takes 120 frames, so the cap of 300 only stops an effect that
        // never ends.
        while (p->isPlaying() && frames < 300) { s.Frame(); ++frames; }
        EXPECT_EQ(frames, static_cast<int>(std::lround(life * 60))) << life;
    }
}


// The depth limit of the game's JSON reader, against the parser's own count of depth (its callback), for
// shapes at and around the limit: the reader takes the quick path unless the text may go too deep.
TEST(JsonDepth, TheLimitMatchesTheParsersOwnCount) {
    // nested(2, "1") gives [[1]].
    auto nested = [](int n, const std::string& inner) { return std::string(n, '[') + inner + std::string(n, ']'); };
    auto objects = [](int n, const std::string& inner) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "{\"k\":";
        return s + inner + std::string(n, '}');
    };
    // The parser counts the outermost value as depth 0. In 33 empty arrays the innermost is at
    // depth 32 and passes, but a 1 inside it is at 33 and does not; likewise an empty object
    // inside 32 objects passes and {"a":1} there fails. Brackets inside strings, also after
    // escaped quotes, must not count.
    const std::vector<std::string> texts = {
        nested(32, "1"), nested(33, "1"), nested(33, ""), nested(34, ""), objects(32, "true"), objects(33, "true"),
        objects(32, "{}"), objects(32, "[]"), objects(32, "{\"a\":1}"),
        "[\"" + std::string(40, '[') + "\"]", "{\"x\\\"[[[[\":" + nested(31, "\"]]]\\\\\"") + "}",
        nested(33, "1") + "junk", nested(40, "1") + "]", "[1, 2,", "  " + nested(32, " null ") + "\n",
    };
    for (const std::string& text : texts) {
        bool tooDeep = false;
        bool valid = true;
        try {
            // Returning false only drops the value and the parse goes on to the end of the text,
            // so a syntax error after the too deep place is still found. tooDeep stays set once it
            // is true.
            json::parse(text, [&](int depth, json::parse_event_t, json&) { return !(tooDeep = tooDeep || depth > kMaxJsonDepth); });
        } catch (const json::exception&) {
            valid = false;
        }
        std::string error;
        try {
            const json read = ParseJsonText(text, "t.json");
            if (valid && !tooDeep) EXPECT_EQ(read, json::parse(text)) << text;
        } catch (const DataError& e) {
            error = e.what();
        }
        // Validity is judged first: a text both too deep and broken, like the 33 arrays followed
        // by junk, must be reported as not valid JSON.
        if (!valid) EXPECT_NE(error.find("not valid JSON"), std::string::npos) << text << ": " << error;
        else if (tooDeep) EXPECT_NE(error.find("nested more than 32 deep"), std::string::npos) << text << ": " << error;
        else EXPECT_EQ(error, "") << text;
    }
}
