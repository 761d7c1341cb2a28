/*
 * Checks the running game against a list of rules and gives back the first broken one as a
 * sentence; an empty string means a rule holds. FirstBroken goes through the player's record
 * first, which needs a PlayerDataManager, then the open screens, then the level in play. A rule
 * whose map, catalogue list or manager is absent counts as kept. The level rule alone carries
 * state from call to call, so the same object has to be asked again each time.
 */
#include "game/progress/GameInvariants.h"

#include <map>

#include "engine/scene/scene.h"
#include "game/core/GameTypes.h"
#include "game/level/LevelController.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/DateTimeHelper.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {

// A level in play ends by its countdown (seconds) or before; minutes of play mean it never will.
constexpr double kLongestPlaySeconds = 120.0;

std::string CurrentLevelsRule(const PlayerData& d, const LevelDatabaseController& levels) {
    for (const ModeRow& m : Modes()) {
        const int count = levels.LevelCount(m.mode), current = d.*m.current;
        // An empty catalogue list leaves its mode unchecked, since no number fits 1..0. With 40
        // levels, 1 and 40 pass while 0 and 41 are reported.
        if (count > 0 && (current < 1 || current > count))
            return std::string("the current ") + m.name + " level " + std::to_string(current) +
                   " is outside the catalogue's 1.." + std::to_string(count);
    }
    return {};
}

std::string StarsRule(const PlayerData& d) {
    for (const ModeRow& m : Modes()) {
        const std::optional<IdMap>& map = d.*m.levels;
        if (!map) continue;
        // -1 marks a level not open yet; 0 to 3 are the stars of an open one.
        for (const auto& [id, stars] : map->entries())
            if (stars < -1 || stars > 3)
                return std::string(m.name) + " level " + std::to_string(id) + " holds " + std::to_string(stars) + " stars";
    }
    return {};
}

std::string SkinsRule(const PlayerData& d, const SkinDatabaseController& skins) {
    // Ids are checked as 1-based positions in the catalogue, not against ids stored there: with 12
    // skins, 1 to 12 pass.
    const auto inCatalogue = [](int id, const std::vector<SkinDB>& list) { return id >= 1 && id <= static_cast<int>(list.size()); };
    if (!skins.listSkin.empty() && !inCatalogue(d.currentSkin, skins.listSkin))
        return "the character skin " + std::to_string(d.currentSkin) + " is not in the catalogue";
    if (!skins.listSkinLine.empty() && !inCatalogue(d.currentSkinLine, skins.listSkinLine))
        return "the line skin " + std::to_string(d.currentSkinLine) + " is not in the catalogue";
    const std::pair<const std::optional<std::vector<DataSkin>>*, const std::vector<SkinDB>*> kinds[] = {
        {&d.dataSkins, &skins.listSkin}, {&d.dataSkinLine, &skins.listSkinLine}};
    for (const auto& [stored, list] : kinds) {
        if (!*stored || list->empty()) continue;
        for (const DataSkin& s : **stored)
            if (!inCatalogue(s.id, *list)) return "a stored skin id " + std::to_string(s.id) + " is not in the catalogue";
    }
    return {};
}

std::string AdFreeRule(const PlayerData& d, const eng::Clock& clock) {
    if (!d.noAdsPartTime.isActive) return {};
    // Both times go through the same conversion and clock before they are subtracted, and one
    // second of slack is allowed. An end already past gives a negative difference and passes.
    const std::int64_t end = DateTimeHelper::ToUnixTimestamp(d.noAdsPartTime.timeEnd, &clock);
    const std::int64_t now = DateTimeHelper::ToUnixTimestamp(DateTimeHelper::Now(clock), &clock);
    if (end - now > kNoAdsSeconds + 1)
        return "the ad-free period ends " + std::to_string(end - now) + " s from now, beyond its half hour";
    return {};
}

std::string ScreensRule() {
    auto* ui = UIManager::Instance.get();
    if (!ui) return {};
    std::map<std::string, int> open;
    // The count goes up only for a screen that exists and is active, because the tests before it
    // cut the condition short. Hidden screens of the same name therefore don't count.
    for (const auto& screen : ui->listUI)
        if (eng::GameObject* o = screen.get(); o && o->activeInHierarchy() && ++open[o->name] > 1)
            return "the screen \"" + o->name + "\" is open twice";
    return {};
}

}  // namespace

std::string GameInvariants::LevelEndsRule() {
    LevelController* level = LevelController::Instance.get();
    // Leaving PLAYING forgets the level, so its count starts from zero when it plays again.
    if (!level || level->lvState != ELevelState::PLAYING) {
        levelSeen_ = nullptr;
        return {};
    }
    const double now = level->scene().time().time;
    // The pointer serves only to tell one level from another and is not followed.
    if (levelSeen_ != level) {
        levelSeen_ = level;
        playingSince_ = now;
    }
    // A level first seen at 10.0 s passes at 130.0 and is reported at 130.5, as 120 s.
    if (now - playingSince_ > kLongestPlaySeconds)
        return "the level in play has not ended " + std::to_string(static_cast<int>(now - playingSince_)) +
               " s after its start";
    return {};
}

std::string GameInvariants::FirstBroken(eng::Scene& scene) {
    auto* pdm = PlayerDataManager::Instance.get();
    if (pdm) {
        const PlayerData& d = pdm->_playerData;
        if (d.coinCounts < 0) return "the coins are " + std::to_string(d.coinCounts);
        std::string broken;
        // From here each check runs only while the sentence is empty, so a later rule can't
        // overwrite an earlier finding.
        if (auto* levels = pdm->_levelDatabaseController.get()) broken = CurrentLevelsRule(d, *levels);
        if (broken.empty()) broken = StarsRule(d);
        if (broken.empty())
            if (auto* skins = pdm->_skinDatabaseController.get()) broken = SkinsRule(d, *skins);
        if (broken.empty() && scene.clock()) broken = AdFreeRule(d, *scene.clock());
        if (!broken.empty()) return broken;
    }
    if (std::string broken = ScreensRule(); !broken.empty()) return broken;
    // Reached only when the rules above hold; otherwise the level's memory stays as it was.
    return LevelEndsRule();
}

std::string ModeInPlay() {
    auto* pdm = PlayerDataManager::Instance.get();
    // The record names a mode even with no level loaded, so a LevelController must exist before
    // that mode counts as played.
    if (!pdm || !LevelController::Instance.get()) return {};
    return ToString(pdm->_playerData.typeLevelCurrent);
}

}  // namespace game
