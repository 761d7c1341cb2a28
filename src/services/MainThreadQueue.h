#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace svc {

// Results of background service work wait here until the game's main thread drains them at the start
// of a frame, so every service callback runs on the main thread.
class MainThreadQueue {
public:
    // Any thread.
    void Post(std::function<void()> fn);
    // Main thread: runs what was posted before the call; work posted while draining waits for the next drain.
    void Drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

}  // namespace svc
