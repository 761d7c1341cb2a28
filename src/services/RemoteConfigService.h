#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace svc {

// The remote configuration service: key/value pairs fetched from afar, with local defaults.
class RemoteConfigService {
public:
    enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableOther };
    enum class TaskResult { Completed, Faulted, Canceled };
    enum class LastFetchStatus { None, Success, Failure, Pending };
    enum class FailureReason { None, Throttled, Error };
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    struct Info {
        LastFetchStatus lastFetchStatus = LastFetchStatus::None;
        FailureReason lastFetchFailureReason = FailureReason::None;
        std::int64_t throttledEndTime = 0;  // unix seconds
        std::int64_t fetchTime = 0;         // unix seconds of the last successful fetch
    };

    virtual ~RemoteConfigService() = default;
    // Every completion below runs on the main thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(std::vector<std::pair<std::string, Value>> defaults, std::function<void()> done) = 0;
    virtual void Fetch(std::function<void(TaskResult)> done) = 0;  // cache expiry zero: always asks
    virtual void Activate(std::function<void()> done) = 0;
    virtual void FetchAndActivate(std::function<void(TaskResult)> done) = 0;
    virtual Info info() const = 0;
    // The active value of a key, else its default, else 0 / false.
    virtual double GetDouble(const std::string& key) const = 0;
    virtual std::int64_t GetLong(const std::string& key) const = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    // The value as it came (the active one, else the default), so a reader can refuse one of the wrong kind.
    virtual std::optional<Value> GetRaw(const std::string&) const { return std::nullopt; }
    virtual std::vector<std::string> Keys(const std::string& prefix = "") const = 0;
};

const char* ToString(RemoteConfigService::DependencyStatus s);

}  // namespace svc
