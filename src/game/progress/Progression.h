#pragma once
#include <optional>
#include <vector>

#include "game/core/GameTypes.h"
#include "game/progress/PlayerData.h"

namespace eng {
class Random;
}

namespace game {

class LevelDatabaseController;
class SkinDatabaseController;

// The rules of progression, as plain functions of the record and the catalogues: what follows a win, which
// modes are promoted, which skin the reward bar leads to and when the rating is asked for. They change nothing;
// the win popup shows what they decide and the record's operations store it.

// ---- the next level, when NEXT is pressed after a win

struct NextLevel {
    enum class Way {
        Play,        // play `level` of `mode`, which becomes the mode's current level
        UnlockOffer, // the next nightmare level is locked: the offer to open it (ModeNotice::NightmareNextOffer)
        List,        // the mode's list is done: back to it
        Nothing,     // a mode without levels
    };
    Way way = Way::Nothing;
    ETypeLevel mode = ETypeLevel::NORMAL;
    int level = 0;
    // The last normal level is passed: from now on each next normal level is drawn at random.
    bool allNormalPassed = false;
};

// The last normal level drawn at random is never drawn twice in a row: `lastDrawn` is it (-1 before the first
// draw), and becomes the new draw.
NextLevel NextAfterWin(const PlayerData& d, const LevelDatabaseController& levels, eng::Random& random, int& lastDrawn);

// A normal level drawn at random once every normal level is passed: from 20 to the one before the last
// (from 1 when the catalogue is too short for that), never `lastDrawn`.
int RandomNormalLevel(int normalCount, int lastDrawn, eng::Random& random);

// ---- invitations to the other modes, after a normal level's win

struct Invitations {
    int countdown = 0;                // the record's completed levels left until the next invitation
    std::vector<ModeNotice> notices;  // in the order they are shown
};

// From the tenth completed level on, one every seven: the nightmare offer, then the bee queen and the
// nightmare by turns; the bee-queen mode is also invited when the completed levels reach `queenOpensAt`.
Invitations InvitationsAfterNormalWin(const PlayerData& d, int queenOpensAt);

// ---- the reward skin and the bar that leads to it

// A skin the player does not own, of either kind, never the one `trial` names (unless it is the only one left).
TryNewSkin DrawRewardSkin(const PlayerData& d, const TryNewSkin& trial, const SkinDatabaseController& skins,
                          eng::Random& random);

struct RewardBar {
    const char* finished = nullptr;  // every skin owned or every level won: this text at 100 %, nothing else
    bool endTrial = false;           // the skin lent for the level just won goes back
    std::optional<TryNewSkin> drawn; // a new reward skin, drawn because there was none or it is owned now
    TryNewSkin reward;               // the skin the bar leads to
    float from = 0.0f, to = 0.0f;    // percent
    bool animate = false;            // a newly completed level moves the bar from `from` to `to`
    bool lend = false;               // every fifth: the reward is lent for the next level and retired
};

RewardBar RewardAfterWin(const PlayerData& d, bool newLevel, const SkinDatabaseController& skins, eng::Random& random);

// ---- the rating prompt, at each NEXT

// The stored settings the prompt keeps its pace in (the remote configuration sets them as well).
inline constexpr const char* kRateFirstLevelKey = "firstLVShowPopupRate";
inline constexpr const char* kRateCountdownKey = "CountDownShowRate";

struct RatingPrompt {
    int asks = 0;                     // how often the rating popup is asked for (0, 1 or, at the first threshold, 2)
    std::optional<int> countdown;     // the countdown to store, when it changes
};

// `firstLevel` and `countdown` are the stored settings (0 when missing); `levelsBetween` the remote value.
RatingPrompt RatingAtNext(const PlayerData& d, int firstLevel, int countdown, int levelsBetween);

}  // namespace game
