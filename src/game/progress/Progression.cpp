/*
 * Works out what follows a win: the next level, invitations to other modes, the reward bar and the
 * rating prompt. Each rule reads the player record as const and returns its decision, so the
 * caller has to store the returned countdowns and skins. NextAfterWin passes to RandomNormalLevel
 * once the normal levels are done, and `lastDrawn` is the state the caller keeps between those
 * draws. RewardAfterWin calls DrawRewardSkin when the stored reward cannot be used. The reward and
 * invitation rules expect lvCompleteCounts to include the level just won.
 */
#include "game/progress/Progression.h"

#include <string>

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/Modes.h"

namespace game {

namespace {

constexpr int kFirstRandomLevel = 20;
constexpr int kInvitationFrom = 10, kInvitationEvery = 7, kInvitationsTakeTurnsFrom = 20;
constexpr int kLevelsPerRewardSkin = 5;

// A missing list counts as not all owned, while an empty one counts as all owned.
bool AllOwned(const std::optional<std::vector<DataSkin>>& list) {
    if (!list) return false;
    for (const auto& s : *list)
        if (!s.isUnlock) return false;
    return true;
}

// A skin the record has no entry for counts as not owned, so it can still be drawn as a reward.
bool Owned(const PlayerData& d, ETypeSkin kind, int id) {
    const DataSkin* s = FindSkin(d, id, kind);
    return s && s->isUnlock;
}

}  // namespace

// ---- the next level

int RandomNormalLevel(int normalCount, int lastDrawn, eng::Random& random) {
    // The last level is left out of the draw: 30 levels give 20 to 29, while 21 levels give high =
    // 20, too low for the late range, so the draw is from 1 to 20.
    const int high = normalCount - 1;
    // A catalogue too short for the draw from level 20 draws from its first level instead.
    const int low = high >= kFirstRandomLevel + 1 ? kFirstRandomLevel : 1;
    int id = low;
    // The redraw loop needs at least two candidates to end. With a single one, `id` keeps `low`
    // even if it was the last drawn.
    if (high > low) {
        do id = random.Range(low, high + 1);
        while (id == lastDrawn);
    } else if (high < low) {
        id = 1;
    }
    eng::log::Info("GetRandomLV-" + std::to_string(id));
    return id;
}

NextLevel NextAfterWin(const PlayerData& d, const LevelDatabaseController& levels, eng::Random& random, int& lastDrawn) {
    NextLevel next;
    next.mode = d.typeLevelCurrent;
    const ModeRow* row = ModeOf(next.mode);
    if (!row) return next;
    const int count = levels.LevelCount(next.mode), current = d.*row->current;
    next.way = NextLevel::Way::Play;
    // Only a mode with this flag goes on after its last level. With 30 levels and current 30 the
    // next is random; with current 12 it is 13, unless completeAllLV is already set.
    if (row->randomAfterLast) {
        next.allNormalPassed = current >= count;
        if (d.completeAllLV || next.allNormalPassed) {
            next.level = lastDrawn = RandomNormalLevel(count, lastDrawn, random);
        } else {
            next.level = current + 1;
        }
        return next;
    }
    if (current >= count) {
        next.way = NextLevel::Way::List;
        return next;
    }
    next.level = current + 1;
    const std::optional<IdMap>& map = d.*row->levels;
    // A missing map or entry reads as -1, the same as locked, so it leads to the unlock offer
    // rather than into play.
    if (row->opensOneByOne && (map ? map->Get(next.level).value_or(-1) : -1) < 0) next.way = NextLevel::Way::UnlockOffer;
    return next;
}

// ---- invitations

Invitations InvitationsAfterNormalWin(const PlayerData& d, int queenOpensAt) {
    Invitations out;
    const int n = d.lvCompleteCounts;
    out.countdown = d.coutdownShowSelectLVNM;
    // The countdown stands still until the tenth completed level. A stored 1 reaches 0 at level 10
    // and invites there, and the reset to 7 brings the next invitation at 17.
    if (out.countdown >= 1 && n >= kInvitationFrom) --out.countdown;
    if (n == queenOpensAt) out.notices.push_back(ModeNotice::QueenInvite);
    if (out.countdown > 0 || n < kInvitationFrom) return out;
    out.countdown = kInvitationEvery;
    // Levels 10 and 17 are below 20 and offer nightmare; at 24, (24 - 10) / 7 = 2 is even and
    // gives the bee queen; at 31 the result is 3 and gives nightmare again.
    const bool nightmare = n < kInvitationsTakeTurnsFrom || ((n - kInvitationFrom) / kInvitationEvery) % 2 == 1;
    out.notices.push_back(nightmare ? ModeNotice::NightmareInvite : ModeNotice::QueenInvite);
    return out;
}

// ---- the reward skin

TryNewSkin DrawRewardSkin(const PlayerData& d, const TryNewSkin& trial, const SkinDatabaseController& skins,
                          eng::Random& random) {
    // When the trial skin is the only one left, it is taken rather than drawing for ever.
    bool otherLeft = false;
    for (ETypeSkin kind : {ETypeSkin::CHARACTER, ETypeSkin::LINE})
        for (int id : skins.SkinIds(kind))
            if (!Owned(d, kind, id) && !(kind == trial.typeSkin && id == trial.idSkin)) otherLeft = true;
    TryNewSkin candidate;
    for (;;) {
        candidate.isActive = true;
        candidate.typeSkin = random.Range(0, 2) == 0 ? ETypeSkin::CHARACTER : ETypeSkin::LINE;
        const int count = static_cast<int>(skins.SkinIds(candidate.typeSkin).size());
        // Ids are drawn from 1 to the catalogue's size, which relies on them running from 1
        // without gaps.
        candidate.idSkin = random.Range(1, count + 1);
        const bool same = candidate.typeSkin == trial.typeSkin && candidate.idSkin == trial.idSkin;
        if (Owned(d, candidate.typeSkin, candidate.idSkin)) continue;
        if (same && otherLeft) continue;
        return candidate;
    }
}

RewardBar RewardAfterWin(const PlayerData& d, bool newLevel, const SkinDatabaseController& skins, eng::Random& random) {
    RewardBar bar;
    bar.from = bar.to = 100.0f;
    if (AllOwned(d.dataSkins) && AllOwned(d.dataSkinLine)) {
        bar.finished = "All skin is unlocked!";
        return bar;
    }
    if (AllLevelsWon(d)) {
        bar.finished = "You are complete all level!";
        return bar;
    }
    bar.endTrial = d.tryNewSkin.isActive;
    // A trial that ends now is replaced by its reset value, so the draw leaves out character skin
    // 1 instead of the skin being given back.
    const TryNewSkin trial = bar.endTrial ? TryNewSkin(false, ETypeSkin::CHARACTER, 1) : d.tryNewSkin;
    bar.reward = d.nextSkinReward;
    // None yet, or bought in the shop meanwhile: a new one.
    if (!bar.reward.isActive || Owned(d, bar.reward.typeSkin, bar.reward.idSkin))
        bar.drawn = bar.reward = DrawRewardSkin(d, trial, skins, random);
    // Seven completed levels give m = 2, so the bar runs from 20 to 40 percent.
    const int m = d.lvCompleteCounts % kLevelsPerRewardSkin;
    bar.from = (m - 1) / 5.0f * 100.0f;
    bar.to = m / 5.0f * 100.0f;
    bar.animate = newLevel;
    // At a multiple of five m is 0, which would put the bar at its start, so the full last step is
    // set by hand.
    if (newLevel && m == 0) {
        bar.lend = true;
        bar.from = 80.0f;
        bar.to = 100.0f;
    }
    return bar;
}

// ---- the rating prompt

RatingPrompt RatingAtNext(const PlayerData& d, int firstLevel, int countdown, int levelsBetween) {
    RatingPrompt out;
    if (d.rated) return out;
    const int n = d.lvCompleteCounts;
    // This ask stands apart from the countdown. At the first threshold a countdown of 0 or 1 adds
    // the second ask below.
    if (n == firstLevel - 1) ++out.asks;
    if (n < firstLevel - 1) return out;
    if (const int left = countdown - 1; left > 0) {
        out.countdown = left;
        return out;
    }
    ++out.asks;
    // The extra one is used up by the NEXT that asks: with levelsBetween 3 the stored 4 goes to 3,
    // 2 and 1 silently, and the fourth NEXT asks.
    out.countdown = levelsBetween + 1;
    return out;
}

}  // namespace game
