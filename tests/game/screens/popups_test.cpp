// The mode unlock popup and the small popups through their real screens, and the back button's way through them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "game/boot/Version.h"
#include "game/online/RemoteConfig.h"
#include "game/level/LevelController.h"
#include "game/sound/AudioManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/SmallPopups.h"
#include "game/screens/front_door.h"

namespace {

using game::ETypeLevel;
using testing_front::FrontDoor;

// The tests drive the real game through FrontDoor: they tap widgets by name, step the game clock,
// then read what is shown and what the record holds. The helpers here look the popup and the sound
// slot up anew at each call, so a test may start the game over between two calls.
class Popups : public FrontDoor {
protected:
    game::PopupNoNMController& Unlock() {
        return *ui().FindScreen("PopupNoNightmare")->GetComponent<game::PopupNoNMController>();
    }
    // The visible panels of the unlock popup, by name.
    std::vector<std::string> Panels() {
        // The names come out in the order of the list below, not in the order the panels opened. A
        // hidden panel leaves no entry, so a popup with none of the nine showing gives an empty
        // vector.
        std::vector<std::string> out;
        for (const char* name : {"contenNoti", "contenUnlock", "infoModeNM", "contentQueenBee0", "contentQueenBee1",
                                 "contentQueenBee2", "contentLion0", "contentLion1", "contentLion2"})
            if (Shown(name)) out.push_back(name);
        return out;
    }
    // The settings test below relies on slot 0 carrying the music and slot 1 the sound of a tap.
    bool Playing(int slot) { return game::AudioManager::Instance->Slot(slot)->isPlaying(); }
};

TEST_F(Popups, EachUnlockTypeShowsItsOnePanelAndText) {
    Home();
    struct Case { int type; std::vector<std::string> panels; std::string text; };
    // Both level counts are read from the remote configuration at run time, so the expected texts
    // follow its values instead of repeating a number.
    const std::string nm = std::to_string(game::RemoteConfig::completeLVToPlayNightmare);
    const std::string queen = std::to_string(game::RemoteConfig::numberLvToPlayQueenBee);
    const Case cases[] = {
        {0, {"contenNoti"}, "Overcoming " + nm + " levels to open this Mode"},
        {1, {"contenNoti"}, "Plase conplete current level to unlock new level.\nCurrent level: 1"},
        {2, {"contenNoti"}, "Complete previous levels to unlock this level"},
        {3, {"contenUnlock"}, ""},
        {4, {"contenUnlock"}, ""},
        {5, {"infoModeNM"}, ""},
        {6, {"contentQueenBee0"}, "Complete Level " + queen + " in mode normal to play this mode"},
        {7, {"contentQueenBee1"}, ""},
        {8, {"contentQueenBee2"}, ""},
        {9, {"contentLion0"}, ""},
        {10, {"contentLion1"}, ""},
        {11, {"contentLion2"}, ""},
        {12, {}, ""},
    };
    // The popup is not closed between cases, so each showing must also hide the panel of the type
    // before it. Type 12 has no panel: it follows type 11 and must still leave contentLion2
    // hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ui().ShowPopupNoNightmare(c.type, false);
        EXPECT_EQ(Panels(), c.panels);
        // Types 0 to 2 share the contenNoti panel and its label, so there only the text tells them
        // apart. Type 6 has a label of its own; the other types are judged by their panel alone.
        if (c.type <= 2) {
            EXPECT_EQ(Unlock().txt->text, c.text);
        }
        if (c.type == 6) {
            EXPECT_EQ(Unlock().txtCantPlayMode->text, c.text);
        }
    }
}

TEST_F(Popups, TheNightmareOfferTakesItsSecondFormEveryThirdShowingStartingWithTheFirst) {
    Home();
    std::string forms;
    for (int i = 0; i < 4; ++i) {
        ui().ShowPopupNoNightmare(3, true);
        // One character is noted per showing, and "?" would mean that neither form was visible.
        // The expected "2112" has the second form at showings 1 and 4, three apart, and the
        // countdown must stand at 3 after the fourth.
        forms += Shown("unlockType2") ? "2" : Shown("unlockType1") ? "1" : "?";
    }
    EXPECT_EQ(forms, "2112");
    EXPECT_EQ(record().coutdownUnlockLvNmByAds, 3);
}

