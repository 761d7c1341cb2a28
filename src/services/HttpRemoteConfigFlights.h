#pragma once
#include <condition_variable>
#include <mutex>

#include "services/HttpRemoteConfig.h"

namespace svc {

// The threads of the fetches and whether the service is going away. A thread keeps this alive by itself,
// so the service can go without waiting for a thread stuck in the network.
struct HttpRemoteConfig::Flights {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;
    int running = 0;
};

}  // namespace svc
