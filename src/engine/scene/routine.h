#pragma once
#include <functional>
#include <memory>

#include "engine/platform/compat.h"

namespace eng {

// Where a started routine is: the runner writes it, handles read it.
enum class RoutineState { Running, Finished, Stopped };

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, Routine };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;            // duration asked for
    double until = 0.0;              // absolute clock value, filled in by the runner
    std::function<bool()> condition; // for Until
    std::shared_ptr<const RoutineState> routine;  // for Routine: over once it no longer runs
    bool armed = false;              // until has been computed
};

// A timed routine: a C++20 coroutine that co_awaits the waits below.
//   Routine CRBlink() { for (;;) { Toggle(); co_await WaitSeconds(0.5); } }
// Start it with Component::StartRoutine, which runs it on that component's object, or name another
// runner on purpose with GameObject::StartRoutine; it stops when its runner is deactivated or destroyed.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        bool failed = false;  // ended by an error rather than by reaching its end
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() { auto h = h_; h_ = {}; return h; }

private:
    Handle h_{};
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter MakeWait(RoutineWait::Kind kind, double seconds = 0.0, std::function<bool()> c = {}) {
    RoutineWait w;
    w.kind = kind;
    w.seconds = seconds;
    w.condition = std::move(c);
    return RoutineAwaiter{std::move(w)};
}
inline RoutineAwaiter NextFrame() { return MakeWait(RoutineWait::Kind::NextFrame); }
// Game time stops while the game is paused.
inline RoutineAwaiter WaitSeconds(double s) { return MakeWait(RoutineWait::Kind::GameSeconds, s); }
inline RoutineAwaiter WaitRealSeconds(double s) { return MakeWait(RoutineWait::Kind::RealSeconds, s); }
inline RoutineAwaiter WaitUntil(std::function<bool()> c) { return MakeWait(RoutineWait::Kind::Until, 0.0, std::move(c)); }

// Refers to a started routine; reads as not running once it has finished or was stopped.
// Another routine may wait for it to end:
//   bool completed = co_await StartRoutine(CRRequestAd());
// which resumes the waiter on the frame the awaited one ends: true when it ran to its end, false
// when it was stopped (by its handle, or with its object) or never started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool running() const { return state_ && *state_ == RoutineState::Running; }
    // Ran to its end (not stopped, not failed); kept after the routine is gone.
    bool finished() const { return state_ && *state_ == RoutineState::Finished; }
    // Stops it before its next step; a stopped routine never resumes.
    void Stop() {
        if (running()) *state_ = RoutineState::Stopped;
    }

    struct Awaiter {
        std::shared_ptr<RoutineState> state;
        bool await_ready() const noexcept { return !state || *state != RoutineState::Running; }
        void await_suspend(Routine::Handle h) {
            RoutineWait w;
            w.kind = RoutineWait::Kind::Routine;
            w.routine = state;
            h.promise().wait = std::move(w);
        }
        bool await_resume() const noexcept { return state && *state == RoutineState::Finished; }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace eng
