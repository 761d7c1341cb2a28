/*
 * Keeps reminders as a JSON list under one settings key; each change reads the whole list, alters
 * it and writes it back. Schedule adds entries, Advance posts the due ones and then moves them on
 * or drops them, and Listing prints what is stored. Ids of dropped one-time reminders are held in
 * memory only, so Status answers Delivered just within the run that dropped them. Without a store,
 * the calls that need one do nothing or answer 0 or Unknown.
 */
#include "services/DesktopNotifications.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/storage/settings.h"

namespace svc {

namespace {

nlohmann::json ToJson(const DesktopNotifications::Entry& e) {
    const Notification& n = e.notification;
    return {{"id", e.id},          {"channel", e.channel},     {"title", n.title},
            {"text", n.text},      {"small_icon", n.smallIcon}, {"large_icon", n.largeIcon},
            {"fire", n.fireUnixSeconds}, {"fire_local", n.fireLocal}, {"repeat_seconds", n.repeatSeconds}};
}

// Fields read with at() must be present, while those read with value() fall back to a default when
// missing; a wrong type throws in both cases. On false, e may be partly filled and has to be
// discarded.
bool FromJson(const nlohmann::json& j, DesktopNotifications::Entry& e) {
    if (!j.is_object()) return false;
    try {
        e.id = j.at("id").get<int>();
        e.channel = j.at("channel").get<std::string>();
        Notification& n = e.notification;
        n.title = j.at("title").get<std::string>();
        n.text = j.at("text").get<std::string>();
        n.smallIcon = j.value("small_icon", std::string());
        n.largeIcon = j.value("large_icon", std::string());
        n.fireUnixSeconds = j.at("fire").get<std::int64_t>();
        n.fireLocal = j.value("fire_local", std::string());
        n.repeatSeconds = j.value("repeat_seconds", std::int64_t{0});
        return n.repeatSeconds >= 0;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The fire time as the local wall time of this machine's zone.
std::string LocalText(std::int64_t unixSeconds) {
    eng::LocalDateTime t = eng::LocalDateTimeAt(unixSeconds);
    char b[48];
    // The sign is printed on its own, so hours and minutes come from the absolute offset: -210
    // becomes 210 and prints as "-03:30".
    int off = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.utcOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return b;
}

// Hours are used only when they divide evenly: 86400 gives "every 24 h", 5400 gives "every 5400
// s".
std::string RepeatText(std::int64_t seconds) {
    if (seconds <= 0) return "once";
    if (seconds % 3600 == 0) return "every " + std::to_string(seconds / 3600) + " h";
    return "every " + std::to_string(seconds) + " s";
}

}  // namespace

std::vector<DesktopNotifications::Entry> DesktopNotifications::Read(const eng::Settings& store,
                                                                    std::vector<std::string>* problems) {
    std::vector<Entry> out;
    std::string text = store.GetString(kScheduleKey, "[]");
    // With exceptions switched off, broken text parses to a discarded value, which is not an
    // array, so it takes the same path as valid JSON of another kind.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) {
        if (problems) problems->push_back(std::string(kScheduleKey) + " is not a JSON list");
        return out;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        Entry e;
        if (FromJson(j[i], e)) out.push_back(std::move(e));
        else if (problems) problems->push_back(std::string(kScheduleKey) + " entry " + std::to_string(i + 1) + " cannot be read");
    }
    return out;
}

// Replaces the whole stored list, so entries that Read skipped are gone after the next write.
void DesktopNotifications::Write(const std::vector<Entry>& entries) {
    if (!store_) return;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : entries) j.push_back(ToJson(e));
    store_->SetString(kScheduleKey, j.dump());
}

std::string DesktopNotifications::Listing(const eng::Settings& store) {
    std::vector<std::string> problems;
    std::vector<Entry> entries = Read(store, &problems);
    std::ostringstream out;
    if (entries.empty()) out << "No reminder is scheduled.\n";
    for (const auto& e : entries) {
        const Notification& n = e.notification;
        out << "#" << e.id << "  " << LocalText(n.fireUnixSeconds) << "  "
            << RepeatText(n.repeatSeconds) << "  [" << e.channel << "]  " << n.title << ": " << n.text << "\n";
    }
    for (const auto& p : problems) out << "(skipped: " << p << ")\n";
    return out.str();
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& c) {
    if (!store_) return;
    nlohmann::json j = nlohmann::json::parse(store_->GetString(kChannelsKey, "{}"), nullptr, false);
    // A damaged channel record starts again as an empty object. Registering a known id overwrites
    // its entry.
    if (!j.is_object()) j = nlohmann::json::object();
    j[c.id] = {{"name", c.name}, {"description", c.description}, {"importance", c.importance}};
    store_->SetString(kChannelsKey, j.dump());
}

int DesktopNotifications::Schedule(const Notification& n, const std::string& channelId) {
    if (!store_) return 0;
    std::vector<Entry> entries = Read(*store_);
    int id = 1;
    for (const auto& e : entries) id = std::max(id, e.id + 1);
    // The stored counter keeps the id of a removed entry from being given out again, and the loop
    // covers a counter that lags behind the list. With ids 3 and 7 listed and the counter at 5,
    // the new id is 8 and the counter becomes 9.
    id = std::max(id, store_->GetInt("notifications.next_id", 1));
    store_->SetInt("notifications.next_id", id + 1);
    entries.push_back({id, channelId, n});
    Write(entries);
    return id;
}

ScheduleStatus DesktopNotifications::Status(int id) const {
    if (!store_) return ScheduleStatus::Unknown;
    for (const auto& e : Read(*store_))
        if (e.id == id) return ScheduleStatus::Scheduled;
    if (std::find(delivered_.begin(), delivered_.end(), id) != delivered_.end()) return ScheduleStatus::Delivered;
    return ScheduleStatus::Unknown;
}

void DesktopNotifications::CancelAll() { Write({}); }

void DesktopNotifications::Advance(std::int64_t now) {
    if (!store_) return;
    std::vector<Entry> entries = Read(*store_);
    bool changed = false;
    for (auto it = entries.begin(); it != entries.end();) {
        Notification& n = it->notification;
        if (n.fireUnixSeconds > now) {
            ++it;
            continue;
        }
        std::string error;
        // A failed post is only logged; the entry still moves on or is dropped below, so the same
        // firing is not tried again on the next call.
        if (!poster_ || !poster_(n, error))
            eng::log::Warning("reminder #" + std::to_string(it->id) + " not shown: " +
                              (error.empty() ? std::string("no desktop notification service") : error));
        changed = true;
        if (n.repeatSeconds > 0) {
            // A game that was away for several periods posts once and waits for the next one.
            std::int64_t periods = (now - n.fireUnixSeconds) / n.repeatSeconds + 1;
            // The division counts the full periods missed, and the added one puts the new time
            // strictly after now. With fire time 1000, repeat 100 and now 1250, that is 2 + 1 = 3
            // periods, so the next time is 1300.
            n.fireUnixSeconds += periods * n.repeatSeconds;
            n.fireLocal = LocalText(n.fireUnixSeconds);
            ++it;
        } else {
            // The id is saved first because erase invalidates the iterator; erase then returns the
            // entry to continue with.
            delivered_.push_back(it->id);
            it = entries.erase(it);
        }
    }
    if (changed) Write(entries);
}

}  // namespace svc
