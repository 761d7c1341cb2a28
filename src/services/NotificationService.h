#pragma once
#include <cstdint>
#include <string>

namespace svc {

enum class PermissionStatus { Pending, Allowed, Denied };
enum class ScheduleStatus { Unknown, Scheduled, Delivered };

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;  // the platform's default
};

// One local notification. The fire time is an instant; its local wall time is kept beside it for people.
struct Notification {
    std::string title, text, smallIcon, largeIcon;
    std::int64_t fireUnixSeconds = 0;
    std::string fireLocal;           // e.g. 2026-12-27T15:00:00+01:00
    std::int64_t repeatSeconds = 0;  // 0: fires once
};

// The device's local notifications, as the game sees them. Calls answer at once, on the main thread.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual bool HasPostPermission() const = 0;
    // Starts the platform's permission question; its status is pending until the player answers.
    virtual void RequestPermission() = 0;
    virtual PermissionStatus PermissionRequestStatus() const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the id of the new notification.
    virtual int Schedule(const Notification& n, const std::string& channelId) = 0;
    virtual ScheduleStatus Status(int id) const = 0;
    virtual void CancelAll() = 0;
};

}  // namespace svc
