/*
 * Serves remote values from three maps: the defaults, the last good fetch, and the active values,
 * which lookups try before the defaults. Fetch starts a download with a queue ticket, Finish
 * records its outcome, and Activate or FetchAndActivate copies the fetched values into the active
 * map. The getters convert a stored value to the type asked for and answer zero or false for an
 * unknown key. Download threads share only flights_, which the destructor marks as closing.
 */
#include "services/HttpRemoteConfig.h"

#include <chrono>
#include <climits>
#include <cmath>

#include "services/HttpRemoteConfigFlights.h"

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/template.h"

namespace svc {

const char* ToString(RemoteConfigService::DependencyStatus s) {
    switch (s) {
        case RemoteConfigService::DependencyStatus::Available: return "Available";
        case RemoteConfigService::DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case RemoteConfigService::DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case RemoteConfigService::DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

bool IsHttp(const std::string& a) { return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0; }
bool IsFile(const std::string& a) { return a.rfind("file:", 0) == 0; }


}  // namespace

HttpRemoteConfig::HttpRemoteConfig(MainThreadQueue& queue, std::string address, const eng::Clock& clock,
                                   const eng::Network* network, double timeoutSeconds)
    : queue_(queue), address_(std::move(address)), clock_(clock), network_(network), timeoutSeconds_(timeoutSeconds),
      flights_(std::make_shared<Flights>()) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    std::unique_lock lock(flights_->mutex);
    // Set while holding the mutex, so a thread that checks it under the same lock sees it. The
    // wait below releases the lock, which lets threads lower the running count, and gives up after
    // half a second.
    flights_->closing = true;
    flights_->changed.notify_all();
    // Connections are broken off at once; a thread still in a name lookup finishes on its own, unheard.
    flights_->changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return flights_->running == 0; });
}

void HttpRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = address_.empty()              ? DependencyStatus::UnavailableDisabled
                              : IsHttp(address_) || IsFile(address_) ? DependencyStatus::Available
                                                                     : DependencyStatus::UnavailableInvalid;
    if (status == DependencyStatus::UnavailableInvalid)
        eng::log::Error("remote config address '" + address_ + "' is neither http://, https:// nor file:");
    queue_.Post([done = std::move(done), status] { if (done) done(status); });
}

void HttpRemoteConfig::SetDefaults(std::vector<std::pair<std::string, Value>> defaults, std::function<void()> done) {
    // Merged at once, so defaults can be read as soon as the call returns; only the callback waits
    // for the queue.
    for (auto& [k, v] : defaults) defaults_[k] = v;
    queue_.Post([done = std::move(done)] { if (done) done(); });
}

bool HttpRemoteConfig::IsHttpAddress(const std::string& a) { return IsHttp(a); }

HttpRemoteConfig::Answer HttpRemoteConfig::ReadFile(const std::string& address) {
    std::string path = address.substr(5);
    if (path.rfind("//", 0) == 0) path = path.substr(2);  // file://path as well as file:path
    try {
        // A device or a pipe is refused before it is opened: it might never end.
        return Parse(address, eng::ReadDataFile(path, kMaxAnswerBytes));
    } catch (const eng::DataError& e) {
        Answer a;
        a.error = e.what();
        return a;
    }
}

HttpRemoteConfig::Answer HttpRemoteConfig::Parse(const std::string& address, const std::string& body) {
    Answer a;
    nlohmann::json j;
    try {
        j = eng::ParseJsonText(body, address);
    } catch (const eng::DataError& e) {
        a.error = e.what();
        return a;
    }
    if (!j.is_object()) {
        a.error = address + ": the answer is not a JSON object of keys and values";
        return a;
    }
    for (auto& [k, v] : j.items()) {
        // The order of the number tests matters, because is_number_integer also holds for unsigned
        // values and is_number for both. 9223372036854775808 is one past INT64_MAX, so it has to
        // be caught as a double before the 64-bit integer branch could take it.
        if (v.is_boolean()) a.values[k] = v.get<bool>();
        else if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            a.values[k] = v.get<double>();  // beyond a 64-bit integer: the reader refuses it by its range
        else if (v.is_number_integer()) a.values[k] = v.get<std::int64_t>();
        else if (v.is_number()) a.values[k] = v.get<double>();
        else if (v.is_string()) a.values[k] = v.get<std::string>();
        // Nested values have no meaning as a remote value; they are skipped.
    }
    a.ok = true;
    return a;
}

