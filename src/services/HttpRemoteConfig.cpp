#include "services/HttpRemoteConfig.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"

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
    : queue_(queue), address_(std::move(address)), clock_(clock), network_(network), timeoutSeconds_(timeoutSeconds) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    std::lock_guard lock(threadsMutex_);
    for (auto& t : threads_) t.join();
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
    for (auto& [k, v] : defaults) defaults_[k] = v;
    queue_.Post([done = std::move(done)] { if (done) done(); });
}

bool HttpRemoteConfig::IsHttpAddress(const std::string& a) { return IsHttp(a); }

HttpRemoteConfig::Answer HttpRemoteConfig::ReadFile() const {
    Answer a;
    std::string path = address_.substr(5);
    if (path.rfind("//", 0) == 0) path = path.substr(2);  // file://path as well as file:path
    std::ifstream in(path);
    if (!in) {
        a.error = path + ": cannot be read";
        return a;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str());
}

HttpRemoteConfig::Answer HttpRemoteConfig::Parse(const std::string& body) const {
    Answer a;
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        a.error = address_ + ": the answer is not a JSON object of keys and values";
        return a;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_boolean()) a.values[k] = v.get<bool>();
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
        fetched_ = a.values;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.lastFetchFailureReason = FailureReason::None;
        info_.fetchTime = clock_.Now().unixSeconds;
    } else {
        eng::log::Warning("remote config fetch failed: " + a.error);
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FailureReason::Error;
    }
    if (done) done(a.ok ? TaskResult::Completed : TaskResult::Faulted);
}

void HttpRemoteConfig::Fetch(std::function<void(TaskResult)> done) {
    if (address_.empty() || (IsHttp(address_) && network_ && !network_->IsReachable())) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FailureReason::Error;
        eng::log::Warning("remote config: " + std::string(address_.empty() ? "no address" : "no network"));
        queue_.Post([done = std::move(done)] { if (done) done(TaskResult::Faulted); });
        return;
    }
    info_.lastFetchStatus = LastFetchStatus::Pending;
    StartDownload(queue_.Expect(), [this, done = std::move(done)](const Answer& a) { Finish(a, done); });
}

void HttpRemoteConfig::Activate(std::function<void()> done) {
    for (auto& [k, v] : fetched_) active_[k] = v;
    queue_.Post([done = std::move(done)] { if (done) done(); });
}

void HttpRemoteConfig::FetchAndActivate(std::function<void(TaskResult)> done) {
    Fetch([this, done = std::move(done)](TaskResult r) {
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
        return std::stod(std::get<std::string>(*v));
    } catch (...) {
        return 0.0;
    }
}

std::int64_t HttpRemoteConfig::GetLong(const std::string& key) const {
    const Value* v = Find(key);
    if (!v) return 0;
    if (auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (auto* d = std::get_if<double>(v)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    try {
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
    std::string s = std::get<std::string>(*v);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s == "true" || s == "1" || s == "yes" || s == "on";
}

std::vector<std::string> HttpRemoteConfig::Keys(const std::string& prefix) const {
    std::map<std::string, bool> all;
    for (auto& [k, v] : defaults_) all[k] = true;
    for (auto& [k, v] : active_) all[k] = true;
    std::vector<std::string> out;
    for (auto& [k, v] : all)
        if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
}

}  // namespace svc
