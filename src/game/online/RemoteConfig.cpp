/*
 * Keeps the game's tunable numbers and the ads switch, taking them in turn from built-in defaults,
 * values cached in the settings and a remote service. OnCreate fills the fields from the first
 * two, and once the service reports itself available they become its defaults and a fetch begins.
 * A successful fetch is activated, then GetData checks each value it reads for kind and range, and
 * SetData writes the results to the settings and the ads manager. Callbacks that touch the object
 * hold a ref to it and stop if it is gone.
 */
#include "game/online/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>

#include "engine/platform/log.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/progress/Progression.h"
#include "game/ads/AdvertisementManager.h"

namespace game {

namespace {

using Service = svc::RemoteConfigService;

// Both services may be absent, so these return null then and callers test the result. They are
// looked up at each use instead of being stored.
eng::Settings* Prefs() { return Services().settings; }
Service* Remote() { return Services().remoteConfig; }

// Seconds since 1970 as UTC text: 0 gives "1970-01-01 00:00:00 UTC". That is 23 characters for a
// four-digit year, which fits the buffer with its terminator.
std::string FetchTimeText(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return b;
}

// "True", "false", "TRUE"...: case does not matter. Anything else leaves the value as it is.
void ParseBool(const std::string& text, bool& out) {
    std::string t = text;
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "true") out = true;
    else if (t == "false") out = false;
    else eng::log::Warning("stored \"turnOnAds\" is '" + text + "', not True or False; keeping " + (out ? "True" : "False"));
}

// What each tunable number may be; a value outside is refused and the one held is kept. Counts are levels,
// the countdown is seconds.
constexpr std::int64_t kMaxLevelCount = 10000;
constexpr double kMaxAdsCountdown = 3600.0;

// "remote value "key" is 99999999999, outside 0 to 10000; keeping 7"
void RefusedValue(const char* key, const std::string& value, const std::string& range, const std::string& kept) {
    std::string line = "remote value \"";
    line += key;
    line += "\" is ";
    line += value;
    line += ", outside ";
    line += range;
    line += "; keeping ";
    line += kept;
    eng::log::Warning(line);
}

// The range is tested on the 64-bit value before it is narrowed; cast first, 4294967303 would
// typically turn into 7 and pass. Zero is accepted, and a refused value leaves out as it was.
void TakeCount(const char* key, std::int64_t value, int& out) {
    if (value >= 0 && value <= kMaxLevelCount) {
        out = static_cast<int>(value);
        return;
    }
    RefusedValue(key, std::to_string(value), "0 to " + std::to_string(kMaxLevelCount), std::to_string(out));
}

// Written as "inside the range" so that a NaN, which fails both comparisons, is refused as well.
void TakeCountdown(const char* key, double value, float& out) {
    if (value >= 0.0 && value <= kMaxAdsCountdown) {
        out = static_cast<float>(value);
        return;
    }
    RefusedValue(key, std::to_string(value), "0 to " + std::to_string(static_cast<int>(kMaxAdsCountdown)),
                 std::to_string(out));
}

}  // namespace

void RemoteConfig::OnCreate() {
    // A new run starts from the built-in defaults, whatever an earlier scene of this process set.
    firstLVShowPopupRate = 7;
    numberLevelToShowPopupRate = 10;
    forceAdsCountdown = 50.0f;
    turnOnAds = true;
    completeLVToShowAds = 3;
    completeLVToPlayNightmare = 10;
    numberLvToPlayQueenBee = 5;

    // Must come after the defaults above, which would otherwise overwrite the cached values, and
    // before SetDefaults, which hands the fields to the service.
    GetDataPlayerPref();
    Service* remote = Remote();
    // Without a service the fields stay at their built-in or cached values.
    if (!remote) return;
    // The answer may come after this object is gone, so the callback holds a ref and asks it again
    // instead of capturing this.
    remote->CheckAndFixDependencies([self = ref<RemoteConfig>()](Service::DependencyStatus status) {
        RemoteConfig* rc = self.get();
        if (!rc) return;
        rc->dependencyStatus = status;
        if (status == Service::DependencyStatus::Available) {
            // Two separate fetches start from here. SetDefaults leads through its callback to
            // FetchDataAsync, the path that ends in GetData; Fetch only logs and activates, and
            // touches no field.
            rc->SetDefaults();
            Fetch();
        } else {
            // A build without a remote address is switched off, not broken.
            std::string line = std::string("Could not resolve all remote config dependencies: ") + svc::ToString(status);
            // Both cases leave the fields as they are; they differ in the log level alone.
            if (status == Service::DependencyStatus::UnavailableDisabled) eng::log::Info(line);
            else eng::log::Warning(line);
        }
    });
}

