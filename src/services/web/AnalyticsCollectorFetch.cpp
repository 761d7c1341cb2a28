/*
 * Sends queued lines to the collector in batches, one line of text each. Enqueue, a successful
 * post and the end of a retry pause all call Run, which starts a post only when none is in flight
 * and no pause is running. The batch travels with its request and returns to the queue if the post
 * fails.
 */
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/log.h"
#include "services/AnalyticsCollector.h"

namespace svc {

// In the browser there are no threads: a batch is posted with the page's fetch, one at a time, and a
// refused batch goes back to the front of the queue and is tried again after a growing pause.
namespace {

// Lives from Run until the browser answers: the request reads body through a bare pointer, and
// batch keeps the lines for a retry.
struct Post {
    AnalyticsCollector* collector;
    std::vector<std::string> batch;
    std::string body;
};

}  // namespace

std::unique_ptr<AnalyticsCollector> AnalyticsCollector::Start(const std::string& address, Tuning tuning) {
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
        eng::log::Error("analytics collector address '" + address + "' is not an http:// address; not posting");
        return nullptr;
    }
    // The search starts past the scheme's own slashes. Without a later slash the whole address is
    // the origin and the path becomes "/".
    std::size_t slash = address.find('/', address.find("://") + 3);
    std::string origin = address.substr(0, slash), path = slash == std::string::npos ? "/" : address.substr(slash);
    return std::unique_ptr<AnalyticsCollector>(new AnalyticsCollector(origin, path, tuning));
}

AnalyticsCollector::AnalyticsCollector(std::string origin, std::string path, Tuning tuning)
    : origin_(std::move(origin)), path_(std::move(path)), tuning_(tuning) {}

// The page's services live as long as the page, so no post or retry outlives the collector there.
AnalyticsCollector::~AnalyticsCollector() { stop_ = true; }

void AnalyticsCollector::Enqueue(std::string line) {
    // A full queue gives up its oldest line for the new one.
    if (queue_.size() >= tuning_.maxQueued) {
        queue_.pop_front();
        ++dropped_;
    }
    queue_.push_back(std::move(line));
    Run();
}

std::size_t AnalyticsCollector::dropped() const { return dropped_; }
std::size_t AnalyticsCollector::sent() const { return sent_; }

void AnalyticsCollector::Run() {
    // The flags keep it to one post at a time and stop a new line from cutting a retry pause
    // short.
    if (stop_ || posting_ || waiting_ || queue_.empty()) return;
    auto* post = new Post{this, {}, {}};
    std::size_t n = std::min(tuning_.batchSize, queue_.size());
    post->batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    for (const auto& l : post->batch) post->body += l + "\n";
    posting_ = true;
    static const char* headers[] = {"Content-Type", "application/x-ndjson", nullptr};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.requestHeaders = headers;
    attr.requestData = post->body.data();
    attr.requestDataSize = post->body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(tuning_.timeoutSeconds * 1000.0);
    attr.userData = post;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        // Takes back ownership of the Post, so it is freed on every way out.
        std::unique_ptr<Post> p(static_cast<Post*>(fetch->userData));
        const bool ok = fetch->status >= 200 && fetch->status < 300;
        // Read before the close, which frees the fetch.
        const int status = fetch->status;
        emscripten_fetch_close(fetch);
        AnalyticsCollector& c = *p->collector;
        c.posting_ = false;
        if (c.stop_) return;
        if (ok) {
            c.sent_ += p->batch.size();
            c.pause_ = 0.0;
            c.Run();
            return;
        }
        eng::log::Warning("analytics collector: post failed (status " + std::to_string(status) + "); will retry");
        // Back at the front in their old order, ahead of lines queued meanwhile. With a limit of
        // 100, 20 returned lines and 90 waiting make 110, so the 10 oldest are dropped.
        c.queue_.insert(c.queue_.begin(), std::make_move_iterator(p->batch.begin()), std::make_move_iterator(p->batch.end()));
        while (c.queue_.size() > c.tuning_.maxQueued) {
            c.queue_.pop_front();
            ++c.dropped_;
        }
        // With a first pause of 2 and a maximum of 10, failures in a row wait 2, 4, 8, then 10
        // seconds; a success starts over.
        c.pause_ = c.pause_ == 0.0 ? c.tuning_.firstRetrySeconds : std::min(c.pause_ * 2.0, c.tuning_.maxRetrySeconds);
        c.waiting_ = true;
        emscripten_async_call([](void* self) {
            auto* again = static_cast<AnalyticsCollector*>(self);
            again->waiting_ = false;
            again->Run();
        }, &c, static_cast<int>(c.pause_ * 1000.0));
    };
    emscripten_fetch(&attr, (origin_ + path_).c_str());
}

}  // namespace svc