// After nightmare level 4 is won with level 5 still locked, the offer opens and starts level 5.
TEST_F(Popups, TheOfferOpensTheNextNightmareLevelForAVideoOrForCoinsAndRefusesShortCoins) {
    struct Case { const char* what; const char* button; int coins; bool opened; int coinsAfter; };
    const Case cases[] = {
        {"a video", "btnUnlockAds2", 0, true, 0},
        {"100 coins", "btnUnlockCoin", 100, true, 0},
        {"99 coins", "btnUnlockCoin", 99, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home();
        Levels(ETypeLevel::NIGHTMARE, 6);
        // Levels 1 to 4 count as won with two stars, and level 5 is left locked. With currentLVNM
        // at 4, level 5 is the one the offer must open.
        for (int id = 1; id <= 4; ++id) record().dataLVNightmare->Set(id, 2);
        record().currentLVNM = 4;
        ui().ShowPopupNoNightmare(3, true);  // the first offer of a new record has both buttons
        game_->StepSeconds(5);               // the interstitial that came with it has gone
        // The coins are set just before the tap, so the balance checked afterwards differs only by
        // what the button took: 100 falls to 0, while 99 stays 99.
        record().coinCounts = c.coins;
        Tap(c.button);
        game_->StepSeconds(20);
        // A locked level is stored as -1 and an open but unwon one as 0, so opening level 5 moves
        // it from -1 to 0 without giving it stars.
        EXPECT_EQ(*record().dataLVNightmare->Get(5), c.opened ? 0 : -1);
        EXPECT_EQ(record().coinCounts, c.coinsAfter);
        EXPECT_EQ(record().currentLVNM, c.opened ? 5 : 4);
        // When the coins fall short, both popups are expected: the offer stays open and the notice
        // about missing coins comes up with it. A successful unlock leaves neither.
        EXPECT_EQ(Shown("PopupNoNightmare"), !c.opened);
        EXPECT_EQ(Shown("PopupNoEnoughCoin"), !c.opened);
        if (c.opened) {
            ASSERT_TRUE(game::LevelController::Instance.get());
            EXPECT_EQ(record().typeLevelCurrent, ETypeLevel::NIGHTMARE);
        }
    }
}

TEST_F(Popups, TheLionModeOpensForAVideoOrAThousandCoins) {
    struct Case { const char* button; int coins; bool unlocked; int coinsAfter; };
    // The price is met exactly at 1000 and missed by one coin at 999, where nothing may be taken.
    // The video case starts with 0 coins to show that this way needs none.
    const Case cases[] = {{"btnLionCoin", 1000, true, 0}, {"btnLionCoin", 999, false, 999}, {"btnLionAds", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.coins));
        Home();
        Tap("btnLion");
        game_->StepSeconds(5);
        record().coinCounts = c.coins;
        Tap(c.button);
        game_->StepSeconds(20);
        EXPECT_EQ(record().unlockModeLion, c.unlocked);
        EXPECT_EQ(record().coinCounts, c.coinsAfter);
        EXPECT_EQ(Shown("PopupNoEnoughCoin"), !c.unlocked);
        EXPECT_EQ(Shown("iconAds"), !c.unlocked);
        if (!c.unlocked) continue;
        // Bought, the offer gives way to "LION MODE is open!", whose PLAY leads to the lion list.
        EXPECT_EQ(Panels(), std::vector<std::string>{"contentLion2"});
        Tap("btnLionList");
        game_->StepSeconds(1);
        EXPECT_TRUE(Shown("PopupSelectLVLion"));
        EXPECT_FALSE(Shown("PopupNoNightmare"));
    }
}

// The panels only a button opens: each mode list's "?" shows its mode's note, and its OK closes it again.
TEST_F(Popups, EachModeListsQuestionMarkShowsItsModesNote) {
    // The lambdas call ui() only when they run. The panels expected here are the ones
    // ShowPopupNoNightmare gives for types 5, 7 and 10 in the first test.
    struct Case { std::function<void()> open; const char* list; const char* panel; const char* ok; };
    const Case cases[] = {
        {[&] { ui().ShowPopupSelectLVNM(true); }, "PopupSelectLV-NightMare", "infoModeNM", "btnInfoNMOk"},
        {[&] { ui().ShowPopupSelectLVBeeQueen(true); }, "PopupSelectLVBeeQueen", "contentQueenBee1", "btnQueen1Ok"},
        {[&] { ui().ShowPopupSelectLVLion(true); }, "PopupSelectLVLion", "contentLion1", "btnLion1Ok"},
    };
    Home();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        c.open();
        game_->StepSeconds(1);
        Tap("btnInfo");
        game_->StepSeconds(1);
        EXPECT_EQ(Panels(), std::vector<std::string>{c.panel});
        Tap(c.ok);
        game_->StepSeconds(1);
        EXPECT_FALSE(Shown("PopupNoNightmare"));
        EXPECT_TRUE(Shown(c.list)) << "the list it was opened from is given back";
        // All cases run in one game, so everything is closed and home is brought back before the
        // next list opens. Otherwise the list just given back would still be showing.
        ui().CloseAllPopup();
        ui().ShowUIHome();
        game_->StepSeconds(4);
    }
}

