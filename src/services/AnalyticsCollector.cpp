/*
 * Queues text lines from any thread and posts them in batches from one worker thread. Start checks
 * and splits the address, Enqueue fills the queue, and Run empties it until the destructor sets
 * stop_. The mutex guards the queue, the counters and stop_, while wake_ tells the worker of new
 * lines or the stop. A line counts as sent only after a 2xx answer.
 */
#include "services/AnalyticsCollector.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <httplib.h>

#include "engine/platform/log.h"

namespace svc {

namespace {

// "http://host:port/path" into "http://host:port" and "/path"; false when it is not an http address.
bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
    std::size_t hostStart = address.find("://") + 3;
    // The search starts behind "://", so the scheme's own slashes are not taken for the path. With
    // no further slash the whole address is the origin and the path becomes "/".
    std::size_t slash = address.find('/', hostStart);
    if (slash == hostStart) return false;
    origin = address.substr(0, slash);
    path = slash == std::string::npos ? "/" : address.substr(slash);
    return true;
}

}  // namespace

std::unique_ptr<AnalyticsCollector> AnalyticsCollector::Start(const std::string& address, Tuning tuning) {
    std::string origin, path;
    if (!SplitAddress(address, origin, path)) {
        eng::log::Error("analytics collector address '" + address + "' is not an http:// address; not posting");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AnalyticsCollector>(new AnalyticsCollector(origin, path, tuning));
}

// The thread starts running inside this list. thread_ is declared after every member Run uses, and
// must stay so, or Run could touch members not yet built.
AnalyticsCollector::AnalyticsCollector(std::string origin, std::string path, Tuning tuning)
    : origin_(std::move(origin)), path_(std::move(path)), tuning_(tuning), thread_([this] { Run(); }) {}

// Interrupts a retry pause, but waits for a post in flight to return. Lines still queued are not
// posted.
AnalyticsCollector::~AnalyticsCollector() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AnalyticsCollector::Enqueue(std::string line) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= tuning_.maxQueued) {
            queue_.pop_front();
            ++dropped_;
        }
        queue_.push_back(std::move(line));
    }
    wake_.notify_all();
}

std::size_t AnalyticsCollector::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::size_t AnalyticsCollector::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void AnalyticsCollector::Run() {
    httplib::Client client(origin_);
    auto timeout = std::chrono::duration<double>(tuning_.timeoutSeconds);
    client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    client.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    double pause = 0.0;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (queue_.empty()) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            continue;
        }
        // Only stop_ ends this pause early; new lines wake the thread but do not shorten the wait.
        if (pause > 0.0 && wake_.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stop_; })) break;
        // The batch leaves the queue while it is in flight and goes back to its front if the post fails.
        std::size_t n = std::min(tuning_.batchSize, queue_.size());
        std::vector<std::string> batch(std::make_move_iterator(queue_.begin()),
                                       std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        std::string body;
        for (const auto& l : batch) body += l + "\n";
        // Unlocked during the post, so Enqueue never waits for the network.
        lock.unlock();
        auto res = client.Post(path_, body, "application/x-ndjson");
        bool ok = res && res->status >= 200 && res->status < 300;
        if (!ok)
            eng::log::Warning("analytics collector: post failed (" +
                              (res ? "status " + std::to_string(res->status) : httplib::to_string(res.error())) +
                              "); will retry");
        lock.lock();
        if (ok) {
            sent_ += n;
            pause = 0.0;
            continue;
        }
        // Going back to the front keeps the lines in order. Lines may have arrived meanwhile: with
        // a limit of 2000, 1980 queued plus a returned batch of 50 makes 2030, so the 30 oldest
        // are dropped.
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        while (queue_.size() > tuning_.maxQueued) {
            queue_.pop_front();
            ++dropped_;
        }
        // With the default tuning the pauses run 1, 2, 4, 8, 16, 32 and then 60 seconds; a
        // successful post sets the pause back to 0.
        pause = pause == 0.0 ? tuning_.firstRetrySeconds : std::min(pause * 2.0, tuning_.maxRetrySeconds);
    }
}

}  // namespace svc
