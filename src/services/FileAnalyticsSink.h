#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "services/AnalyticsSink.h"

namespace eng {
class Clock;
}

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
};

// Appends each event as one JSON line to analytics/YYYY-MM-DD.jsonl (local date) in the data folder:
//   {"time":"2026-12-26T10:15:00+01:00","session":"…","event":"…","params":{…in order…},"user":{…}}
// Each line is one write() to a file opened for appending, so a killed game leaves whole lines only.
// A failure is logged once until writing works again; it never stops the game.
class FileAnalyticsSink : public AnalyticsSink {
public:
    FileAnalyticsSink(std::string folder, const eng::Clock& clock, std::string sessionId,
                      std::unique_ptr<AnalyticsCollector> collector = nullptr);

    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // The file today's lines go to.
    std::string CurrentFile() const;
    const std::string& sessionId() const { return sessionId_; }

private:
    bool Append(const std::string& file, const std::string& line);
    std::string folder_;
    const eng::Clock& clock_;
    std::string sessionId_;
    std::unique_ptr<AnalyticsCollector> collector_;
    std::vector<std::pair<std::string, std::string>> userProperties_;
    bool failing_ = false;
};

}  // namespace svc
