#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace game {

// Analytics events. For now they go to the log and to an in-memory list that the report and tests read.
class TrackingClass {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;  // in the order sent
    };

    static void LevelStartTracking();
    static void LevelEndTracking(const std::string& status, const std::string& reason);
    static void AdsTracking(const std::string& type, const std::string& position, const std::string& name,
                            const std::string& result);

    static const std::vector<Event>& Events() { return events_; }
    static void ClearEvents() { events_.clear(); }

private:
    static constexpr std::size_t kKeptEvents = 1000;
    static void Send(Event e);
    static inline std::vector<Event> events_;
};

}  // namespace game
