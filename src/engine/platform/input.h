#pragma once
#include <deque>
#include <vector>

#include "engine/platform/math.h"

namespace eng {

// One change of the primary pointer, at a screen position.
struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vec2 position;
};

// The primary pointer (a finger, or the left mouse button), the back button and device tilt.
// Hosts and tests feed it the same way: events are queued and take effect at the next frame's input step.
// A frame takes every queued event up to a second press or a second release, so a whole quick stroke
// (press, moves, release) lands in one frame, and when a frame has both edges the press came first.
class Input {
public:
    // Injection (host back ends, scripted runs and tests). Positions are screen pixels, y down.
    void InjectPointerDown(Vec2 screen);
    void InjectPointerMove(Vec2 screen);
    void InjectPointerUp(Vec2 screen);
    void InjectBack();
    void SetTilt(Vec2 tilt) { tilt_ = tilt; }

    // Queries for this frame.
    bool PointerDown() const { return down_; }   // went down this frame
    bool PointerUp() const { return up_; }       // went up this frame
    bool PointerHeld() const { return held_; }
    Vec2 PointerPosition() const { return pos_; }  // after the frame's last event
    // Every pointer event of this frame, in the order they arrived; readers that trace the pointer use these.
    const std::vector<PointerEvent>& PointerEvents() const { return events_; }
    bool BackPressed() const { return back_; }
    // The back press of this frame, answered once: later readers in the same frame no longer see it.
    bool TakeBack() {
        bool was = back_;
        back_ = false;
        return was;
    }
    Vec2 Tilt() const { return tilt_; }

    // Called by the scene at the start of each frame.
    void BeginFrame();

private:
    struct Queued {
        bool back;
        PointerEvent pointer;
    };
    std::deque<Queued> queue_;
    std::vector<PointerEvent> events_;
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    Vec2 pos_;
    Vec2 tilt_;
};

}  // namespace eng
