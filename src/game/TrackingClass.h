#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "services/AnalyticsSink.h"

namespace game {

// Analytics events with their parameters in the order the reports expect. Each goes to the run's
// analytics service and to a short in-memory list that the report and tests read.
class TrackingClass {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;  // in the order sent, numbers as text
    };

    static void LevelStartTracking();
    static void LevelEndTracking(const std::string& status, const std::string& reason);
    static void AdsTracking(const std::string& type, const std::string& position, const std::string& name,
                            const std::string& result);
    static void ItemShopTracking(const std::string& type, const std::string& name);
    static void UpdateAndPushUserProperties();
    // Events of other parts (ad revenue, banners) that set no user properties.
    static void LogEvent(const std::string& name, const std::vector<svc::AnalyticsParam>& params);

    static const std::vector<Event>& Events() { return events_; }
    static void ClearEvents() { events_.clear(); }

private:
    static constexpr std::size_t kKeptEvents = 1000;
    static void Send(const std::string& name, const std::vector<svc::AnalyticsParam>& params);
    static inline std::vector<Event> events_;
};

}  // namespace game
