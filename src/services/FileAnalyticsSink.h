#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/AnalyticsCollector.h"
#include "services/AnalyticsSink.h"

namespace eng {
class Clock;
}

namespace svc {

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
