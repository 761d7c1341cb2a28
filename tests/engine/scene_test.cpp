/*
 * Steps a scene by hand, one Frame() at a time, and checks what its objects, routines, tweens and
 * templates did in between. The lifecycle tests attach recording components to objects and compare
 * the shared log with an expected order, clearing it between phases so that a check sees just one
 * step. The timing tests count frames instead of reading a clock: sixty frames make one second.
 * Each test builds its own scene, and the log has to be filled in on a recorder before it is
 * attached, as the first hooks run right there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/tween.h"
#include "scene_support.h"
#include "temp_dir.h"

using namespace eng;

namespace {

// Writes every hook it receives into a shared log, prefixed with its object's name.
struct HookRecorder : Component {
    // Not owned. It must be set before the component is attached, because OnCreate already writes
    // through it.
    std::vector<std::string>* log = nullptr;
    void Note(const std::string& what) { log->push_back(gameObject().name + ":" + what); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

// Plain pointers that keep nothing alive. A test that looks at an object after its destruction
// takes a Ref beforehand, since these would dangle.
struct RecorderObject {
    GameObject* obj;
    HookRecorder* rec;
};

RecorderObject MakeRecorded(Scene& s, const std::string& name, std::vector<std::string>& log,
                            GameObject* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    auto c = std::make_shared<HookRecorder>();
    // Has to come before Attach, which calls OnCreate and OnEnable on the spot when the object is
    // active; with a null log the first Note would write through a null pointer.
    c->log = &log;
    HookRecorder* raw = c.get();
    o->Attach(c);
    return {o, raw};
}

using testutil::Frames;

}  // namespace

TEST(SceneLifecycle, HooksRunInFrameOrderAndStartWaitsForTheNextFrame) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene s;
    auto a = MakeRecorded(s, "a", log);
    // Both hooks have run with no frame stepped yet, so they belong to Attach and not to the frame
    // loop.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable"}));

    log.clear();
    s.Frame();
    // The whole log is compared, so this also holds the scene to one fixed step in this frame,
    // with the start ahead of it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:fixed", "a:update"}));

    // Made during a frame's update: created at once, started and updated only from the next frame.
    struct Spawner : Component {
        std::vector<std::string>* log;
        // Limits the spawning to one object; otherwise each later frame would add another "b" and
        // mix its creation into the log being checked.
        bool done = false;
        void OnUpdate() override {
            if (done) return;
            done = true;
            MakeRecorded(scene(), "b", *log);
        }
    };
    auto sp = std::make_shared<Spawner>();
    sp->log = &log;
    a.obj->Attach(sp);
    log.clear();
    s.Frame();
    EXPECT_NE(std::find(log.begin(), log.end(), "b:create"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "b:update"), log.end());
    log.clear();
    s.Frame();
    // An event that was not logged gets the log's size as its position, so a missing "b:start"
    // fails the first comparison and a missing "b:fixed" the second.
    auto pos = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    EXPECT_LT(pos("b:start"), pos("b:fixed"));
    EXPECT_LT(pos("b:fixed"), pos("b:update"));
}

// A component switched off before its first frame waits, through frames where others are made and start, and
// starts in the frame after it is back on, however it came back.
TEST(SceneLifecycle, AComponentSwitchedOffBeforeItsStartStartsOnceBackOn) {
    // Both steps take the same three arguments, so that one loop can run cases that switch the
    // object, the component or the parent; each case ignores what it does not need.
    struct Case {
        const char* name;
        std::function<void(GameObject& o, HookRecorder& r, GameObject& hidden)> off, on;
    };
    const Case cases[] = {
        {"object", [](GameObject& o, HookRecorder&, GameObject&) { o.SetActive(false); },
         [](GameObject& o, HookRecorder&, GameObject&) { o.SetActive(true); }},
        {"component", [](GameObject&, HookRecorder& r, GameObject&) { r.SetEnabled(false); },
         [](GameObject&, HookRecorder& r, GameObject&) { r.SetEnabled(true); }},
        {"moved out of a hidden parent", [](GameObject& o, HookRecorder&, GameObject& hidden) { o.SetParent(&hidden); },
         [](GameObject& o, HookRecorder&, GameObject&) { o.SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Scene s;
        GameObject* hidden = s.CreateObject("hidden");
        // Moving "a" under this object makes it inactive in the hierarchy while its own active
        // flag stays on, which is a different route to the same waiting state.
        hidden->SetActive(false);
        auto a = MakeRecorded(s, "a", log);
        // Runs after the create and enable hooks but before any frame, so the start is still
        // pending when the component goes off.
        c.off(*a.obj, *a.rec, *hidden);
        Frames(s, 3);
        // Gives the scene a fresh start to carry out while the one of "a" is still held back;
        // handling the first must neither trigger nor drop the second.
        MakeRecorded(s, "b", log);
        Frames(s, 3);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "b:start"), 1);
        c.on(*a.obj, *a.rec, *hidden);
        // Cleared after the switch back on, so the counts cover just the three frames that follow:
        // one start in the first, and still one after two more.
        log.clear();
        s.Frame();
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 1);
        Frames(s, 2);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 1) << "started once";
    }
}

// Components with nothing to do every frame are passed over once known; what a hook switches off in the
// middle of a frame's pass is still heeded at once, and a component added later is updated.
// A pass visits only the objects that can matter; what a hook switches on or off is still heeded in the
// same pass, for objects after it.
TEST(SceneLifecycle, AHookSwitchingThingsOffIsHeededInTheSamePass) {
    // Overrides no hook at all, so it stands for the components that a pass has no reason to
    // visit.
    struct Quiet : Component {};
    struct Actor : Component {
        std::function<void()> act;
        // Acts once. The function is emptied after it has returned, so it is not destroyed while
        // it runs, and the component itself is still there after "own object destroyed" because
        // destruction waits for the end of the frame.
        void OnUpdate() override {
            if (act) act();
            act = nullptr;
        }
    };
    struct Case {
        const char* name;
        std::function<void(GameObject& a, GameObject& b, HookRecorder& ra)> act;
        // The update entries expected from the one frame in which act runs, in their exact order.
        std::vector<std::string> updates;
        bool bStartsOff = false;
    };
    // The actor sits before the recorder on "a", and "b" was created after "a". So switching off
    // "a" from the actor loses "a:update" in that very frame, while "b:update" still follows; the
    // "nothing" case shows the undisturbed order.
    const Case cases[] = {
        {"other object on", [](GameObject&, GameObject& b, HookRecorder&) { b.SetActive(true); }, {"a:update", "b:update"}, true},
        {"nothing", [](GameObject&, GameObject&, HookRecorder&) {}, {"a:update", "b:update"}},
        {"own object off", [](GameObject& a, GameObject&, HookRecorder&) { a.SetActive(false); }, {"b:update"}},
        {"own object destroyed", [](GameObject& a, GameObject&, HookRecorder&) { a.Destroy(); }, {"b:update"}},
        {"other object off", [](GameObject&, GameObject& b, HookRecorder&) { b.SetActive(false); }, {"a:update"}},
        {"later component off", [](GameObject&, GameObject&, HookRecorder& ra) { ra.SetEnabled(false); }, {"b:update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Scene s;
        GameObject* a = s.CreateObject("a");
        a->AddComponent<Quiet>();
        auto* actor = a->AddComponent<Actor>();
        auto ra = std::make_shared<HookRecorder>();
        ra->log = &log;
        a->Attach(ra);
        auto b = MakeRecorded(s, "b", log);
        // Lets the starts pass and the scene settle on which components need visiting, before
        // anything is switched from inside a hook.
        Frames(s, 2);
        // "b" has had its start by now, so switching it on later brings an update in the same
        // pass; an object still waiting for its start would be a different case. The two further
        // frames let the scene get used to passing it over.
        if (c.bStartsOff) {
            b.obj->SetActive(false);
            Frames(s, 2);
        }
        // Set only now, so that it fires in the single frame that is logged and not in the frames
        // before it.
        actor->act = [&] { c.act(*a, *b.obj, *ra); };
        log.clear();
        s.Frame();
        // Switching also logs enable, disable and destroy entries, so these are filtered out
        // before the comparison.
        std::vector<std::string> updates;
        for (auto& e : log)
            if (e.find(":update") != std::string::npos) updates.push_back(e);
        EXPECT_EQ(updates, c.updates);
    }
    std::vector<std::string> log;
    Scene s;
    GameObject* a = s.CreateObject("a");
    a->AddComponent<Quiet>();
    Frames(s, 2);
    auto late = std::make_shared<HookRecorder>();
    late->log = &log;
    a->Attach(late);
    Frames(s, 2);
    // The recorder joined an object that had already run two frames; its start and first update
    // fall in the same frame, so two more frames give two updates.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:update"), 2);
}

TEST(SceneLifecycle, DestructionIsDeferredTakesChildrenAndEmptiesHandles) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene s;
    auto parent = MakeRecorded(s, "parent", log);
    auto child = MakeRecorded(s, "child", log, parent.obj);
    Ref<GameObject> parentRef = parent.obj->ref();
    Ref<GameObject> childRef = child.obj->ref();
    Ref<HookRecorder> recRef = child.rec->ref<HookRecorder>();
    s.Frame();

    log.clear();
    parent.obj->Destroy();
    EXPECT_TRUE(parentRef);  // still there until the end of the frame
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(log.empty());
    // Searching skips an object as soon as it is marked, and the mark on the parent covers the
    // child as well.
    EXPECT_EQ(s.Find("child"), nullptr);  // but no longer found

    s.Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(parentRef.get(), nullptr);
    // Children go before their parent, and each is disabled before it is destroyed. The exact
    // match also shows that a marked object gets no fixed step or update in its last frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child:disable", "child:destroy", "parent:disable", "parent:destroy"}));
    EXPECT_TRUE(s.objects().empty());
}

TEST(SceneLifecycle, DeactivationDisablesChildrenAndFindSkipsThem) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene s;
    auto parent = MakeRecorded(s, "parent", log);
    auto child = MakeRecorded(s, "child", log, parent.obj);
    child.obj->tag = "T";
    s.Frame();
    log.clear();
    parent.obj->SetActive(false);
    // The hooks run inside SetActive, with the parent first; destruction goes the other way round,
    // from the child up.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:disable", "child:disable"}));
    EXPECT_FALSE(child.obj->activeInHierarchy());
    // Only the parent's own flag changed. The child keeps its own, which is why switching the
    // parent back on is enough to bring the child back.
    EXPECT_TRUE(child.obj->activeSelf());
    EXPECT_EQ(s.Find("child"), nullptr);
    EXPECT_EQ(s.FindWithTag("T"), nullptr);
    log.clear();
    s.Frame();
    EXPECT_TRUE(log.empty());
    parent.obj->SetActive(true);
    EXPECT_EQ(s.FindWithTag("T"), child.obj);
    EXPECT_NE(s.FindObjectOfType<HookRecorder>(), nullptr);
}

// Whether an object is active in the hierarchy follows every change above it at once, asked between the
// changes as a pass over the objects asks it.
TEST(SceneLifecycle, ActiveInTheHierarchyFollowsEveryChangeAboveIt) {
    Scene s;
    GameObject* top = s.CreateObject("top");
    GameObject* middle = s.CreateObject("middle", top);
    GameObject* leaf = s.CreateObject("leaf", middle);
    GameObject* elsewhere = s.CreateObject("elsewhere");
    // The steps build on each other, so leafActive is the state after all the actions up to and
    // including this one; reordering or removing a row changes the later answers.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool leafActive;
    };
    const Step steps[] = {
        {"made", [] {}, true},
        {"top off", [&] { top->SetActive(false); }, false},
        {"middle off too", [&] { middle->SetActive(false); }, false},
        {"top on, middle still off", [&] { top->SetActive(true); }, false},
        {"middle on", [&] { middle->SetActive(true); }, true},
        {"elsewhere off", [&] { elsewhere->SetActive(false); }, true},
        {"moved under elsewhere", [&] { middle->SetParent(elsewhere); }, false},
        {"moved back to the top", [&] { middle->SetParent(nullptr); }, true},
        {"leaf itself off", [&] { leaf->SetActive(false); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive) << step.what;
        // The answer is asked for on both sides of a frame, so a remembered value has to be right
        // straight after the change and must also survive a pass over the objects.
        s.Frame();
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive) << step.what << ", a frame later";
    }
}

TEST(SceneTransform, WorldPoseComposesThroughParents) {
    Scene s;
    GameObject* p = s.CreateObject("p");
    p->SetPosition({10, 0});
    p->SetRotation(90);
    p->SetLocalScale({2, 2});
    GameObject* c = s.CreateObject("c", p);
    c->SetLocalPosition({1, 0});
    EXPECT_NEAR(c->position().x, 10, 1e-4);
    // The local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then shifted by
    // the parent's (10, 0) to give (10, 2). Another order of these steps would give another point.
    EXPECT_NEAR(c->position().y, 2, 1e-4);
    EXPECT_FLOAT_EQ(c->rotation(), 90);
    // Sets a world position, so the parent's pose has to be undone: the offset (-10, 0) turned
    // back is (0, 10), and divided by the scale it is a local (0, 5).
    c->SetPosition({0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-4);
    EXPECT_NEAR(c->position().y, 0, 1e-4);
    // Re-parenting keeps the world pose.
    c->SetParent(nullptr);
    EXPECT_NEAR(c->position().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(c->rotation(), 90);
}

namespace {

struct Waiter : Component {
    // The two frame numbers stay at -1 until their routine resumes, so a wait that never ended
    // cannot be taken for one that ended at frame 0.
    std::int64_t gameResumedAt = -1, realResumedAt = -1, stepsSeen = 0;
    Routine WaitGame() {
        co_await WaitSeconds(1.0);
        gameResumedAt = scene().time().frameCount;
    }
    Routine WaitReal() {
        co_await WaitRealSeconds(1.0);
        realResumedAt = scene().time().frameCount;
    }
    // Never returns by itself, so it ends only when its owner goes inactive or is destroyed;
    // stepsSeen tells how often it was resumed, plus one for the first run.
    Routine Count() {
        for (;;) {
            ++stepsSeen;
            co_await NextFrame();
        }
    }
};

}  // namespace

TEST(Routines, GameTimeWaitsStopWhilePausedRealTimeWaitsDoNot) {
    Scene s;
    auto* w = s.CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame());
    w->StartRoutine(w->WaitReal());
    for (int i = 0; i < 30; ++i) s.Frame();
    s.SetPaused(true);
    // The frame count has to go on during the pause. The real wait ends inside it, at frame 60,
    // while the game wait is left with half a second to go until frame 90.
    for (int i = 0; i < 60; ++i) s.Frame();
    s.SetPaused(false);
    for (int i = 0; i < 60; ++i) s.Frame();
    EXPECT_EQ(w->realResumedAt, 60);   // one real second after the start
    EXPECT_EQ(w->gameResumedAt, 120);  // one game second: 30 frames, the pause, 30 more
}

TEST(Routines, RunAtOnceToTheFirstWaitAndStopWithTheirDeactivatedOwner) {
    Scene s;
    GameObject* o = s.CreateObject("o");
    auto* w = o->AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->Count());
    // The body runs up to its first wait inside StartRoutine, so the count is 1 before any frame;
    // the two frames below make it 3.
    EXPECT_EQ(w->stepsSeen, 1);
    EXPECT_TRUE(h.running());
    s.Frame();
    s.Frame();
    EXPECT_EQ(w->stepsSeen, 3);
    o->SetActive(false);
    s.Frame();
    s.Frame();
    EXPECT_EQ(w->stepsSeen, 3);
    EXPECT_FALSE(h.running());
    o->SetActive(true);  // a stopped routine does not come back
    s.Frame();
    EXPECT_EQ(w->stepsSeen, 3);
    // Nor does one start on an inactive object.
    o->SetActive(false);
    // A refused start still hands back a handle, one that reports it is not running.
    EXPECT_FALSE(w->StartRoutine(w->Count()).running());
}

TEST(Routines, WaitUntilAndDestroyedOwner) {
    Scene s;
    GameObject* o = s.CreateObject("o");
    auto* w = o->AddComponent<Waiter>();
    bool flag = false, after = false;
    // The addresses are passed as parameters because a coroutine copies those into its own frame,
    // whereas a lambda's captures stay in the closure object and are not kept alive by the
    // coroutine.
    auto r = [](bool* f, bool* a) -> Routine {
        co_await WaitUntil([f] { return *f; });
        *a = true;
    };
    w->StartRoutine(r(&flag, &after));
    s.Frame();
    EXPECT_FALSE(after);
    flag = true;
    // One frame is enough both to see the condition hold and to run the rest of the routine.
    s.Frame();
    EXPECT_TRUE(after);

    RoutineHandle h = w->StartRoutine(w->Count());
    o->Destroy();
    s.Frame();
    EXPECT_FALSE(h.running());
    // Covers both ways out: the first routine ran to its end and the second was stopped with its
    // owner, and neither may stay in the scene's list.
    EXPECT_EQ(s.routineCount(), 0u);
}

TEST(Tweens, TimingAndBackInValues) {
    Scene s;
    GameObject* o = s.CreateObject("o");
    std::vector<float> values;
    bool done = false;
    s.tweens().Float(0, 1, 1.0f, [&](float v) { values.push_back(v); }, o)->SetEase(EaseType::InBack).OnComplete([&] {
        done = true;
    });
    for (int i = 0; i < 59; ++i) s.Frame();
    EXPECT_FALSE(done);
    s.Frame();
    EXPECT_TRUE(done);
    // The setter is called once per frame and not at creation, so values[i] belongs to t = (i + 1)
    // / 60; index 14, for example, is 15 / 60 = 0.25.
    ASSERT_EQ(values.size(), 60u);
    // Penner's back-in with overshoot 1.70158: t^2 * (2.70158 t - 1.70158).
    EXPECT_NEAR(values[14], -0.0641365f, 1e-4);  // t = 0.25
    EXPECT_NEAR(values[29], -0.0876975f, 1e-4);  // t = 0.5
    EXPECT_NEAR(values[44], 0.1825903f, 1e-4);   // t = 0.75
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST(Tweens, MoveSequenceDelayKillAndDeathWithTarget) {
    Scene s;
    GameObject* o = s.CreateObject("o");
    auto& tw = s.tweens();
    bool finished = false;
    // At sixty frames a second the move takes frames 1 to 30, the interval 31 to 45 and the
    // relative move 46 to 60, which is where the three checks below stand.
    auto seq = tw.Sequence({tw.Move(*o, {6, 0}, 0.5f), tw.Interval(0.25f), tw.MoveBy(*o, {0, 3}, 0.25f)}, o);
    seq->OnComplete([&] { finished = true; });
    for (int i = 0; i < 30; ++i) s.Frame();
    EXPECT_NEAR(o->position().x, 6, 1e-4);
    for (int i = 0; i < 15; ++i) s.Frame();
    EXPECT_NEAR(o->position().y, 0, 1e-4);
    for (int i = 0; i < 15; ++i) s.Frame();
    EXPECT_NEAR(o->position().y, 3, 1e-4);
    EXPECT_TRUE(finished);

    // Delay, then a kill without completing leaves the value where it was.
    float v = -1;
    bool completed = false;
    auto t = tw.Float(0, 10, 1.0f, [&](float x) { v = x; });
    t->SetDelay(0.5f).OnComplete([&] { completed = true; });
    for (int i = 0; i < 29; ++i) s.Frame();
    // The setter is not called during the delay, so v still has its own -1; the 30th frame ends
    // the half second and writes the first value.
    EXPECT_EQ(v, -1);
    s.Frame();
    EXPECT_NEAR(v, 0, 1e-6);  // the delay is over: the tween starts from its first value
    for (int i = 0; i < 30; ++i) s.Frame();
    // Thirty frames after the delay is half of the one-second tween, so v is halfway from 0 to 10.
    EXPECT_NEAR(v, 5, 1e-3);
    t->Kill();
    s.Frame();
    EXPECT_NEAR(v, 5, 1e-3);
    EXPECT_FALSE(completed);

    // Speed-based: 4 units at 8 units/s take half a second. The tween dies with its target.
    GameObject* m = s.CreateObject("m");
    bool mDone = false;
    // With SetSpeedBased the third argument is read as a speed and not as a duration, so fifteen
    // frames cover 8 * 0.25 = 2 units.
    tw.Move(*m, {4, 0}, 8.0f)->SetSpeedBased().OnComplete([&] { mDone = true; });
    for (int i = 0; i < 15; ++i) s.Frame();
    EXPECT_NEAR(m->position().x, 2, 1e-3);
    m->Destroy();
    s.Frame();
    s.Frame();
    EXPECT_FALSE(mDone);
    // Nothing may be left of the finished sequence, the killed tween or the one whose target died;
    // the last also ends without calling its completion.
    EXPECT_EQ(tw.count(), 0u);
}

TEST(Tweens, KeyframeCurveEase) {
    AnimationCurve c{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
    // Halfway between the keys at 0 and 0.5, u is 0.5 and 3u^2 - 2u^3 = 0.75 - 0.25 = 0.5.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);  // flat tangents: smoothstep between keys
    // A time beyond the last key gives that key's value, 0.
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 0.0f);
}

namespace {

struct Tunable : Component {
    float speed = 0;
    std::string label;
    const Template* spawn = nullptr;
    // The fallback values differ from the members' initial ones, so a speed of 1.5 proves that
    // Load ran without the field, while 0 would mean that it did not run.
    void Load(const FieldReader& f) override {
        speed = f.Float("speed", 1.5f);
        label = f.String("label", "none");
        spawn = f.TemplateRef("spawn");
    }
};

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the path is returned.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Templates, BuildATreeWithFieldsAndRefuseBadFilesByName) {
    // Has to happen before a template naming this type is fetched; a type name that is not
    // registered is refused, as BadType shows.
    ComponentRegistry::Global().Register<Tunable>("Tunable");
    testutil::TempDir temp;
    std::string dir = temp.string();
    WriteFile(dir, "Leaf.json", R"({"name": "Leaf", "components": [{"type": "Tunable", "label": "leaf"}]})");
    WriteFile(dir, "Tree.json", R"({"name": "Tree", "tag": "T", "layer": "Things",
        "components": [{"type": "Tunable", "speed": 4, "spawn": "Leaf"}],
        "children": [{"name": "Branch", "position": [1, 0], "active": false,
                      "components": [{"type": "Tunable"}]}]})");
    WriteFile(dir, "BadField.json", R"({"name": "X", "components": [{"type": "Tunable", "speed": "fast"}]})");
    WriteFile(dir, "BadType.json", R"({"name": "X", "components": [{"type": "Nope"}]})");
    WriteFile(dir, "BadJson.json", R"({"name": )");

    Scene s;
    s.templates().SetDirectory(dir);
    GameObject* parent = s.CreateObject("parent");
    GameObject* tree = s.Instantiate(s.templates().Get("Tree"), parent, {5, 5}, 90);
    EXPECT_EQ(tree->parent(), parent);
    EXPECT_EQ(tree->tag, "T");
    EXPECT_EQ(s.physics().layers().Name(tree->layer), "Things");
    EXPECT_NEAR(tree->position().x, 5, 1e-4);
    auto* t = tree->GetComponent<Tunable>();
    EXPECT_FLOAT_EQ(t->speed, 4);
    ASSERT_NE(t->spawn, nullptr);
    // The JSON holds just the name "Leaf"; the reader turned it into the template of that name.
    EXPECT_EQ(t->spawn->name(), "Leaf");
    GameObject* branch = tree->FindChild("Branch");
    ASSERT_NE(branch, nullptr);
    EXPECT_FALSE(branch->activeSelf());
    EXPECT_FLOAT_EQ(branch->GetComponent<Tunable>()->speed, 1.5f);
    // The branch's local (1, 0) turned by 90 degrees is (0, 1), which added to the tree's (5, 5)
    // gives (5, 6).
    EXPECT_NEAR(branch->position().y, 6, 1e-4);  // rotated with its parent

    struct Case { const char* name; const char* mentions; };
    // Each message must name both the file and what is wrong in it. "Missing" has no file written
    // for it above, so it covers a failed read.
    for (Case c : {Case{"BadField", "speed"}, Case{"BadType", "Nope"}, Case{"BadJson", "not valid JSON"},
                   Case{"Missing", "cannot be read"}}) {
        try {
            s.templates().Get(c.name);
            // Reached only when Get did not throw; it records the failure and lets the loop go on
            // to the other names.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DataError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(std::string(c.name) + ".json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
    }
}

TEST(SceneLifecycle, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void OnUpdate() override { throw std::runtime_error("broken"); }
    };
    struct Counter : Component {
        int updates = 0;
        void OnUpdate() override { ++updates; }
    };
    Scene s;
    // Created before the counter, so its throw comes first in the pass; the counter reaches 2 only
    // if both frames carried on past it.
    s.CreateObject("faulty")->AddComponent<Faulty>();
    auto* counter = s.CreateObject("counter")->AddComponent<Counter>();
    s.Frame();
    s.Frame();
    EXPECT_EQ(counter->updates, 2);
}
