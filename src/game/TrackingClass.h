#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace game {

// Analytics events. For now they go to the log and to an in-memory list that the report and tests read.
// The list belongs to the running scene, so a new scene starts with none; with no scene running an
// event only reaches the log.
class TrackingClass {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;  // in the order sent
    };

    static void LevelStartTracking();
    static void LevelEndTracking(const std::string& status, const std::string& reason);
    static void ItemShopTracking(const std::string& type, const std::string& name);
    static void AdsTracking(const std::string& type, const std::string& position, const std::string& name,
                            const std::string& result);

    // The events sent in the running scene, oldest first.
    static const std::vector<Event>& Events();

private:
    static constexpr std::size_t kKeptEvents = 1000;
    struct SceneLog {
        std::vector<Event> events;
    };
    static void Send(Event e);
};

}  // namespace game
