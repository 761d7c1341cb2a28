#pragma once

namespace game {

enum class ETypeLevel { NORMAL = 0, NIGHTMARE = 1, BEEQUEEN = 2, BONUS = 3, LION = 4 };

enum class ELevelState { WAITTING = 0, PLAYING = 1, FINISH = 2 };

enum class ETypeSkin { CHARACTER = 0, LINE = 1 };

enum class EConditionUnlock { COIN = 0, ADS = 1, LOGGINREWARD = 2 };

// What a day of the login calendar gives: coins, a character skin, or both.
enum class ETypeReward { COIN = 0, SKIN = 1, ALL = 2 };

enum class EStateSkinDobbo { IDLE = 0, WIN = 1, LOSE = 2, PLAYING = 3 };

enum class TYPEMOVE { NEAR = 0, RANDOM = 1 };

enum class ETypeBee { Bee = 0, BeeBoss = 1 };

enum class EBeeState { HOLDING = 0, MOVING = 1, PUSHING = 2 };

enum class ETypeDestroy { Other = 0, Fire = 1, Water = 2 };

// What the mode-unlock popup ("PopupNoNightmare") shows. The numbers are the popup's content types, which the
// layouts' buttons name ("ShowPopupNoNightmare5").
enum class ModeNotice {
    NightmareLocked = 0,          // too few normal levels won for the nightmare mode
    NightmareFinishCurrent = 1,   // a locked nightmare level right after the open, unwon one
    NightmareFinishPrevious = 2,  // a locked nightmare level further ahead
    NightmareNextOffer = 3,       // the nightmare level after the one just won, for an ad or coins
    NightmareInvite = 4,          // a nightmare level for an ad or coins, offered after a normal win
    NightmareInfo = 5,
    QueenLocked = 6,              // too few normal levels won for the bee-queen mode
    QueenInfo = 7,
    QueenInvite = 8,              // the bee-queen mode has opened, or is promoted again
    LionLocked = 9,               // the lion mode is not bought yet
    LionInfo = 10,
    LionOpened = 11,              // the lion mode was just bought, with the way to its levels
};

inline const char* ToString(ETypeLevel t) {
    switch (t) {
        case ETypeLevel::NORMAL: return "NORMAL";
        case ETypeLevel::NIGHTMARE: return "NIGHTMARE";
        case ETypeLevel::BEEQUEEN: return "BEEQUEEN";
        case ETypeLevel::BONUS: return "BONUS";
        case ETypeLevel::LION: return "LION";
    }
    return "NORMAL";
}

inline const char* ToString(ELevelState s) {
    switch (s) {
        case ELevelState::WAITTING: return "WAITTING";
        case ELevelState::PLAYING: return "PLAYING";
        case ELevelState::FINISH: return "FINISH";
    }
    return "WAITTING";
}

}  // namespace game
