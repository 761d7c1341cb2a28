#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/MainThreadQueue.h"
#include "services/RemoteConfigService.h"

namespace eng {
class Clock;
class Network;
}  // namespace eng

namespace svc {

// Remote values from a JSON object of key/value pairs, fetched in the background from
//   http://host[:port]/path   (with a timeout), or
//   file:path                 (a designer's local tuning file).
// An empty address leaves the service unavailable. Fetched values count once activated.
class HttpRemoteConfig : public RemoteConfigService {
public:
    HttpRemoteConfig(MainThreadQueue& queue, std::string address, const eng::Clock& clock,
                     const eng::Network* network, double timeoutSeconds = 5.0);
    ~HttpRemoteConfig() override;  // waits for fetches in flight

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::vector<std::pair<std::string, Value>> defaults, std::function<void()> done) override;
    void Fetch(std::function<void(TaskResult)> done) override;
    void Activate(std::function<void()> done) override;
    void FetchAndActivate(std::function<void(TaskResult)> done) override;
    Info info() const override { return info_; }
    double GetDouble(const std::string& key) const override;
    std::int64_t GetLong(const std::string& key) const override;
    bool GetBool(const std::string& key) const override;
    std::vector<std::string> Keys(const std::string& prefix = "") const override;

private:
    struct Answer {
        bool ok = false;
        std::string error;
        std::map<std::string, Value> values;
    };
    // The transport, one per platform: the answer of the address, handed to the main-thread queue as the ticket's.
    void StartDownload(MainThreadQueue::Ticket ticket, std::function<void(Answer)> done);
    Answer Download() const;                       // any thread
    Answer ReadFile() const;                       // a file: address; any thread
    Answer Parse(const std::string& body) const;   // any thread
    static bool IsHttpAddress(const std::string& address);
    void Finish(const Answer& a, const std::function<void(TaskResult)>& done);  // main thread
    const Value* Find(const std::string& key) const;

    MainThreadQueue& queue_;
    std::string address_;
    const eng::Clock& clock_;
    const eng::Network* network_;
    double timeoutSeconds_;
    std::map<std::string, Value> defaults_, fetched_, active_;
    Info info_;
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

}  // namespace svc
