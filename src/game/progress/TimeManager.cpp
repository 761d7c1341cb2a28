/*
 * Watches the clock for the player record: it reports a new login day and keeps the ad-free time
 * counting down. Both checks run at start and then every frame, reading the record and passing
 * changes to PlayerDataManager. The day check stops once it has found a new day, until OnStart
 * sets `checkdate` again.
 */
#include "game/progress/TimeManager.h"

#include <algorithm>
#include <limits>

#include "engine/platform/log.h"
#include "game/progress/DateTimeHelper.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

void TimeManager::OnCreate() { Instance.Register(*this); }

void TimeManager::OnStart() {
    if (auto* pdm = PlayerDataManager::Instance.get()) {
        eng::log::Info("date now: " + DateTimeHelper::Now(pdm->clock()).ToString());
        eng::log::Info("lastDay: " + pdm->_playerData.lastTimeLogin.ToString());
    }
    checkdate = true;
    CheckDateLogin();
    ChecKTimeNoAds();
}

void TimeManager::OnUpdate() {
    ChecKTimeNoAds();
    if (checkdate) CheckDateLogin();
}

void TimeManager::CheckDateLogin() {
    auto* pdm = PlayerDataManager::Instance.get();
    if (!pdm) return;
    const DateTime now = DateTimeHelper::Now(pdm->clock());
    const DateTime& last = pdm->_playerData.lastTimeLogin;
    // Each part on its own, so a clock set back can still count as a new day (15 February after 10 March).
    const bool newDay = now.Year() > last.Year() || now.Month() > last.Month() || now.Day() > last.Day();
    if (!newDay) return;
    pdm->ChangeDayLoggin();
    checkdate = false;
}

void TimeManager::ChecKTimeNoAds() {
    auto* pdm = PlayerDataManager::Instance.get();
    if (!pdm || !pdm->_playerData.noAdsPartTime.isActive) return;
    const eng::Clock& clock = pdm->clock();
    // Both instants pass through the same conversion and clock, so their difference is in plain
    // seconds. An end 90 seconds ahead gives 90 and a passed end gives a negative number. An end
    // 3,000,000,000 seconds ago is held at the int minimum; cut to 32 bits it would read as about
    // 41 years left.
    const std::int64_t end = DateTimeHelper::ToUnixTimestamp(pdm->_playerData.noAdsPartTime.timeEnd, &clock);
    const std::int64_t now = DateTimeHelper::ToUnixTimestamp(DateTimeHelper::Now(clock), &clock);
    // Saturated, not cut: an end long past would otherwise wrap into years of ad-free play.
    timeRemainning = static_cast<int>(std::clamp<std::int64_t>(end - now, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    pdm->ChangeTimeToOffNoAds(timeRemainning);
}

void TimeManager::TestNextDay() {
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeDayLoggin();
}

}  // namespace game
