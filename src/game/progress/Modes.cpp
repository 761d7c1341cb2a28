/*
 * Holds the table that ties each level mode to its record fields, catalogue list, screens, music
 * and opening rules. The table is built once, on the first call of Modes(), and only read
 * afterwards. Rows carry member pointers rather than objects, so a caller applies them to its own
 * record, database or manager, as in record.*row.current. The two lookups scan the same table and
 * hand out pointers into it, or nullptr when no row matches.
 */
#include "game/progress/Modes.h"

#include "game/online/RemoteConfig.h"
#include "game/screens/UIBattleController.h"
#include "game/screens/UIManager.h"
#include "game/sound/AudioManager.h"

namespace game {

namespace {

// The remote values are read when asked: they change when a fetch lands, and each thread's games keep their own.
int WinsForNightmare() { return RemoteConfig::completeLVToPlayNightmare; }
int WinsForQueen() { return RemoteConfig::numberLvToPlayQueenBee; }

// The rows store the addresses of the two win functions, not their results: the table is built
// once, and a number copied here would miss later remote values. Nightmare and bee-queen open by
// wins, lion by a flag of the record, and normal has neither condition. The members must be named
// in the order ModeRow declares them, which designated initializers require.
std::vector<ModeRow> MakeModes() {
    // Code that walks the table works in this order, so it also decides which mode's broken rule
    // is reported first.
    return {
        {.mode = ETypeLevel::NORMAL, .key = "normal", .name = "normal", .label = "LEVEL ",
         .current = &PlayerData::currentLV, .currentField = "currentLV",
         .levels = &PlayerData::dataLVs, .levelsField = "dataLVs",
         .list = &LevelDatabaseController::listLV,
         .normalWinsToOpen = nullptr, .unlocked = nullptr, .lockedNotice = std::nullopt,
         .showHud = &UIManager::ShowUIBattle,
         .showList = nullptr, .closeList = &UIManager::ClosePopupSelectLV,
         .hudButtons = true, .skippable = true, .listOverFinishedLevel = false,
         .background = &UIBattleController::bgGameplay, .winLook = 0,
         .opensOneByOne = false, .randomAfterLast = true,
         .music = nullptr, .beeQueen = false},
        {.mode = ETypeLevel::NIGHTMARE, .key = "nightmare", .name = "nightmare", .label = "NIGHTMARE: ",
         .current = &PlayerData::currentLVNM, .currentField = "currentLVNM",
         .levels = &PlayerData::dataLVNightmare, .levelsField = "dataLVNightmare",
         .list = &LevelDatabaseController::listLVNightmare,
         .normalWinsToOpen = &WinsForNightmare, .unlocked = nullptr, .lockedNotice = ModeNotice::NightmareLocked,
         .showHud = &UIManager::ShowUIBattleNM,
         .showList = &UIManager::ShowPopupSelectLVNM, .closeList = &UIManager::ClosePopupSelectLVNM,
         .hudButtons = false, .skippable = false, .listOverFinishedLevel = true,
         .background = &UIBattleController::bgGameplay, .winLook = 1,
         .opensOneByOne = true, .randomAfterLast = false,
         .music = nullptr, .beeQueen = false},
        {.mode = ETypeLevel::BEEQUEEN, .key = "beequeen", .name = "bee-queen", .label = "QEEN BEE: ",
         .current = &PlayerData::currentLVQueen, .currentField = "currentLVQueen",
         .levels = &PlayerData::dataLVQueen, .levelsField = "dataLVQueen",
         .list = &LevelDatabaseController::listLVBeeQueen,
         .normalWinsToOpen = &WinsForQueen, .unlocked = nullptr, .lockedNotice = ModeNotice::QueenLocked,
         .showHud = &UIManager::ShowUIBattle,
         .showList = &UIManager::ShowPopupSelectLVBeeQueen, .closeList = &UIManager::ClosePopupSelectLVBeeQueen,
         .hudButtons = true, .skippable = true, .listOverFinishedLevel = false,
         .background = &UIBattleController::bgQueenBee, .winLook = -1,
         .opensOneByOne = false, .randomAfterLast = false,
         .music = &AudioManager::PlayMusicModeQueen, .beeQueen = true},
        {.mode = ETypeLevel::LION, .key = "lion", .name = "lion", .label = "LION: ",
         .current = &PlayerData::currentLVLion, .currentField = "currentLVLion",
         .levels = &PlayerData::dataLVLion, .levelsField = "dataLVLion",
         .list = &LevelDatabaseController::listLVLion,
         .normalWinsToOpen = nullptr, .unlocked = &PlayerData::unlockModeLion, .lockedNotice = ModeNotice::LionLocked,
         .showHud = &UIManager::ShowUIBattle,
         .showList = &UIManager::ShowPopupSelectLVLion, .closeList = &UIManager::ClosePopupSelectLVLion,
         .hudButtons = true, .skippable = true, .listOverFinishedLevel = false,
         .background = &UIBattleController::bgLion, .winLook = -1,
         .opensOneByOne = false, .randomAfterLast = false,
         .music = &AudioManager::PlayMusicModeLion, .beeQueen = false},
    };
}

}  // namespace

const std::vector<ModeRow>& Modes() {
    // A local static is built by the first caller, even when several threads arrive together. The
    // vector is const, so addresses of its rows stay valid after that.
    static const std::vector<ModeRow> modes = MakeModes();
    return modes;
}

// Callers must be ready for nullptr, as PlayerData::CurrentLevelOf is, since a mode without a row
// is an ordinary input.
const ModeRow* ModeOf(ETypeLevel mode) {
    for (const ModeRow& row : Modes())
        if (row.mode == mode) return &row;
    return nullptr;
}

const ModeRow* ModeOfKey(const std::string& key) {
    // A std::string compared with a char pointer compares the text, not the addresses. Case
    // counts: "lion" finds its row and "Lion" does not.
    for (const ModeRow& row : Modes())
        if (key == row.key) return &row;
    return nullptr;
}

}  // namespace game
