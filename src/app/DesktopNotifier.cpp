/*
 * Shows one notification through libnotify, whose functions are looked up at run time instead of
 * being linked. The first call loads the library into a function-local static, and later calls
 * reuse that outcome, even a failed one. Each call then makes sure libnotify is initialised, and
 * creates, shows and releases one notification. A false return leaves its reason in error.
 */
#include "app/DesktopNotifier.h"

#ifdef BARKWELL_HAVE_LIBNOTIFY
#include <dlfcn.h>

#include <type_traits>
#include <libnotify/notify.h>
#endif

namespace app {

#ifdef BARKWELL_HAVE_LIBNOTIFY
namespace {

// libnotify and the GLib under it are loaded with the first reminder shown, not with the program: most runs
// show none, and loading them (a dozen libraries) is a good part of a short run's start.
struct Libnotify {
    decltype(&notify_is_initted) isInitted = nullptr;
    decltype(&notify_init) init = nullptr;
    decltype(&notify_notification_new) make = nullptr;
    decltype(&notify_notification_show) show = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    bool ok = false;

    Libnotify() {
        void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        // The cast takes its type from the field, so the signatures follow the headers. A missing
        // symbol comes back null and clears ok below; the GLib names resolve because dlsym also
        // searches the library's dependencies.
        auto get = [lib](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)); };
        get(isInitted, "notify_is_initted");
        get(init, "notify_init");
        get(make, "notify_notification_new");
        get(show, "notify_notification_show");
        get(freeError, "g_error_free");
        get(unref, "g_object_unref");
        ok = isInitted && init && make && show && freeError && unref;
    }
};

}  // namespace
#endif

bool PostDesktopNotification(const svc::Notification& n, std::string& error) {
#ifdef BARKWELL_HAVE_LIBNOTIFY
    static const Libnotify notify;
    if (!notify.ok) {
        error = "the desktop notification library (libnotify) cannot be loaded";
        return false;
    }
    // Unlike a failed load, a failed init is tried again on the next call.
    if (!notify.isInitted() && !notify.init("Barkwell")) {
        error = "the desktop notification service cannot be reached";
        return false;
    }
    NotifyNotification* note = notify.make(n.title.c_str(), n.text.c_str(), "dialog-information");
    GError* failure = nullptr;
    bool shown = notify.show(note, &failure);
    // The message is copied into error before the GError that owns it is freed.
    if (!shown) error = failure && failure->message ? failure->message : "the notification was refused";
    if (failure) notify.freeError(failure);
    notify.unref(note);
    return shown;
#else
    (void)n;
    error = "this build has no desktop notifications";
    return false;
#endif
}

}  // namespace app
