#pragma once
#include <map>
#include <memory>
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
// An answer is at most kMaxAnswerBytes and a fetch, connecting included, ends within its timeout.
class HttpRemoteConfig : public RemoteConfigService {
public:
    static constexpr std::size_t kMaxAnswerBytes = 64u << 10;

    HttpRemoteConfig(MainThreadQueue& queue, std::string address, const eng::Clock& clock,
                     const eng::Network* network, double timeoutSeconds = 5.0);
    ~HttpRemoteConfig() override;  // breaks off fetches in flight; never waits on the network

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::vector<std::pair<std::string, Value>> defaults, std::function<void()> done) override;
    void Fetch(std::function<void(TaskResult)> done) override;
    void Activate(std::function<void()> done) override;
    void FetchAndActivate(std::function<void(TaskResult)> done) override;
    Info info() const override { return info_; }
    double GetDouble(const std::string& key) const override;
    std::int64_t GetLong(const std::string& key) const override;
    bool GetBool(const std::string& key) const override;
    std::optional<Value> GetRaw(const std::string& key) const override {
        const Value* v = Find(key);
        return v ? std::optional<Value>(*v) : std::nullopt;
    }
    std::vector<std::string> Keys(const std::string& prefix = "") const override;

private:
    struct Answer {
        bool ok = false;
        std::string error;
        std::map<std::string, Value> values;
    };
    // Fetches in flight, shared with their threads, which may outlive the service: what a thread needs it
    // holds itself, never the service.
    struct Flights;
    // The transport, one per platform: the answer of the address, handed to the main-thread queue as the ticket's.
    void StartDownload(MainThreadQueue::Ticket ticket, std::function<void(Answer)> done);
    static Answer Download(const std::string& address, double timeoutSeconds, Flights& flights);  // any thread
    static Answer ReadFile(const std::string& address);                        // a file: address; any thread
    static Answer Parse(const std::string& address, const std::string& body);  // any thread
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
    std::shared_ptr<Flights> flights_;
};

}  // namespace svc
