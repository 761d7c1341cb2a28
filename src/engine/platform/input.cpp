#include "engine/platform/input.h"

namespace eng {

void Input::InjectPointerDown(Vec2 s) { queue_.push_back({false, {PointerEvent::Kind::Down, s}}); }
void Input::InjectPointerMove(Vec2 s) { queue_.push_back({false, {PointerEvent::Kind::Move, s}}); }
void Input::InjectPointerUp(Vec2 s) { queue_.push_back({false, {PointerEvent::Kind::Up, s}}); }
void Input::InjectBack() { queue_.push_back({true, {}}); }
void Input::InjectWheel(Vec2 s, float pixels) {
    if (pixels != 0.0f) queue_.push_back({false, {PointerEvent::Kind::Move, s}, pixels});
}

void Input::BeginFrame() {
    down_ = up_ = back_ = false;
    events_.clear();
    wheel_.clear();
    while (!queue_.empty()) {
        const Queued q = queue_.front();
        if (q.back) {
            back_ = true;
            queue_.pop_front();
            continue;
        }
        if (q.wheel != 0.0f) {
            wheel_.push_back({q.pointer.position, q.wheel});
            queue_.pop_front();
            continue;
        }
        const PointerEvent& e = q.pointer;
        // A second press, or a press after a release, waits for the next frame, so that readers of the
        // frame's edges (buttons) see at most one press and one release, the press first.
        if (e.kind == PointerEvent::Kind::Down && (down_ || up_)) break;
        if (e.kind == PointerEvent::Kind::Up && up_) break;
        queue_.pop_front();
        events_.push_back(e);
        pos_ = e.position;
        if (e.kind == PointerEvent::Kind::Down) down_ = held_ = true;
        if (e.kind == PointerEvent::Kind::Up) {
            up_ = true;
            held_ = false;
        }
    }
}

void Input::HidePointerEvents() {
    events_.clear();
    down_ = up_ = false;
}

}  // namespace eng
