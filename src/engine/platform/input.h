#pragma once
#include <deque>

#include "engine/platform/math.h"

namespace eng {

// The primary pointer (a finger, or the left mouse button), the back button and device tilt.
// Hosts and tests feed it the same way: events are queued and take effect at the next frame's input step,
// so a press and a release queued for the same frame are both seen, in order, over two frames.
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
    Vec2 PointerPosition() const { return pos_; }
    bool BackPressed() const { return back_; }
    Vec2 Tilt() const { return tilt_; }

    // Called by the scene at the start of each frame.
    void BeginFrame();

private:
    struct Event {
        enum class Kind { Down, Move, Up, Back } kind;
        Vec2 pos;
    };
    std::deque<Event> queue_;
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    Vec2 pos_;
    Vec2 tilt_;
};

}  // namespace eng
