#include "services/FileAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"

namespace svc {

namespace {

std::string Two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string DateOf(const eng::LocalDateTime& t) {
    return std::to_string(t.year) + "-" + Two(t.month) + "-" + Two(t.day);
}

std::string TimeOf(const eng::LocalDateTime& t) {
    int off = t.utcOffsetMinutes;
    std::string zone = std::string(off < 0 ? "-" : "+") + Two(std::abs(off) / 60) + ":" + Two(std::abs(off) % 60);
    return DateOf(t) + "T" + Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second) + zone;
}

// "http://host:port/path" into "http://host:port" and "/path"; false when it is not an http address.
bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
    std::size_t hostStart = address.find("://") + 3;
    std::size_t slash = address.find('/', hostStart);
    if (slash == hostStart) return false;
    origin = address.substr(0, slash);
    path = slash == std::string::npos ? "/" : address.substr(slash);
    return true;
}

}  // namespace

// ---- collector

std::unique_ptr<AnalyticsCollector> AnalyticsCollector::Start(const std::string& address, Tuning tuning) {
    std::string origin, path;
    if (!SplitAddress(address, origin, path)) {
        eng::log::Error("analytics collector address '" + address + "' is not an http:// address; not posting");
        return nullptr;
    }
    return std::unique_ptr<AnalyticsCollector>(new AnalyticsCollector(origin, path, tuning));
}

AnalyticsCollector::AnalyticsCollector(std::string origin, std::string path, Tuning tuning)
    : origin_(std::move(origin)), path_(std::move(path)), tuning_(tuning), thread_([this] { Run(); }) {}

AnalyticsCollector::~AnalyticsCollector() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AnalyticsCollector::Enqueue(std::string line) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= tuning_.maxQueued) {
            queue_.pop_front();
            ++dropped_;
        }
        queue_.push_back(std::move(line));
    }
    wake_.notify_all();
}

std::size_t AnalyticsCollector::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::size_t AnalyticsCollector::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void AnalyticsCollector::Run() {
    httplib::Client client(origin_);
    auto timeout = std::chrono::duration<double>(tuning_.timeoutSeconds);
    client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    client.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout));
    double pause = 0.0;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (queue_.empty()) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            continue;
        }
        if (pause > 0.0 && wake_.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stop_; })) break;
        // The batch leaves the queue while it is in flight and goes back to its front if the post fails.
        std::size_t n = std::min(tuning_.batchSize, queue_.size());
        std::vector<std::string> batch(std::make_move_iterator(queue_.begin()),
                                       std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        std::string body;
        for (const auto& l : batch) body += l + "\n";
        lock.unlock();
        auto res = client.Post(path_, body, "application/x-ndjson");
        bool ok = res && res->status >= 200 && res->status < 300;
        if (!ok)
            eng::log::Warning("analytics collector: post failed (" +
                              (res ? "status " + std::to_string(res->status) : httplib::to_string(res.error())) +
                              "); will retry");
        lock.lock();
        if (ok) {
            sent_ += n;
            pause = 0.0;
            continue;
        }
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        while (queue_.size() > tuning_.maxQueued) {
            queue_.pop_front();
            ++dropped_;
        }
        pause = pause == 0.0 ? tuning_.firstRetrySeconds : std::min(pause * 2.0, tuning_.maxRetrySeconds);
    }
}

// ---- file sink

FileAnalyticsSink::FileAnalyticsSink(std::string folder, const eng::Clock& clock, std::string sessionId,
                                     std::unique_ptr<AnalyticsCollector> collector)
    : folder_(std::move(folder)), clock_(clock), sessionId_(std::move(sessionId)), collector_(std::move(collector)) {}

std::string FileAnalyticsSink::CurrentFile() const { return folder_ + "/" + DateOf(clock_.Now()) + ".jsonl"; }

void FileAnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
    for (auto& [k, v] : userProperties_)
        if (k == name) {
            v = value;
            return;
        }
    userProperties_.emplace_back(name, value);
}

void FileAnalyticsSink::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    eng::LocalDateTime now = clock_.Now();
    nlohmann::ordered_json line;
    line["time"] = TimeOf(now);
    line["session"] = sessionId_;
    line["event"] = name;
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& p : params) {
        if (const auto* s = std::get_if<std::string>(&p.value)) line["params"][p.name] = *s;
        else line["params"][p.name] = std::get<double>(p.value);
    }
    line["user"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : userProperties_) line["user"][k] = v;
    // Texts from the game are not trusted to be valid UTF-8; a bad byte must not lose the event.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    Append(folder_ + "/" + DateOf(now) + ".jsonl", text + "\n");
    if (collector_) collector_->Enqueue(std::move(text));
}

bool FileAnalyticsSink::Append(const std::string& file, const std::string& line) {
    bool ok = eng::EnsureDirectory(folder_);
    int fd = ok ? ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    ssize_t written = -1;
    int err = ok ? 0 : ENOENT;
    if (fd >= 0) {
        written = ::write(fd, line.data(), line.size());
        if (written < 0) err = errno;
        ::close(fd);
    } else if (ok) {
        err = errno;
    }
    ok = written == static_cast<ssize_t>(line.size());
    if (!ok && !failing_)
        eng::log::Error("analytics: cannot append to " + file + " (" + std::strerror(err ? err : EIO) +
                        "); events are not kept until it works again");
    if (ok && failing_) eng::log::Info("analytics: writing to " + file + " works again");
    failing_ = !ok;
    return ok;
}

}  // namespace svc
