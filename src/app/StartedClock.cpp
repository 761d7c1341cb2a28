/*
 * Tells the local time of a run from a starting instant, kept as Unix time in ticks, plus the
 * scene's real time. StartTicks makes such a value from text, Now adds the elapsed time afresh on
 * each call, and Skip moves the start itself, so later readings keep the jump.
 */
#include "app/StartedClock.h"

#include "engine/scene/scene.h"
#include "game/progress/DateTimeHelper.h"

namespace app {

void StartedClock::Skip(std::int64_t seconds) { start_ += seconds * game::DateTime::kTicksPerSecond; }

eng::LocalDateTime StartedClock::Now() const {
    const double elapsed = scene_ ? scene_->time().realtime : 0.0;
    const std::int64_t ticks = start_ + static_cast<std::int64_t>(elapsed * game::DateTime::kTicksPerSecond);
    // Rounds down, so the rest is never negative before 1970 either: -1 tick gives second -1 and a
    // rest of kTicksPerSecond - 1.
    const std::int64_t seconds = ticks / game::DateTime::kTicksPerSecond - (ticks % game::DateTime::kTicksPerSecond < 0);
    const std::int64_t rest = ticks - seconds * game::DateTime::kTicksPerSecond;
    return eng::LocalDateTimeAt(seconds, static_cast<int>(rest * 100));
}

int StartedClock::UtcOffsetMinutesAt(std::int64_t unixSeconds) const {
    return eng::LocalDateTimeAt(unixSeconds).utcOffsetMinutes;
}

std::int64_t StartTicks(const std::string& now) {
    game::DateTime t = *game::DateTime::Parse(now);
    const eng::SystemClock zone;
    const std::int64_t fraction = t.ticks % game::DateTime::kTicksPerSecond;
    t.ticks -= fraction;
    return game::DateTimeHelper::ToUnixTimestamp(t, &zone) * game::DateTime::kTicksPerSecond + fraction;
}

}  // namespace app
