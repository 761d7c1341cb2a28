#include <chrono>
#include <cstdio>
#include <thread>

#include <httplib.h>

#include "services/HttpRemoteConfig.h"
#include "services/HttpRemoteConfigFlights.h"

namespace svc {

namespace {

std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
}

}  // namespace

HttpRemoteConfig::Answer HttpRemoteConfig::Download(const std::string& address, double timeoutSeconds,
                                                    Flights& flights) {
    if (!IsHttpAddress(address)) return ReadFile(address);
    Answer a;
    std::size_t hostStart = address.find("://") + 3;
    std::size_t slash = address.find('/', hostStart);
    httplib::Client client(address.substr(0, slash));
    client.set_connection_timeout(Micros(timeoutSeconds));
    client.set_read_timeout(Micros(timeoutSeconds));
    client.set_write_timeout(Micros(timeoutSeconds));
    // A watch ends the request at its deadline or when the service goes away: a server that drips its
    // answer would otherwise keep every single read within its timeout for ever.
    bool done = false, late = false, tooBig = false;
    std::string body;
    std::thread watch([&] {
        std::unique_lock lock(flights.mutex);
        const auto deadline = std::chrono::steady_clock::now() + Micros(timeoutSeconds);
        while (!done) {
            if (flights.closing || std::chrono::steady_clock::now() >= deadline) {
                late = !flights.closing;
                client.stop();
            }
            flights.changed.wait_for(lock, std::chrono::milliseconds(50));
        }
    });
    auto res = client.Get(
        slash == std::string::npos ? "/" : address.substr(slash),
        [](const httplib::Response& r) { return r.status == 200; },
        [&](const char* data, std::size_t length) {
            tooBig = body.size() + length > kMaxAnswerBytes;
            if (!tooBig) body.append(data, length);
            return !tooBig;
        });
    {
        std::lock_guard lock(flights.mutex);
        done = true;
    }
    flights.changed.notify_all();
    watch.join();
    if (tooBig) {
        a.error = address + ": the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        return a;
    }
    if (late) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        a.error = address + ": no whole answer within " + seconds + " seconds";
        return a;
    }
    if (!res) {
        a.error = address + ": " + httplib::to_string(res.error());
        return a;
    }
    if (res->status != 200) {
        a.error = address + ": status " + std::to_string(res->status);
        return a;
    }
    return Parse(address, body);
}

// On a desktop each fetch runs on a thread of its own, which holds what it needs; the service going away
// breaks its connection off, and an answer that comes after is dropped.
void HttpRemoteConfig::StartDownload(MainThreadQueue::Ticket ticket, std::function<void(Answer)> done) {
    {
        std::lock_guard lock(flights_->mutex);
        ++flights_->running;
    }
    std::thread([queue = &queue_, ticket, flights = flights_, address = address_, timeout = timeoutSeconds_,
                 done = std::move(done)]() mutable {
        Answer a = Download(address, timeout, *flights);
        std::lock_guard lock(flights->mutex);
        --flights->running;
        flights->changed.notify_all();
        if (flights->closing) return;  // the service is gone; nobody waits for the answer
        queue->Answer(ticket, [a = std::move(a), done = std::move(done)] { done(a); });
    }).detach();
}

}  // namespace svc