void RemoteConfig::GetDataPlayerPref() {
    eng::Settings* prefs = Prefs();
    if (!prefs) return;
    // The cached values are checked like fetched ones (the rating countdown is the game's own running count).
    if (prefs->HasKey(kRateCountdownKey)) numberLevelToShowPopupRate = prefs->GetInt(kRateCountdownKey);
    // Each key is tested first, so one that was never saved leaves the default from OnCreate in
    // place.
    if (prefs->HasKey("turnOnAds")) ParseBool(prefs->GetString("turnOnAds"), turnOnAds);
    if (prefs->HasKey("forceAdsCountdown")) TakeCountdown("forceAdsCountdown", prefs->GetFloat("forceAdsCountdown"), forceAdsCountdown);
    if (prefs->HasKey("completeLVToPlayNightmare"))
        TakeCount("completeLVToPlayNightmare", prefs->GetInt("completeLVToPlayNightmare"), completeLVToPlayNightmare);
    if (prefs->HasKey(kRateFirstLevelKey))
        TakeCount("firstLVShowPopupRate", prefs->GetInt(kRateFirstLevelKey), firstLVShowPopupRate);
}

// Passes on the fields as they stand, cached values included. The explicit 64-bit and double
// conversions select the matching kind of Service::Value. Remote() is used without a test here, so
// call this only while a service exists.
void RemoteConfig::SetDefaults() {
    std::vector<std::pair<std::string, Service::Value>> defaults = {
        {"forceAdsCountdown", static_cast<double>(forceAdsCountdown)},
        {"firstLVShowPopupRate", std::int64_t{firstLVShowPopupRate}},
        {"numberLevelToShowPopupRate", std::int64_t{numberLevelToShowPopupRate}},
        {"turnOnAds", turnOnAds},
        {"completeLVToShowAds", std::int64_t{completeLVToShowAds}},
        {"completeLVToPlayNightmare", std::int64_t{completeLVToPlayNightmare}},
        {"numberLvToPlayQueenBee", std::int64_t{numberLvToPlayQueenBee}},
    };
    Remote()->SetDefaults(std::move(defaults), [self = ref<RemoteConfig>()] {
        if (RemoteConfig* rc = self.get()) {
            // The fetch waits for this callback, so the defaults are in place before it starts.
            rc->isDefaultsSet = true;
            rc->FetchDataAsync();
        }
    });
}

void RemoteConfig::FetchDataAsync() {
    if (Service* remote = Remote())
        remote->Fetch([self = ref<RemoteConfig>()](Service::TaskResult r) {
            if (RemoteConfig* rc = self.get()) rc->FetchComplete(r);
        });
}

// The task's result decides the log line only; what happens next depends on the last fetch status
// the service reports.
void RemoteConfig::FetchComplete(Service::TaskResult fetchTask) {
    Service* remote = Remote();
    if (!remote) return;
    if (fetchTask == Service::TaskResult::Canceled) eng::log::Info("Fetch canceled.");
    else if (fetchTask == Service::TaskResult::Faulted) eng::log::Info("Fetch encountered an error.");
    else eng::log::Info("Fetch completed successfully!");
    Service::Info info = remote->info();
    switch (info.lastFetchStatus) {
        case Service::LastFetchStatus::Success:
            // GetData runs from the activation's callback, not straight after the fetch. The fetch
            // time is copied into the callback because info is a local that has gone by then.
            remote->Activate([self = ref<RemoteConfig>(), fetchTime = info.fetchTime] {
                RemoteConfig* rc = self.get();
                if (!rc) return;
                eng::log::Info("Remote data loaded and ready (last fetch time " + FetchTimeText(fetchTime) + ").");
                rc->GetData();
            });
            break;
        // After a failed fetch nothing is read or saved, and the fields keep their values.
        case Service::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == Service::FailureReason::Throttled)
                eng::log::Info("Fetch throttled until " + FetchTimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == Service::FailureReason::Error)
                eng::log::Info("Fetch failed for unknown reason");
            break;
        case Service::LastFetchStatus::Pending:
            eng::log::Info("Latest Fetch call still pending.");
            break;
        default:
            break;
    }
}

