#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace svc {

// Posts lines in batches to a collector over HTTP from a background thread. The queue is bounded (the
// oldest lines go first when it is full); a failed post is retried with a growing pause.
class AnalyticsCollector {
public:
    struct Tuning {
        std::size_t maxQueued = 2000;
        std::size_t batchSize = 50;
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 60.0;
        double timeoutSeconds = 5.0;
    };
    // address: "http://host[:port]/path". Returns null (and logs) when the address cannot be used.
    static std::unique_ptr<AnalyticsCollector> Start(const std::string& address, Tuning tuning);
    static std::unique_ptr<AnalyticsCollector> Start(const std::string& address) { return Start(address, Tuning{}); }
    ~AnalyticsCollector();

    void Enqueue(std::string line);
    std::size_t dropped() const;
    std::size_t sent() const;

private:
    AnalyticsCollector(std::string origin, std::string path, Tuning tuning);
    void Run();
    std::string origin_, path_;
    Tuning tuning_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::size_t dropped_ = 0, sent_ = 0;
    bool stop_ = false;
    std::thread thread_;
    // The browser's form posts from the main thread: one post at a time, or a pause before a retry.
    bool posting_ = false, waiting_ = false;
    double pause_ = 0.0;
};

}  // namespace svc
