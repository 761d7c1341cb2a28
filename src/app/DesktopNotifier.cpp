/*
 * Shows a notification on the desktop through libnotify where the build has it, and otherwise
 * refuses with a reason in the error text.
 */
#include "app/DesktopNotifier.h"

#ifdef BARKWELL_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace app {

bool PostDesktopNotification(const svc::Notification& n, std::string& error) {
#ifdef BARKWELL_HAVE_LIBNOTIFY
    if (!notify_is_initted() && !notify_init("Barkwell")) {
        error = "the desktop notification service cannot be reached";
        return false;
    }
    NotifyNotification* note = notify_notification_new(n.title.c_str(), n.text.c_str(), "dialog-information");
    GError* failure = nullptr;
    bool shown = notify_notification_show(note, &failure);
    // A failed call need not set the error, so a fixed text stands in; one that is set is copied
    // before it is freed.
    if (!shown) error = failure && failure->message ? failure->message : "the notification was refused";
    if (failure) g_error_free(failure);
    g_object_unref(G_OBJECT(note));
    return shown;
#else
    (void)n;
    error = "this build has no desktop notifications";
    return false;
#endif
}

}  // namespace app