// The shop's home button: there when the shop was opened from home, and it leads home; over a level the
// close button leads back to the level instead.
TEST_F(Popups, TheShopsHomeButtonShowsOverHomeAndLeadsThere) {
    Home();
    Tap("btnSkins");
    game_->StepSeconds(1);
    ASSERT_TRUE(Shown("btnHome"));
    Tap("btnHome");
    EXPECT_FALSE(Shown("PopupSkins"));
    EXPECT_TRUE(Shown("HomeUI"));
    game_->StepSeconds(4);
    Tap("btnPlay");
    ASSERT_TRUE(game::LevelController::Instance.get());
    ui().ShowPopupSkins(true);
    game_->StepSeconds(1);
    // The button is looked up inside the shop screen and must exist before its state is read, so a
    // missing or renamed button fails the test instead of passing as a hidden one.
    eng::GameObject* home = ui().FindScreen("PopupSkins")->FindChild("btnHome");
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->activeInHierarchy());
}

// Every small popup opens from its button and closes again; the back button closes the popup on top (the quit
// question included, which it answers "stay"), and on a base screen asks to quit.
TEST_F(Popups, SmallPopupsOpenAndCloseAndTheBackButtonClosesTheOneOnTop) {
    Home();
    struct Case { std::function<void()> open; const char* screen; const char* close; bool backCloses; };
    const Case cases[] = {
        {[&] { Tap("btnSetting"); }, "PopupSetting", "btnClose", true},
        {[&] { ui().ShowPopupRatting(); }, "PopupRatting", "btnClose", true},
        {[&] { ui().ShowPopupAddCoin(); }, "PopupNoEnoughCoin", "btnClose", true},
        {[&] { ui().ShowPopupNoInternet(true); }, "PopupNoInternet", "btnOk", true},
        {[&] { ui().ShowPopupQuit(); }, "PopupQuitGame", "btnStay", true},
        {[&] { Tap("btnLevels"); }, "PopupSelectLV", "btnClose", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        c.open();
        game_->Step();
        EXPECT_TRUE(Shown(c.screen));
        Tap(c.close);
        EXPECT_FALSE(Shown(c.screen));
        EXPECT_TRUE(Shown("HomeUI"));
        // The popup is opened a second time because the first opening was used up by its own close
        // button; this one is for the back button.
        c.open();
        game_->Step();
        Back();
        EXPECT_EQ(Shown(c.screen), !c.backCloses);
        EXPECT_FALSE(Shown("PopupQuitGame")) << "the back button goes to the popup on top, not to home under it";
        ui().CloseAllPopup();
        ui().ShowUIHome();
    }
    // In a level the back button asks to quit too; quitting saves the record.
    Tap("btnPlay");
    ASSERT_TRUE(game::LevelController::Instance.get());
    // The value is only set in memory here. After the quit request Run() starts the game again, so
    // finding 321 there shows that quitting wrote the record.
    record().coinCounts = 321;
    Back();
    EXPECT_TRUE(Shown("PopupQuitGame"));
    Tap("btnQuit");
    EXPECT_TRUE(game_->scene().quitRequested());
    Run();
    EXPECT_EQ(record().coinCounts, 321);
}

TEST_F(Popups, SettingsSwitchesSilenceMusicAndEffectsAtOnceAndAreStored) {
    Home();
    ASSERT_TRUE(Playing(0)) << "the music plays at home";
    Tap("btnSetting");
    EXPECT_TRUE(Shown("musicOn"));
    EXPECT_TRUE(Shown("soundOn"));
    EXPECT_EQ(eng::FindWidget<eng::UIText>(*ui().FindScreen("PopupSetting"), "txtVersion")->text,
              std::string("v") + game::Version())
        << "the game's version in its corner";
    Tap("musicOn");
    EXPECT_FALSE(record().musicOn);
    EXPECT_FALSE(Playing(0));
    EXPECT_TRUE(Shown("musicOff"));
    EXPECT_FALSE(Shown("musicOn"));
    Tap("soundOn");
    EXPECT_FALSE(record().soundOn);
    // The tap on soundOn may have left an effect playing in slot 1. Stopping it first means that a
    // sound found after the next tap can only come from that tap.
    game::AudioManager::Instance->Slot(1)->Stop();
    Tap("btnClose");
    EXPECT_FALSE(Playing(1)) << "a tap makes no sound with the sound off";
    Tap("btnSetting");
    Tap("soundOff");
    // The order matters: the sound was switched on by the tap before, so this tap on the music
    // switch must already be heard in slot 1.
    Tap("musicOff");
    EXPECT_TRUE(Playing(1)) << "with the sound on again every tap sounds";
    EXPECT_TRUE(Playing(0));
    Run();
    EXPECT_TRUE(record().musicOn);
    EXPECT_TRUE(record().soundOn);
}

TEST_F(Popups, RatingFillsTheStarsChosenAndFiveStarsGoToTheStorePage) {
    Home();
    ui().ShowPopupRatting();
    auto& rating = *ui().FindScreen("PopupRatting")->GetComponent<game::PopupRattingController>();
    // Draws the row as text, one character per button: "*" where the button carries the filled
    // star's icon, "." otherwise.
    auto full = [&] {
        std::string s;
        for (auto* b : rating.listBtnStar) s += b->icon == rating.imgStar ? '*' : '.';
        return s;
    };
    EXPECT_EQ(full(), ".....");
    // The buttons count from 0, so btnStar2 is the third star and fills three: "***..". Three
    // stars leave the popup open and open no page; btnStar4, the fifth, does both the rating and
    // the store page.
    Tap("btnStar2");
    EXPECT_EQ(full(), "***..");
    EXPECT_TRUE(Shown("PopupRatting"));
    EXPECT_TRUE(game_->web().opened.empty());
    Tap("btnStar4");
    EXPECT_EQ(full(), "*****");
    EXPECT_TRUE(record().rated);
    EXPECT_FALSE(Shown("PopupRatting"));
    ASSERT_EQ(game_->web().opened.size(), 1u);
    EXPECT_EQ(game_->web().opened[0].rfind("https://", 0), 0u);
}

TEST_F(Popups, ThePrivacyLinkOpensThePolicyPage) {
    // Run() is used instead of Home() because the link sits on the opening question,
    // PopupReallyToPlay, which must still be there after the policy page was opened.
    Run();
    Tap("btnPolicy");
    ASSERT_EQ(game_->web().opened.size(), 1u);
    EXPECT_NE(game_->web().opened[0].find("privacy"), std::string::npos);
    EXPECT_TRUE(Shown("PopupReallyToPlay"));
}

// A hint or skip with no video to show always answers: the no-ad form (and a new load), or the no-internet one.
TEST_F(Popups, AHintWithNoVideoReadyOpensTheNoAdForm) {
    struct Case { bool online; bool nullAds; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.online ? "online, no video" : "offline");
        Home();
        Tap("btnLevels");
        Tap("btnLevel1");
        game_->StepSeconds(3);
        game_->ads().Expire(svc::AdKind::Rewarded);
        // The loaded video has just been expired, and eight refusals are queued so that loads
        // asked for during the test bring no new one. Both cases share this setup, so only the
        // network state decides which form appears.
        game_->ads().loadAnswers(svc::AdKind::Rewarded).assign(8, svc::ScriptedAdNetwork::LoadAnswer::NoFill);
        game_->network().Set(c.online);
        // Counted after the expiry and right before the tap, so that a load requested earlier is
        // not taken for the one the tap must cause.
        int loads = game_->ads().loadRequests(svc::AdKind::Rewarded);
        Tap(Shown("btnHint") ? "btnHint" : "btnSkip");
        EXPECT_TRUE(Shown("PopupNoInternet"));
        // Both forms live in the same PopupNoInternet screen, and exactly one may show:
        // nullAdsContent when online without a video, noInternetContent when offline.
        EXPECT_EQ(Shown("nullAdsContent"), c.nullAds);
        EXPECT_EQ(Shown("noInternetContent"), !c.nullAds);
        if (c.nullAds) {
            EXPECT_GT(game_->ads().loadRequests(svc::AdKind::Rewarded), loads) << "a new video is asked for";
        }
    }
}

}  // namespace
