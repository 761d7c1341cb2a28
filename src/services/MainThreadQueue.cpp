#include "services/MainThreadQueue.h"

#include <exception>

#include "engine/platform/log.h"

namespace svc {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    for (auto& fn : batch) {
        // One failing result must not keep the others (or the frame) from running.
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            eng::log::Error(std::string("service result failed: ") + e.what());
        }
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace svc