void HttpRemoteConfig::Finish(const Answer& a, const std::function<void(TaskResult)>& done) {
    if (a.ok) {
        // A good answer replaces the whole fetched map. A failed one leaves the map and fetchTime
        // alone, so earlier values can still be activated.
        fetched_ = a.values;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.lastFetchFailureReason = FailureReason::None;
        info_.fetchTime = clock_.Now().unixSeconds;
    } else {
        eng::log::Warning("remote config fetch failed: " + a.error);
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FailureReason::Error;
    }
    // Runs last, because the callback from FetchAndActivate copies fetched_ and callers may read
    // info_.
    if (done) done(a.ok ? TaskResult::Completed : TaskResult::Faulted);
}

void HttpRemoteConfig::Fetch(std::function<void(TaskResult)> done) {
    // A file address skips the reachability test, and so does an HTTP address when no network
    // object was given.
    if (address_.empty() || (IsHttp(address_) && network_ && !network_->IsReachable())) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FailureReason::Error;
        eng::log::Warning("remote config: " + std::string(address_.empty() ? "no address" : "no network"));
        queue_.Post([done = std::move(done)] { if (done) done(TaskResult::Faulted); });
        return;
    }
    // Set before the download starts, so that Finish replaces Pending with the result and not the
    // reverse.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    StartDownload(queue_.Expect(), [this, done = std::move(done)](const Answer& a) { Finish(a, done); });
}

void HttpRemoteConfig::Activate(std::function<void()> done) {
    // Merges key by key: active {a: 1, b: 2} with fetched {b: 3} becomes {a: 1, b: 3}. A key that
    // the latest answer no longer holds keeps its active value.
    for (auto& [k, v] : fetched_) active_[k] = v;
    queue_.Post([done = std::move(done)] { if (done) done(); });
}

void HttpRemoteConfig::FetchAndActivate(std::function<void(TaskResult)> done) {
    Fetch([this, done = std::move(done)](TaskResult r) {
        // Copied before done runs, so the caller's callback already reads the new values; after a
        // failure the active map stays as it was.
        if (r == TaskResult::Completed) for (auto& [k, v] : fetched_) active_[k] = v;
        if (done) done(r);
    });
}

const RemoteConfigService::Value* HttpRemoteConfig::Find(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return &it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
    return nullptr;
}

double HttpRemoteConfig::GetDouble(const std::string& key) const {
    const Value* v = Find(key);
    if (!v) return 0.0;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    try {
        // Takes the leading number of a text, so "2.5x" gives 2.5; text without one, or out of
        // range, throws and gives 0.
        return std::stod(std::get<std::string>(*v));
    } catch (...) {
        return 0.0;
    }
}

std::int64_t HttpRemoteConfig::GetLong(const std::string& key) const {
    const Value* v = Find(key);
    if (!v) return 0;
    if (auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (auto* d = std::get_if<double>(v)) {
        // Saturated, not wrapped: the caller's range check then refuses a value far out.
        if (std::isnan(*d)) return 0;
        // Casting a double outside the 64-bit range is undefined, so the limits sit a little
        // inside it, INT64_MAX being about 9.223e18. 9.21e18 already saturates, while 2.9 reaches
        // the cast and becomes 2.
        if (*d >= 9.2e18) return INT64_MAX;
        if (*d <= -9.2e18) return INT64_MIN;
        return static_cast<std::int64_t>(*d);
    }
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    try {
        // Reads whole digits only: the text "2.9" gives 2, and "1e3" gives 1.
        return std::stoll(std::get<std::string>(*v));
    } catch (...) {
        return 0;
    }
}

bool HttpRemoteConfig::GetBool(const std::string& key) const {
    const Value* v = Find(key);
    if (!v) return false;
    if (auto* b = std::get_if<bool>(v)) return *b;
    if (auto* i = std::get_if<std::int64_t>(v)) return *i != 0;
    if (auto* d = std::get_if<double>(v)) return *d != 0.0;
    // Text is lowered in a copy and compared with four words, so "ON" is true but the text "2" is
    // false, although the number 2 is true.
    std::string s = std::get<std::string>(*v);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s == "true" || s == "1" || s == "yes" || s == "on";
}

std::vector<std::string> HttpRemoteConfig::Keys(const std::string& prefix) const {
    // The map serves as a sorted set: a key present in both maps is listed once, and the result is
    // in key order. An empty prefix matches every key.
    std::map<std::string, bool> all;
    for (auto& [k, v] : defaults_) all[k] = true;
    for (auto& [k, v] : active_) all[k] = true;
    std::vector<std::string> out;
    for (auto& [k, v] : all)
        if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
}

}  // namespace svc
