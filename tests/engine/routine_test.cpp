/*
 * Checks how routines end and who learns of it, by driving a Scene frame by frame. StepCounter
 * supplies child routines that count their steps; Parent starts one of them, awaits its handle and
 * stores how the wait ended. The tests start routines, stop, destroy or deactivate something
 * between frames, and then read the counters, the handles and the scene's routine count. Starting
 * a routine runs it at once up to its first wait, so the counts include one step made before any
 * frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

using namespace eng;

namespace {

std::int64_t FrameNumber(Scene& s) { return s.time().frameCount; }

// Counts its steps; one routine per instance is enough for these tests.
struct StepCounter : Component {
    int steps = 0;
    std::int64_t endedAt = -1;
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    // Frames(3) makes its first step when started and the others on the next two frames, then
    // leaves the loop and ends on the third. Frames(0) ends without waiting at all.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            co_await NextFrame();
        }
        endedAt = FrameNumber(scene());
    }
};

// Waits for a routine that it starts on a runner it is told, and notes how the wait ended.
struct Parent : Component {
    enum class Child { Frames3, AtOnce, Forever };
    Component* runner = nullptr;  // whose object runs the child; this one's when null
    StepCounter* counter = nullptr;
    // Kept as a field so that a test can stop the child while Await is suspended on it.
    RoutineHandle child;
    int outcome = -1;  // -1 still waiting, 0 stopped, 1 finished
    std::int64_t resumedAt = -1;
    bool pastTheWait = false;

    Routine Await(Child which) {
        Component& by = runner ? *runner : *this;
        Routine r = which == Child::Frames3 ? counter->Frames(3) : which == Child::AtOnce ? counter->Frames(0)
                                                                                          : counter->Forever();
        child = by.StartRoutine(std::move(r));
        // Gives true when the child ran to its end and false when it was stopped or lost its
        // object; the waiter is resumed in both cases.
        bool finished = co_await child;
        outcome = finished ? 1 : 0;
        resumedAt = FrameNumber(scene());
        // One more wait shows that the resumed routine still gets frames of its own; pastTheWait
        // stays false if it is dropped after resuming.
        co_await NextFrame();
        pastTheWait = true;
    }
};

}  // namespace

TEST(Routines, StopByHandleEndsOnlyThatOne) {
    Scene s;
    GameObject* o = s.CreateObject("o");
    auto* a = o->AddComponent<StepCounter>();
    auto* b = o->AddComponent<StepCounter>();
    RoutineHandle ha = a->StartRoutine(a->Forever());
    RoutineHandle hb = b->StartRoutine(b->Forever());
    s.Frame();
    ha.Stop();
    EXPECT_FALSE(ha.running());
    // Both counters stand at 2 here, one step from the start and one from the frame; b takes three
    // more and reaches 5.
    for (int i = 0; i < 3; ++i) s.Frame();
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(b->steps, 5);
    EXPECT_TRUE(hb.running());
    EXPECT_FALSE(ha.finished());
    EXPECT_EQ(s.routineCount(), 1u);

    // Stopped from inside another routine's step, and a finished one's handle stays harmless.
    auto stopper = [](RoutineHandle* h) -> Routine {
        // The handle comes in as a parameter, not a capture, because parameters are copied into
        // the coroutine while captures stay in the lambda object.
        co_await NextFrame();
        h->Stop();
    };
    a->StartRoutine(stopper(&hb));
    RoutineHandle done = a->StartRoutine(a->Frames(1));
    s.Frame();
    s.Frame();
    // Read only once the stop is past, so the check does not depend on whether b stepped before or
    // after the stopper in that frame.
    int bAtStop = b->steps;
    s.Frame();
    EXPECT_EQ(b->steps, bAtStop);
    EXPECT_FALSE(hb.running());
    EXPECT_TRUE(done.finished());
    done.Stop();
    EXPECT_TRUE(done.finished());
    EXPECT_EQ(s.routineCount(), 0u);
}

TEST(Routines, AwaitingAnotherRoutineResumesWhenItEndsHoweverItEnds) {
    using Child = Parent::Child;
    enum class Then { Nothing, StopByHandle, DestroyChildRunner, DeactivateChildRunner };
    struct Case {
        const char* name;
        Child child;
        Then then;
        int outcome;
    };
    for (const Case& c : {Case{"ends after three frames", Child::Frames3, Then::Nothing, 1},
                          Case{"ends before its first wait", Child::AtOnce, Then::Nothing, 1},
                          Case{"stopped by its handle", Child::Forever, Then::StopByHandle, 0},
                          Case{"its runner destroyed", Child::Forever, Then::DestroyChildRunner, 0},
                          Case{"its runner deactivated", Child::Forever, Then::DeactivateChildRunner, 0}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        auto* runnerObj = s.CreateObject("runner");
        auto* counter = runnerObj->AddComponent<StepCounter>();
        // The waiter sits on another object than its child, so destroying or deactivating the
        // runner ends the child alone.
        auto* p = s.CreateObject("parent")->AddComponent<Parent>();
        p->runner = counter;
        p->counter = counter;
        s.Frame();
        RoutineHandle waiting = p->StartRoutine(p->Await(c.child));
        if (c.child == Child::AtOnce) {
            EXPECT_EQ(p->outcome, 1) << "no frame is spent waiting for a routine that already ended";
            EXPECT_EQ(p->resumedAt, FrameNumber(s));
        }
        s.Frame();
        switch (c.then) {
            case Then::Nothing: break;
            case Then::StopByHandle: p->child.Stop(); break;
            case Then::DestroyChildRunner: runnerObj->Destroy(); break;
            case Then::DeactivateChildRunner: runnerObj->SetActive(false); break;
        }
        // With the frame above that makes six: a Frames3 child ends on the third after its start,
        // and the parent's extra wait takes a fourth.
        for (int i = 0; i < 5; ++i) s.Frame();
        EXPECT_EQ(p->outcome, c.outcome);
        EXPECT_TRUE(p->pastTheWait);
        EXPECT_FALSE(waiting.running());
        EXPECT_TRUE(waiting.finished());
        if (c.child == Child::Frames3) {
            EXPECT_EQ(p->resumedAt, counter->endedAt) << "resumed on the frame it ended";
        }
        EXPECT_EQ(s.routineCount(), 0u);
    }
}

TEST(Routines, AWaiterWhoseObjectGoesIsNeverResumed) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        Scene s;
        auto* counter = s.CreateObject("runner")->AddComponent<StepCounter>();
        GameObject* parentObj = s.CreateObject("parent");
        auto* p = parentObj->AddComponent<Parent>();
        p->runner = counter;
        p->counter = counter;
        RoutineHandle waiting = p->StartRoutine(p->Await(Parent::Child::Frames3));
        s.Frame();
        // Taken before the object goes, because p may dangle afterwards; its outcome is read only
        // in the deactivated case.
        Ref<Parent> alive = p->ref<Parent>();
        if (destroy) parentObj->Destroy(); else parentObj->SetActive(false);
        for (int i = 0; i < 6; ++i) s.Frame();
        EXPECT_FALSE(waiting.running());
        EXPECT_FALSE(waiting.finished());
        EXPECT_GE(counter->endedAt, 0) << "the child on its own object goes on";
        if (!destroy) {
            EXPECT_EQ(p->outcome, -1);
        }
        EXPECT_EQ(static_cast<bool>(alive), !destroy);
        EXPECT_EQ(s.routineCount(), 0u);
    }
}

TEST(Routines, RunOnTheObjectOfTheComponentThatStartsThemUnlessARunnerIsNamed) {
    Scene s;
    GameObject* writerObj = s.CreateObject("writer");
    GameObject* callerObj = s.CreateObject("caller");
    auto* writer = writerObj->AddComponent<StepCounter>();
    // A caller elsewhere starts the writer's routine through the writer: it belongs to the writer's object.
    RoutineHandle onWriter = writer->StartRoutine(writer->Forever());
    // Named on purpose: the caller's object runs it.
    RoutineHandle onCaller = callerObj->StartRoutine(writer->Forever());
    s.Frame();
    // Takes down the routine on the caller although its body is the writer's, while the one on the
    // writer's object runs on.
    callerObj->SetActive(false);
    s.Frame();
    EXPECT_TRUE(onWriter.running());
    EXPECT_FALSE(onCaller.running());
    writerObj->SetActive(false);
    s.Frame();
    EXPECT_FALSE(onWriter.running());
}
