#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "services/HttpRemoteConfig.h"
#include "services/HttpRemoteConfigFlights.h"

namespace svc {

namespace {

// What one request needs until the browser answers it.
struct Request {
    std::string address;
    std::function<void(std::string body, std::string error)> done;
};

void Answered(emscripten_fetch_t* fetch) {
    std::unique_ptr<Request> r(static_cast<Request*>(fetch->userData));
    std::string body, error;
    if (fetch->status == 200) body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    else if (fetch->status == 0) error = r->address + ": no answer";
    else error = r->address + ": status " + std::to_string(fetch->status);
    emscripten_fetch_close(fetch);
    r->done(std::move(body), std::move(error));
}

}  // namespace

// In the browser an http address goes to the page's own fetch; a file: address reads the packed data.
// The browser answers on the main thread between frames; the answer still waits for the frame's start,
// and one that comes after the service has gone is dropped.
void HttpRemoteConfig::StartDownload(MainThreadQueue::Ticket ticket, std::function<void(Answer)> done) {
    if (!IsHttpAddress(address_)) {
        queue_.Answer(ticket, [a = ReadFile(address_), done = std::move(done)] { done(a); });
        return;
    }
    auto* request = new Request{address_, [queue = &queue_, ticket, flights = flights_, address = address_,
                                           done = std::move(done)](std::string body, std::string error) {
        if (flights->closing) return;
        Answer a;
        if (!error.empty()) a.error = std::move(error);
        else if (body.size() > kMaxAnswerBytes)
            a.error = address + ": the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        else a = Parse(address, body);
        queue->Answer(ticket, [a = std::move(a), done] { done(a); });
    }};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds_ * 1000.0);
    attr.userData = request;
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    emscripten_fetch(&attr, address_.c_str());
}

}  // namespace svc
