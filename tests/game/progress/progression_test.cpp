// The rules of progression on their own, over a record and catalogues made here: no scene, no popup.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/random.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/Modes.h"
#include "game/progress/Progression.h"

namespace {

using game::ETypeLevel;
using game::ETypeSkin;
using game::ModeNotice;
using game::NextLevel;
using game::PlayerData;
using Way = game::NextLevel::Way;

// Catalogues of 30 normal levels and 4 of every other mode; a record with every level open and unwon.
struct World {
    game::LevelDatabaseController levels;
    game::SkinDatabaseController skins;
    PlayerData d;
    eng::Random random{7};

    // Each row of game::Modes() carries member pointers to its catalogue list, its level map in
    // the record and its current level, so the loop fills every mode without naming it. A mode
    // added to that table gets its 4 levels here with no edit.
    World() {
        for (const game::ModeRow& m : game::Modes()) {
            // The tests lean on both counts: 30 is the last normal level and the bound the random
            // draws must stay below, and 4 is the last level in the rows of the other modes.
            const int n = m.mode == ETypeLevel::NORMAL ? 30 : 4;
            game::IdMap map;
            for (int id = 1; id <= n; ++id) {
                (levels.*m.list).push_back({id, m.mode, "level.tmj"});
                // The record and the catalogue must hold the same ids. The value 0 is open and
                // unwon; the cases below write -1 for a locked level and 1 for a won one.
                map.Set(id, 0);
            }
            d.*m.levels = map;
            d.*m.current = 1;
        }
        // The first pair is spelled out because a bare braced pair gives the list no element type
        // to deduce; the second then converts to it. Ids 1 to 3 exist in both kinds, so a skin is
        // known only by kind and id together.
        for (auto [list, kind] : {std::pair{&skins.listSkin, ETypeSkin::CHARACTER}, {&skins.listSkinLine, ETypeSkin::LINE}})
            for (int id = 1; id <= 3; ++id) list->push_back({.id = id, .eTypeSkin = kind});
        d.dataSkins = std::vector<game::DataSkin>{{1, true, 0}, {2, false, 0}, {3, false, 0}};
        d.dataSkinLine = std::vector<game::DataSkin>{{1, true, 0}, {2, false, 0}, {3, false, 0}};
    }
    // Changes only the record, not the catalogue, and an id that isn't in the list changes
    // nothing. The loop takes each entry by reference, since a copy would lose the unlock.
    void Own(ETypeSkin kind, int id) {
        for (auto& s : *(kind == ETypeSkin::CHARACTER ? d.dataSkins : d.dataSkinLine))
            if (s.id == id) s.isUnlock = true;
    }
};

TEST(Progression, TheNextLevelOfEveryModeAfterAWin) {
    struct Case {
        const char* what;
        ETypeLevel mode;
        int current;
        // Not used where the current level is the last one, as there is no later entry to write it
        // to.
        int nextValue;  // the stored value of the level after the current one
        Way way;
        int level;  // 0: drawn at random
    };
    // Two rows give a locked next level, -1, and must part ways: nightmare offers to unlock level
    // 3, while the bee queen simply plays level 2.
    const Case cases[] = {
        {"normal, on", ETypeLevel::NORMAL, 3, 0, Way::Play, 4},
        {"normal, the last", ETypeLevel::NORMAL, 30, 0, Way::Play, 0},
        {"nightmare, on", ETypeLevel::NIGHTMARE, 2, 0, Way::Play, 3},
        {"nightmare, the next locked", ETypeLevel::NIGHTMARE, 2, -1, Way::UnlockOffer, 3},
        {"nightmare, the last", ETypeLevel::NIGHTMARE, 4, 0, Way::List, 0},
        {"bee queen, on (a locked next level opens by winning)", ETypeLevel::BEEQUEEN, 1, -1, Way::Play, 2},
        {"bee queen, the last", ETypeLevel::BEEQUEEN, 4, 0, Way::List, 0},
        {"lion, on", ETypeLevel::LION, 3, 0, Way::Play, 4},
        {"lion, the last", ETypeLevel::LION, 4, 0, Way::List, 0},
        {"bonus", ETypeLevel::BONUS, 1, 0, Way::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.d.typeLevelCurrent = c.mode;
        // A mode without a row has no current level or map to set, so such a case runs on
        // typeLevelCurrent alone.
        if (const game::ModeRow* row = game::ModeOf(c.mode)) {
            w.d.*row->current = c.current;
            // Set adds an id that is missing, as the constructor relies on. Without the Contains
            // check, "nightmare, the last" would gain a level 5 and no longer be at the end.
            if (auto& map = w.d.*row->levels; map->Contains(c.current + 1)) map->Set(c.current + 1, c.nextValue);
        }
        // No level has the number -1, so it rules nothing out of the first draw, and finding it
        // unchanged afterwards shows that no draw took place.
        int lastDrawn = -1;
        const NextLevel next = game::NextAfterWin(w.d, w.levels, w.random, lastDrawn);
        EXPECT_EQ(next.way, c.way);
        EXPECT_EQ(next.mode, c.mode);
        EXPECT_EQ(next.allNormalPassed, c.mode == ETypeLevel::NORMAL && c.current == 30);
        // A level of 0 in the table stands for two things: with Way::Play the level is drawn and
        // only its range is known, while with List or Nothing the level isn't checked at all.
        if (c.level > 0) {
            EXPECT_EQ(next.level, c.level);
            EXPECT_EQ(lastDrawn, -1) << "nothing drawn";
        } else if (c.way == Way::Play) {
            EXPECT_GE(next.level, 20);
            EXPECT_LT(next.level, 30) << "never the last level again";
            EXPECT_EQ(lastDrawn, next.level);
        }
    }
}

// Once every normal level is passed, each next one is drawn from 20 up, never the same twice running.
TEST(Progression, PastTheLastNormalLevelEveryNextIsDrawnNeverTheSameTwiceRunning) {
    World w;
    // The current level stays at 1, far from the end, so it is this flag and not the position that
    // leads to a draw.
    w.d.completeAllLV = true;
    int lastDrawn = -1;
    std::set<int> seen;
    // Ten levels can come up, and 500 rounds are far more than needed to see each of them, which
    // the exact set below asks for.
    for (int i = 0; i < 500; ++i) {
        // NextAfterWin overwrites lastDrawn, so the earlier value has to be copied first for the
        // comparison.
        const int before = lastDrawn;
        const NextLevel next = game::NextAfterWin(w.d, w.levels, w.random, lastDrawn);
        ASSERT_EQ(next.way, Way::Play);
        ASSERT_NE(next.level, before);
        seen.insert(next.level);
    }
    EXPECT_EQ(seen, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    // A catalogue too short to draw from 20 draws from 1; one of a single level always gives level 1.
    EXPECT_LT(game::RandomNormalLevel(10, -1, w.random), 10);
    EXPECT_EQ(game::RandomNormalLevel(1, -1, w.random), 1);
}

TEST(Progression, InvitationsComeEverySevenCompletedLevelsFromTheTenth) {
    World w;
    std::vector<std::pair<int, ModeNotice>> shown;
    for (int n = 8; n <= 32; ++n) {
        w.d.lvCompleteCounts = n;
        // The second argument is the count at which the bee queen opens. With n ending at 32, 99
        // is never reached, so the QueenInvite at 24 comes from the regular turn of invitations.
        const game::Invitations invited = game::InvitationsAfterNormalWin(w.d, 99);
        // The new countdown is only returned, so it must be stored for the next win to go on from
        // it. The invitation at 10 leaves 7, which puts the following ones at 17, 24 and 31.
        w.d.coutdownShowSelectLVNM = invited.countdown;
        for (ModeNotice notice : invited.notices) shown.emplace_back(n, notice);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, ModeNotice>>{{10, ModeNotice::NightmareInvite},
                                                              {17, ModeNotice::NightmareInvite},
                                                              {24, ModeNotice::QueenInvite},
                                                              {31, ModeNotice::NightmareInvite}}));
    // The bee queen opening at the same win as a due invitation: its own invitation first.
    w.d.lvCompleteCounts = 10;
    // The loop above left its own countdown in the record; 0 makes an invitation due at this win.
    w.d.coutdownShowSelectLVNM = 0;
    const game::Invitations both = game::InvitationsAfterNormalWin(w.d, 10);
    EXPECT_EQ(both.notices, (std::vector<ModeNotice>{ModeNotice::QueenInvite, ModeNotice::NightmareInvite}));
    EXPECT_EQ(both.countdown, 7);
}

TEST(Progression, TheRewardBarMovesAFifthAWinAndLendsTheSkinAtEveryFifth) {
    struct Case {
        const char* what;
        // The count already includes a newly won level: 7 leaves 2 after division by five, so the
        // bar ends at 40 and starts one fifth lower, at 20.
        int completed;
        bool newLevel;
        float from, to;
        bool animate, lend;
    };
    // At the tenth the remainder is 0. A new win shows that as a full bar, 80 to 100, and a replay
    // as an empty one, so its start is 0 less 20, or -20, with no animation.
    const Case cases[] = {
        {"seventh, new", 7, true, 20.0f, 40.0f, true, false},
        {"seventh, replayed", 7, false, 20.0f, 40.0f, false, false},
        {"tenth, new: lent", 10, true, 80.0f, 100.0f, true, true},
        {"tenth, replayed: not lent", 10, false, -20.0f, 0.0f, false, false},
        {"first, new", 1, true, 0.0f, 20.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.d.lvCompleteCounts = c.completed;
        w.d.nextSkinReward = game::TryNewSkin(true, ETypeSkin::LINE, 2);
        const game::RewardBar bar = game::RewardAfterWin(w.d, c.newLevel, w.skins, w.random);
        EXPECT_EQ(bar.finished, nullptr);
        EXPECT_FALSE(bar.drawn) << "the promised skin stands";
        EXPECT_EQ(bar.reward, w.d.nextSkinReward);
        EXPECT_FLOAT_EQ(bar.from, c.from);
        EXPECT_FLOAT_EQ(bar.to, c.to);
        EXPECT_EQ(bar.animate, c.animate);
        EXPECT_EQ(bar.lend, c.lend);
    }
}

TEST(Progression, TheRewardSkinIsDrawnAgainWhenOwnedAndTheBarClosesWhenNothingIsLeft) {
    World w;
    // Promised, then bought in the shop: a new one, never owned, never the lent one while others are left.
    w.d.nextSkinReward = game::TryNewSkin(true, ETypeSkin::CHARACTER, 2);
    w.Own(ETypeSkin::CHARACTER, 2);
    w.d.tryNewSkin = game::TryNewSkin(true, ETypeSkin::LINE, 3);
    // The result is never stored in the record, so each round starts from the same owned promise
    // and the same trial, and tests another draw.
    for (int i = 0; i < 50; ++i) {
        const game::RewardBar bar = game::RewardAfterWin(w.d, true, w.skins, w.random);
        // Must stop the test on failure, because the optional is dereferenced two lines on.
        ASSERT_TRUE(bar.drawn);
        EXPECT_TRUE(bar.endTrial);
        EXPECT_EQ(*bar.drawn, bar.reward);
        EXPECT_TRUE(bar.reward.isActive);
        const std::pair<ETypeSkin, int> got{bar.reward.typeSkin, bar.reward.idSkin};
        EXPECT_TRUE(got == std::pair(ETypeSkin::CHARACTER, 3) || got == std::pair(ETypeSkin::LINE, 2) ||
                    got == std::pair(ETypeSkin::LINE, 3))
            << "the trial ends before the draw, so line 3 may come again";
    }
    // The only skin not owned is the one on trial: it is taken.
    w.Own(ETypeSkin::CHARACTER, 3);
    w.Own(ETypeSkin::LINE, 2);
    // Called directly because RewardAfterWin ends the trial before it draws; only here does the
    // skin on trial reach the draw as the one to avoid.
    const game::TryNewSkin last = game::DrawRewardSkin(w.d, w.d.tryNewSkin, w.skins, w.random);
    EXPECT_EQ(last, game::TryNewSkin(true, ETypeSkin::LINE, 3));

    w.Own(ETypeSkin::LINE, 3);
    EXPECT_STREQ(game::RewardAfterWin(w.d, true, w.skins, w.random).finished, "All skin is unlocked!");
    // A new World, because w now owns every skin and would give the other message. Here skins are
    // still left, so the closing must come from the levels.
    World won;
    for (const game::ModeRow& m : game::Modes())
        for (const auto& [id, stars] : (won.d.*m.levels)->entries()) (won.d.*m.levels)->Set(id, 1);
    const game::RewardBar done = game::RewardAfterWin(won.d, true, won.skins, won.random);
    EXPECT_STREQ(done.finished, "You are complete all level!");
    EXPECT_FLOAT_EQ(done.to, 100.0f);
    EXPECT_FALSE(done.endTrial || done.drawn || done.lend);
}

TEST(Progression, TheRatingPromptCountsItsContinues) {
    struct Case {
        const char* what;
        bool rated;
        int completed, first, countdown;
        int asks;
        // The countdown to store; nullopt means that the stored one is left as it is.
        std::optional<int> stored;
    };
    const int between = 2;
    // An ask stores 3 here, one more than the gap: 3 goes down to 2 silently, and 1 asks again and
    // goes back to 3. The "rated" row repeats the numbers of the row that asks twice, so only the
    // flag can silence it.
    const Case cases[] = {
        {"before the threshold", false, 1, 3, 0, 0, std::nullopt},
        {"one before the threshold: asked twice, counting starts", false, 2, 3, 0, 2, between + 1},
        {"counting down", false, 3, 3, 3, 0, 2},
        {"counted down", false, 4, 3, 1, 1, between + 1},
        {"no settings stored: the first continue asks", false, 0, 0, 0, 1, between + 1},
        {"rated", true, 2, 3, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData d;
        d.rated = c.rated;
        d.lvCompleteCounts = c.completed;
        const game::RatingPrompt prompt = game::RatingAtNext(d, c.first, c.countdown, between);
        EXPECT_EQ(prompt.asks, c.asks);
        EXPECT_EQ(prompt.countdown, c.stored);
    }
}

}  // namespace
