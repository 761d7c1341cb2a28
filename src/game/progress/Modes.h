#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/LevelDatabaseController.h"
#include "game/core/GameTypes.h"
#include "game/progress/PlayerData.h"

namespace game {

class AudioManager;
class UIBattleController;
class UIManager;

// One row per level mode: everything the game says about a mode is read here, so a mode is one row and not a
// switch in every file. BONUS has no levels, no list and no screen, and so no row.
struct ModeRow {
    ETypeLevel mode;
    const char* key;    // the catalogue's and the command line's name of the mode: "normal"
    const char* name;   // said in messages: "bee-queen"
    const char* label;  // the HUD's label before the level number: "LEVEL "

    // The record: the mode's current level (its field's name, for messages) and its level map.
    int PlayerData::*current;
    const char* currentField;
    std::optional<IdMap> PlayerData::*levels;
    const char* levelsField;
    // The catalogue's list of the mode's levels.
    std::vector<Level> LevelDatabaseController::*list;

    // When the mode opens: the normal levels won it asks for (nullptr: none), or a flag of the record.
    int (*normalWinsToOpen)();
    bool PlayerData::*unlocked;
    std::optional<ModeNotice> lockedNotice;  // what the home screen's button of a locked mode shows

    // The screens: the HUD its levels play under; its list, which a level of the mode is left for (none to
    // show: the normal mode's levels are left for home) and which closes when one of its rows starts a level;
    // whether the HUD offers the hint and skin buttons.
    void (UIManager::*showHud)();
    void (UIManager::*showList)(bool);
    void (UIManager::*closeList)();
    bool hudButtons;
    bool skippable;  // a lost level can be skipped for a rewarded ad
    // NEXT after the last level opens the list over the finished level, whose HUD takes the home screen's place,
    // instead of leaving the level for the list.
    bool listOverFinishedLevel;
    std::string UIBattleController::*background;  // the HUD's picture behind the level
    int winLook;  // the win popup's banner and light picture; -1: it keeps the pictures it shows

    // How the next level opens: by winning the one before it, or one by one from the mode's list (for an ad
    // or coins); and whether, past the last level, levels are drawn at random for ever.
    bool opensOneByOne;
    bool randomAfterLast;

    // The mode's own music track; none: the menu track plays on through its levels.
    void (AudioManager::*music)();
    // The hives send a queen out with their bees.
    bool beeQueen;
};

// Every mode, normal first, in the order of the record's and the catalogue's lists.
const std::vector<ModeRow>& Modes();
// The row of a mode; nullptr for BONUS.
const ModeRow* ModeOf(ETypeLevel mode);
// The row named by its key ("lion"); nullptr for any other text.
const ModeRow* ModeOfKey(const std::string& key);

}  // namespace game
