/*
 * Manages the lifetime of a coroutine frame, which its Routine destroys unless released, and logs
 * exceptions that escape the coroutine.
 */
#include "engine/scene/routine.h"

#include <exception>

#include "engine/platform/log.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is stopped; the game goes on.
    failed = true;
    try {
        // Rethrown only to reach the message.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::Error(std::string("a timed routine stopped on an error: ") + e.what());
    } catch (...) {
        log::Error("a timed routine stopped on an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Emptied so that the frame is not destroyed twice.
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

}  // namespace eng
