#include "engine/platform/input.h"

namespace eng {

void Input::InjectPointerDown(Vec2 s) { queue_.push_back({Event::Kind::Down, s}); }
void Input::InjectPointerMove(Vec2 s) { queue_.push_back({Event::Kind::Move, s}); }
void Input::InjectPointerUp(Vec2 s) { queue_.push_back({Event::Kind::Up, s}); }
void Input::InjectBack() { queue_.push_back({Event::Kind::Back, {}}); }

void Input::BeginFrame() {
    down_ = up_ = back_ = false;
    // Moves are merged into the frame; a press or release ends the frame's batch so that
    // both edges of a quick tap are seen on separate frames.
    while (!queue_.empty()) {
        Event e = queue_.front();
        if ((e.kind == Event::Kind::Down && (down_ || up_)) || (e.kind == Event::Kind::Up && (up_ || down_)))
            break;
        queue_.pop_front();
        switch (e.kind) {
            case Event::Kind::Down: down_ = true; held_ = true; pos_ = e.pos; break;
            case Event::Kind::Move: pos_ = e.pos; break;
            case Event::Kind::Up: up_ = true; held_ = false; pos_ = e.pos; break;
            case Event::Kind::Back: back_ = true; break;
        }
    }
}

}  // namespace eng
