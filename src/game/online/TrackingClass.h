#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "services/AnalyticsSink.h"

namespace game {

// Analytics events with their parameters in the order the reports expect. Each goes to the run's
// analytics service, to the log and to a short in-memory list that the report and tests read.
// The list belongs to the running scene, so a new scene starts with none.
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

    // The events sent in the running scene, oldest first; tests may forget them.
    static const std::vector<Event>& Events();
    static void ClearEvents();

private:
    static constexpr std::size_t kKeptEvents = 1000;
    struct SceneLog {
        std::vector<Event> events;
    };
    static void Send(const std::string& name, const std::vector<svc::AnalyticsParam>& params);
};

}  // namespace game
