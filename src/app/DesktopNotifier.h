#pragma once
#include <string>

#include "services/NotificationService.h"

namespace app {

// Shows a reminder through the desktop's notification service (libnotify over the session bus).
// False with the reason when there is none (no session bus, no notification daemon, built without it).
bool PostDesktopNotification(const svc::Notification& n, std::string& error);

}  // namespace app
