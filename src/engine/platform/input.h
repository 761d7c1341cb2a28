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
    // A turn of the mouse wheel over a screen position: positive moves the content up, as a finger dragging
    // upwards does, by that many pixels.
    void InjectWheel(Vec2 screen, float pixels);
    void SetTilt(Vec2 tilt) { tilt_ = tilt; }

    // Queries for this frame.
    bool PointerDown() const { return down_; }   // went down this frame
    bool PointerUp() const { return up_; }       // went up this frame
    bool PointerHeld() const { return held_; }
    Vec2 PointerPosition() const { return pos_; }  // after the frame's last event
    // Every pointer event of this frame, in the order they arrived; readers that trace the pointer use these.
    const std::vector<PointerEvent>& PointerEvents() const { return events_; }
    bool BackPressed() const { return back_; }
    // The wheel's turns of this frame, where the pointer stood.
    struct Wheel {
        Vec2 position;
        float pixels = 0.0f;
    };
    const std::vector<Wheel>& WheelEvents() const { return wheel_; }
    // The back press of this frame, answered once: later readers in the same frame no longer see it.
    bool TakeBack() {
        bool was = back_;
        back_ = false;
        return was;
    }
    Vec2 Tilt() const { return tilt_; }

    // Called by the scene at the start of each frame.
    void BeginFrame();
    // The frame's pointer events were the interface's alone: readers after this call see none this frame.
    void HidePointerEvents();

private:
    struct Queued {
        bool back;
        PointerEvent pointer;
        float wheel = 0.0f;  // not 0: a wheel turn at pointer.position
    };
    std::vector<Wheel> wheel_;
    std::deque<Queued> queue_;
    std::vector<PointerEvent> events_;
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    Vec2 pos_;
    Vec2 tilt_;
};

}  // namespace eng
