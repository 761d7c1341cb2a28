#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/NotificationService.h"

namespace eng {
class Settings;
}

namespace svc {

// The notification store of a desktop: channels and the schedule live in the settings database, so they
// outlast the run and `barkwell --notifications` can list them. While the game runs, a reminder whose
// time has passed is posted through the desktop's notification service (the poster), then moved on by
// its repeat or dropped.
class DesktopNotifications : public NotificationService {
public:
    static constexpr const char* kScheduleKey = "notifications.schedule";
    static constexpr const char* kChannelsKey = "notifications.channels";

    struct Entry {
        int id = 0;
        std::string channel;
        Notification notification;
    };
    // Shows one notification on the desktop; false with a reason when there is no service to show it.
    using Poster = std::function<bool(const Notification& n, std::string& error)>;

    DesktopNotifications(eng::Settings* store, Poster poster) : store_(store), poster_(std::move(poster)) {}

    // Posts what is due at this instant; call it now and then (once a second is plenty).
    void Advance(std::int64_t nowUnixSeconds);
    // The schedule as stored; entries that cannot be read are skipped and named in problems.
    static std::vector<Entry> Read(const eng::Settings& store, std::vector<std::string>* problems = nullptr);
    // The listing of `barkwell --notifications`.
    static std::string Listing(const eng::Settings& store);

    bool HasPostPermission() const override { return true; }
    void RequestPermission() override {}
    PermissionStatus PermissionRequestStatus() const override { return PermissionStatus::Allowed; }
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n, const std::string& channelId) override;
    ScheduleStatus Status(int id) const override;
    void CancelAll() override;

private:
    void Write(const std::vector<Entry>& entries);
    eng::Settings* store_;
    Poster poster_;
    std::vector<int> delivered_;
};

}  // namespace svc