void RemoteConfig::GetData() {
    Service* remote = Remote();
    if (!remote) return;
    // A value of the wrong kind (a text for a number, "no" for a switch) is refused like one out of range.
    auto ofKind = [remote](const char* key, bool number, const std::string& kept) {
        const std::optional<Service::Value> v = remote->GetRaw(key);
        // A key with no raw value is not reported here; it is left to the getter that follows.
        if (!v) return true;
        const bool isNumber = std::holds_alternative<std::int64_t>(*v) || std::holds_alternative<double>(*v);
        const bool isBool = std::holds_alternative<bool>(*v);
        if (number ? isNumber : isBool) return true;
        std::string shown = std::holds_alternative<std::string>(*v) ? "the text \"" + std::get<std::string>(*v) + "\""
                            : isBool                               ? std::string(std::get<bool>(*v) ? "true" : "false")
                                                                   : std::string("a number");
        // Keeps a long text from flooding the log: 57 bytes and three dots make 60.
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        eng::log::Warning(std::string("remote value \"") + key + "\" is " + shown + ", not " +
                          (number ? "a number" : "true or false") + "; keeping " + kept);
        return false;
    };
    // Every value is judged alone, first by kind and then by range, so one bad value does not hold
    // back the others.
    if (ofKind("forceAdsCountdown", true, std::to_string(forceAdsCountdown)))
        TakeCountdown("forceAdsCountdown", remote->GetDouble("forceAdsCountdown"), forceAdsCountdown);
    if (ofKind("firstLVShowPopupRate", true, std::to_string(firstLVShowPopupRate)))
        TakeCount("firstLVShowPopupRate", remote->GetLong("firstLVShowPopupRate"), firstLVShowPopupRate);
    if (ofKind("numberLevelToShowPopupRate", true, std::to_string(numberLevelToShowPopupRate)))
        TakeCount("numberLevelToShowPopupRate", remote->GetLong("numberLevelToShowPopupRate"), numberLevelToShowPopupRate);
    if (ofKind("turnOnAds", false, turnOnAds ? "true" : "false")) turnOnAds = remote->GetBool("turnOnAds");
    if (ofKind("numberLvToPlayQueenBee", true, std::to_string(numberLvToPlayQueenBee)))
        TakeCount("numberLvToPlayQueenBee", remote->GetLong("numberLvToPlayQueenBee"), numberLvToPlayQueenBee);
    if (ofKind("completeLVToPlayNightmare", true, std::to_string(completeLVToPlayNightmare)))
        TakeCount("completeLVToPlayNightmare", remote->GetLong("completeLVToPlayNightmare"), completeLVToPlayNightmare);
    // Runs even when some values were refused; those are saved as the ones held before.
    SetData();
}

void RemoteConfig::SetData() {
    // With a rate of 10, a stored countdown of 4 stays, while 15 or no entry becomes 11. A rate of
    // 0 rewrites it to 1 each time.
    if (eng::Settings* prefs = Prefs()) {
        // A rating countdown already running is kept unless it is longer than the new rate.
        if (!prefs->HasKey(kRateCountdownKey) || prefs->GetInt(kRateCountdownKey) > numberLevelToShowPopupRate ||
            numberLevelToShowPopupRate <= 0)
            prefs->SetInt(kRateCountdownKey, numberLevelToShowPopupRate + 1);
        // Stored as a word because GetDataPlayerPref reads it back through ParseBool.
        prefs->SetString("turnOnAds", turnOnAds ? "True" : "False");
        prefs->SetInt(kRateFirstLevelKey, firstLVShowPopupRate);
        prefs->SetFloat("forceAdsCountdown", forceAdsCountdown);
        prefs->SetInt("completeLVToPlayNightmare", completeLVToPlayNightmare);
    }
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) {
        ads->forceAdsCountdown = forceAdsCountdown;
        ads->turnOnAdsRemote = turnOnAds;
        // Set last, after the two values it announces.
        ads->remoteConfigDone = true;
    }
}

// Uses no member, so OnCreate's callback can call it without an object. FetchAndActivate follows
// whether the first fetch succeeded or not, and the service is looked up again because time has
// passed.
void RemoteConfig::Fetch() {
    Service* remote = Remote();
    if (!remote) return;
    remote->Fetch([](Service::TaskResult r) {
        eng::log::Info(r == Service::TaskResult::Completed ? "Fetch completed" : "Fetch failed");
        if (Service* again = Remote()) again->FetchAndActivate(nullptr);
    });
}

// Reads the service directly, without the kind and range checks of GetData. With no service it
// returns 0, which a caller cannot tell from a real 0.
double RemoteConfig::GetValue(const std::string& key) {
    Service* remote = Remote();
    return remote ? remote->GetDouble(key) : 0.0;
}

// Writes to the log only: first all the keys the service lists, then those it returns for one
// prefix.
void RemoteConfig::ShowKeys() {
    Service* remote = Remote();
    if (!remote) return;
    eng::log::Info("Current Keys:");
    for (const auto& k : remote->Keys()) eng::log::Info(" " + k);
    eng::log::Info("GetKeysByPrefix(\"config_level_s\"):");
    for (const auto& k : remote->Keys("config_level_s")) eng::log::Info(" " + k);
}

}  // namespace game
