#pragma once
#include <string>

#include "services/BuildSettings.h"

namespace eng {
class Settings;
}
namespace svc {
class AdNetwork;
class AnalyticsSink;
class ConsentService;
class MobileAds;
class NotificationService;
class RemoteConfigService;
class WebOpener;
}  // namespace svc

namespace game {

// The phone services of a run, chosen by the host. Any of them may be absent: the game then does
// without (no ads, no analytics, no remote values, no consent form, no reminder).
struct GameServices {
    svc::AdNetwork* adNetwork = nullptr;
    svc::AnalyticsSink* analytics = nullptr;
    svc::RemoteConfigService* remoteConfig = nullptr;
    svc::MobileAds* mobileAds = nullptr;               // banners and the app-open ad
    svc::ConsentService* consent = nullptr;
    svc::NotificationService* notifications = nullptr;
    eng::Settings* settings = nullptr;  // the stored key-value settings
    svc::WebOpener* web = nullptr;      // opens store and policy pages
    svc::BuildSettings build;
};

// The services of the running scene; Launch sets them.
GameServices& Services();

// Hands a store or web page to the platform; an address that is not http or https is refused and logged.
void OpenWebAddress(const std::string& address);

}  // namespace game
