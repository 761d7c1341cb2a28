#include <chrono>

#include <httplib.h>

#include "services/HttpRemoteConfig.h"

namespace svc {

namespace {

std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
}

}  // namespace

HttpRemoteConfig::Answer HttpRemoteConfig::Download() const {
    if (!IsHttpAddress(address_)) return ReadFile();
    Answer a;
    std::size_t hostStart = address_.find("://") + 3;
    std::size_t slash = address_.find('/', hostStart);
    httplib::Client client(address_.substr(0, slash));
    client.set_connection_timeout(Micros(timeoutSeconds_));
    client.set_read_timeout(Micros(timeoutSeconds_));
    client.set_write_timeout(Micros(timeoutSeconds_));
    auto res = client.Get(slash == std::string::npos ? "/" : address_.substr(slash));
    if (!res) {
        a.error = address_ + ": " + httplib::to_string(res.error());
        return a;
    }
    if (res->status != 200) {
        a.error = address_ + ": status " + std::to_string(res->status);
        return a;
    }
    return Parse(res->body);
}

// On a desktop each fetch runs on a thread of its own; the destructor joins them.
void HttpRemoteConfig::StartDownload(MainThreadQueue::Ticket ticket, std::function<void(Answer)> done) {
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back([this, ticket, done = std::move(done)]() mutable {
        Answer a = Download();
        queue_.Answer(ticket, [a = std::move(a), done = std::move(done)] { done(a); });
    });
}

}  // namespace svc
