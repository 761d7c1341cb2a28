/*
 * Turns events into JSON lines and appends them to a file named after the local date. LogEvent
 * builds the line, passes it to Append and then to the collector if there is one, whether or not
 * the file write worked. User properties live in memory, and each event carries the values they
 * have at that moment.
 */
#include "services/FileAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // The sign is taken from the whole offset, since dividing would lose it below one hour: -30
    // gives 0 hours but must print as "-00:30".
    std::string zone = std::string(off < 0 ? "-" : "+") + Two(std::abs(off) / 60) + ":" + Two(std::abs(off) % 60);
    return DateOf(t) + "T" + Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second) + zone;
}

}  // namespace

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
    // One clock reading serves both the time field and the file name, so a line written around
    // midnight lands in the file of its own date.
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
    // The newline travels in the same buffer as the text, to keep it one write; the collector gets
    // the text without it. This has to come before the move below empties text.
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
    // A short write counts as a failure too. It sets no errno, so err stays 0 and the message
    // falls back to EIO.
    ok = written == static_cast<ssize_t>(line.size());
    if (!ok && !failing_)
        eng::log::Error("analytics: cannot append to " + file + " (" + std::strerror(err ? err : EIO) +
                        "); events are not kept until it works again");
    if (ok && failing_) eng::log::Info("analytics: writing to " + file + " works again");
    failing_ = !ok;
    return ok;
}

}  // namespace svc
