// Every way out of a level to the menus, in every mode: the level goes, the mode's list (or home) shows, the
// normal mode is current again, and the menu track plays again after a mode with a track of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/level/GamePlayManager.h"
#include "game/sound/AudioManager.h"
#include "popup_run.h"

namespace {

using testing_popups::PopupRun;

std::set<int> MusicPlaying() {
    std::set<int> out;
    auto* audio = game::AudioManager::Instance.get();
    for (int slot : {0, 12, 14})
        if (audio && audio->Slot(slot) && audio->Slot(slot)->isPlaying()) out.insert(slot);
    return out;
}

int LastLevelOf(const char* mode) {
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(std::string(BARKWELL_DATA_DIR) + "/levels.json"));
    return static_cast<int>(catalogue[mode].size());
}

TEST(LeaveLevel, EveryWayOutShowsTheModesListWithTheMenuTrackAndTheNormalModeCurrent) {
    enum class Way { HudHome, WinNextAtTheEnd, WinHome };
    struct Case {
        const char* mode;
        Way way;
        const char* list;  // the list that opens over home; nullptr: home alone
        int modeTrack;     // the slot the mode's levels play; 0 for the menu track
    };
    const Case cases[] = {
        {"normal", Way::HudHome, nullptr, 0},
        {"nightmare", Way::HudHome, "PopupSelectLV-NightMare", 0},
        {"beequeen", Way::HudHome, "PopupSelectLVBeeQueen", 14},
        {"lion", Way::HudHome, "PopupSelectLVLion", 12},
        {"beequeen", Way::WinNextAtTheEnd, "PopupSelectLVBeeQueen", 14},
        {"lion", Way::WinNextAtTheEnd, "PopupSelectLVLion", 12},
        {"normal", Way::WinHome, nullptr, 0},
        {"nightmare", Way::WinHome, nullptr, 0},
        {"beequeen", Way::WinHome, nullptr, 14},
        {"lion", Way::WinHome, nullptr, 12},
    };
    for (const Case& c : cases) {
        const int number = c.way == Way::WinNextAtTheEnd ? LastLevelOf(c.mode) : 1;
        const std::string level = std::string(c.mode) + ":" + std::to_string(number);
        SCOPED_TRACE(level + (c.way == Way::HudHome ? " HUD home" : c.way == Way::WinHome ? " win home" : " win next"));
        PopupRun run(level);
        // Started from the command line the level is up before the menu track's first frame: played again, as
        // from its list, it plays under its mode's track.
        game::GamePlayManager::Instance->SpawnCurrentLV();
        run.game->Step(2);
        const char* hud = std::string(c.mode) == "nightmare" ? "UIBattleNightmare" : "UIBattle";
        ASSERT_EQ(MusicPlaying(), std::set<int>{c.modeTrack}) << "the mode's track plays in its levels";
        if (c.way == Way::HudHome) {
            ASSERT_TRUE(run.Tap(hud, "btnHome"));
        } else {
            ASSERT_TRUE(run.WinAndWait(3));
            ASSERT_TRUE(run.Tap("PopupWin", c.way == Way::WinHome ? "btnHome" : "btnContinue"));
        }
        run.game->Step(2);
        EXPECT_EQ(run.level(), nullptr) << "the level is gone";
        EXPECT_FALSE(run.Open(hud));
        EXPECT_FALSE(run.Open("PopupWin"));
        EXPECT_TRUE(run.Open("HomeUI"));
        for (const char* list : {"PopupSelectLV-NightMare", "PopupSelectLVBeeQueen", "PopupSelectLVLion"})
            EXPECT_EQ(run.Open(list), c.list && std::string(c.list) == list) << list;
        EXPECT_EQ(run.record().typeLevelCurrent, game::ETypeLevel::NORMAL);
        EXPECT_EQ(MusicPlaying(), std::set<int>{0}) << "the menu track";
    }
}

}  // namespace
