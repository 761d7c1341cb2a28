#pragma once
#include <map>
#include <string>
#include <vector>

#include "services/NotificationService.h"

namespace svc {

// Local notifications kept in memory, for tests: what is scheduled, on which channel, and the permission
// as the test sets it.
class ScriptedNotifications : public NotificationService {
public:
    struct Entry {
        int id = 0;
        std::string channel;
        Notification notification;
    };
    bool permission = false;
    PermissionStatus answer = PermissionStatus::Pending;  // the permission question's status once asked
    std::vector<Entry> scheduled;
    std::map<std::string, NotificationChannel> channels;
    int permissionRequests = 0;
    int schedules = 0;

    bool HasPostPermission() const override { return permission; }
    void RequestPermission() override { ++permissionRequests; }
    PermissionStatus PermissionRequestStatus() const override { return answer; }
    void RegisterChannel(const NotificationChannel& c) override { channels[c.id] = c; }
    int Schedule(const Notification& n, const std::string& channelId) override {
        ++schedules;
        scheduled.push_back({next_, channelId, n});
        return next_++;
    }
    ScheduleStatus Status(int id) const override {
        for (const auto& e : scheduled)
            if (e.id == id) return ScheduleStatus::Scheduled;
        return ScheduleStatus::Unknown;
    }
    void CancelAll() override { scheduled.clear(); }

private:
    int next_ = 1;
};

}  // namespace svc
