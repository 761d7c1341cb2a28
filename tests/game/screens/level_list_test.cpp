// The level lists of every mode through their real screens: pages, rows, locks, and opening nightmare levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "game/online/RemoteConfig.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/sound/AudioManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/LevelLists.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/front_door.h"

namespace {

using game::ETypeLevel;
using testing_front::FrontDoor;

// Drives the level list screens through their shared base type, so one test body can loop over the
// modes. The helpers act on the game now running, so Home or Run has to come first.
class LevelList : public FrontDoor {
protected:
    // Nothing is checked on the way: a wrong screen name, or a screen without a list component,
    // crashes the test instead of failing it. The reference belongs to the running game, so take
    // it again after each Home.
    game::LevelListBase& List(const char* screen) {
        return *ui().FindScreen(screen)->GetComponent<game::LevelListBase>();
    }
    // The level numbers the rows of the open list show, in order.
    std::vector<int> RowIds(const char* screen) {
        std::vector<int> ids;
        for (const auto& row : List(screen).rows()) {
            // The lists use two row types, and each row is asked for both. A row with neither adds
            // no number, so it shows up as a gap when the result is compared with Range.
            if (auto* r = row->GetComponent<game::RowLVController>()) ids.push_back(r->id());
            if (auto* r = row->GetComponent<game::ItemLvNMController>()) ids.push_back(r->id());
        }
        return ids;
    }
    // Both ends are included: Range(46, 75) gives 30 numbers.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> v;
        for (int i = first; i <= last; ++i) v.push_back(i);
        return v;
    }
    // The normal list opens through its button, so home must be visible. The others are asked of
    // the UIManager directly, which leaves home's mode buttons out of it. The closing frame runs
    // before a caller reads the rows.
    void OpenList(ETypeLevel mode) {
        if (mode == ETypeLevel::NORMAL) Tap("btnLevels");
        if (mode == ETypeLevel::NIGHTMARE) ui().ShowPopupSelectLVNM(true);
        if (mode == ETypeLevel::BEEQUEEN) ui().ShowPopupSelectLVBeeQueen(true);
        if (mode == ETypeLevel::LION) ui().ShowPopupSelectLVLion(true);
        game_->Step();
    }
};

const char* ScreenOf(ETypeLevel mode) {
    switch (mode) {
        case ETypeLevel::NIGHTMARE: return "PopupSelectLV-NightMare";
        case ETypeLevel::BEEQUEEN: return "PopupSelectLVBeeQueen";
        case ETypeLevel::LION: return "PopupSelectLVLion";
        default: return "PopupSelectLV";
    }
}

// Pages of 30: the last page shows the last 30; the page buttons hide at the ends; the nightmare list counts
// only the pages its levels fill.
TEST_F(LevelList, PagesShowThirtyLevelsAndThePageButtonsHideAtTheEnds) {
    struct Case {
        ETypeLevel mode;
        int levels;
        // The number of entries is also the expected page count.
        std::vector<std::vector<int>> pages;  // first and last level of each page
    };
    // Outside nightmare the counts follow levels / 30 + 1 in whole numbers: 20 gives 1, 75 gives
    // 3, and 60 gives 3, so its last page repeats 31 to 60. Nightmare rounds up instead: 60 gives
    // 2, and 45 gives 2 with the second page reaching back to 16 to stay 30 long.
    const Case cases[] = {
        {ETypeLevel::NORMAL, 75, {{1, 30}, {31, 60}, {46, 75}}},
        {ETypeLevel::NORMAL, 60, {{1, 30}, {31, 60}, {31, 60}}},
        {ETypeLevel::LION, 20, {{1, 20}}},
        {ETypeLevel::NIGHTMARE, 60, {{1, 30}, {31, 60}}},
        {ETypeLevel::NIGHTMARE, 45, {{1, 30}, {16, 45}}},
        {ETypeLevel::BEEQUEEN, 300, {{1, 30}, {31, 60}, {61, 90}, {91, 120}, {121, 150}, {151, 180}, {181, 210},
                                      {211, 240}, {241, 270}, {271, 300}, {271, 300}}},
    };
    for (const Case& c : cases) {
        const char* screen = ScreenOf(c.mode);
        SCOPED_TRACE(std::string(screen) + " with " + std::to_string(c.levels));
        // Home replaces the game and its record, so Levels must come after it, and before OpenList
        // so that the list opens on the resized catalogue.
        Home();
        Levels(c.mode, c.levels);
        OpenList(c.mode);
        int pages = static_cast<int>(c.pages.size());
        EXPECT_EQ(List(screen).pageCounts, pages);
        for (int p = 1; p <= pages; ++p) {
            EXPECT_EQ(RowIds(screen), Range(c.pages[p - 1][0], c.pages[p - 1][1])) << "page " << p;
            EXPECT_EQ(Shown("btnPreviousPage"), p > 1) << "page " << p;
            EXPECT_EQ(Shown("btnNextPage"), p < pages) << "page " << p;
            // The button is hidden on the last page, where Tap would fail for want of a visible
            // button.
            if (p < pages) Tap("btnNextPage");
        }
    }
}

TEST_F(LevelList, TheListReopensAtThePageLastSeenAndReusesItsRows) {
    Home();
    Levels(ETypeLevel::NORMAL, 75);
    OpenList(ETypeLevel::NORMAL);
    auto before = List("PopupSelectLV").rows();
    Tap("btnNextPage");
    EXPECT_EQ(List("PopupSelectLV").rows().front().get(), before.front().get()) << "same rows, new numbers";
    game_->StepSeconds(5);  // the page change's interstitial reports its outcome
    Tap("btnClose");
    EXPECT_TRUE(Shown("HomeUI"));
    OpenList(ETypeLevel::NORMAL);
    // With 75 levels, page 2 starts at 31, so closing the list did not send it back to page 1.
    EXPECT_EQ(RowIds("PopupSelectLV").front(), 31);
    // Every page change asks for an interstitial and reports its outcome.
    int forced = 0;
    // The scan covers all events recorded so far, with no starting index, so the check is for at
    // least one. Either spelling of the position counts.
    for (const auto& e : game::TrackingClass::Events())
        for (const auto& p : e.params) forced += p.second == "btn_change_page_lv" || p.second == "btn_chang_page_lv";
    EXPECT_GE(forced, 1);
}

// Stars and locks come from the record; the current level has its own look; a locked row refuses a tap.
TEST_F(LevelList, RowsShowTheStoredStarsAndLocksAndOnlyOpenRowsStartTheirLevel) {
    // Stored values: 0 is open without stars, 1 to 3 are the stars won. Level 4 is left as a new
    // record has it, locked.
    Home([](game::PlayerData& d) {
        d.dataLVs->Set(1, 3);
        d.dataLVs->Set(2, 1);
        d.dataLVs->Set(3, 0);
        d.currentLV = 3;
    });
    OpenList(ETypeLevel::NORMAL);
    // The index counts from 0, so row(3) is level 4 while the first page shows.
    auto row = [&](int i) { return List("PopupSelectLV").rows()[i]->GetComponent<game::RowLVController>(); };
    // A star counts as full when it carries the row's own full-star image, so the test needs no
    // image name.
    auto stars = [&](int i) {
        int full = 0;
        for (auto* s : row(i)->look.listStar) full += s->image == row(i)->look.imgStar;
        return full;
    };
    struct Expect { int stars; bool normal, select, block; };
    // Just one of the three looks is on in each row. Row 3 has the select look because currentLV
    // is 3.
    const Expect expect[] = {{3, true, false, false}, {1, true, false, false}, {0, false, true, false}, {0, false, false, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(row(i)->look.normal->activeSelf(), expect[i].normal);
        EXPECT_EQ(row(i)->look.select->activeSelf(), expect[i].select);
        EXPECT_EQ(row(i)->look.block->activeSelf(), expect[i].block);
        EXPECT_EQ(row(i)->look.star->activeSelf(), !expect[i].block);
        if (!expect[i].block) {
            EXPECT_EQ(stars(i), expect[i].stars);
        }
    }
    eng::GameObject& locked = *List("PopupSelectLV").rows()[3].get();
    // Read before the tap. Tap steps two frames, so the next check sees the row in mid-shake, and
    // the later one wants exactly this value back, not one close to it.
    const float restX = locked.local().localPosition.x;
    Tap("btnLevel4");  // locked: the row shakes, with the button's sound, and starts nothing
    EXPECT_NE(locked.local().localPosition.x, restX) << "the locked row shakes";
    EXPECT_TRUE(game::AudioManager::Instance->Slot(1)->isPlaying()) << "and clicks";
    game_->StepSeconds(0.5);
    EXPECT_EQ(locked.local().localPosition.x, restX) << "and comes to rest where it was";
    EXPECT_TRUE(Shown("PopupSelectLV"));
    EXPECT_FALSE(game::LevelController::Instance.get());
    // Level 2 is already won and is not the current one, yet its row starts it and currentLV moves
    // from 3 to 2.
    Tap("btnLevel2");
    ASSERT_TRUE(game::LevelController::Instance.get());
    EXPECT_EQ(record().currentLV, 2);
    EXPECT_FALSE(Shown("PopupSelectLV"));
    EXPECT_TRUE(Shown("UIBattle"));
}

// Opening nightmare levels from the list: the notices when out of order, coins when in order.
TEST_F(LevelList, NightmareLevelsOpenForCoinsInOrderAndAreRefusedOtherwise) {
    struct Case {
        const char* what;
        std::vector<int> values;  // levels 1.. of the nightmare map
        int coins;
        int tap;
        int popupType;  // -1: none
        bool addCoin;
        int coinsAfter;
        int valueAfter;
    };
    // Opening costs 100: 150 leaves 50 and the level goes from -1 to 0, while 99 is refused with
    // nothing taken. Order is judged before coins, since the first three cases hold 500 and still
    // get a notice.
    const Case cases[] = {
        {"level 1 not won, next one", {0, -1, -1}, 500, 2, 1, false, 500, -1},
        {"level 1 not won, one too far", {0, -1, -1}, 500, 3, 2, false, 500, -1},
        {"every open level won", {3, 2, -1}, 500, 3, 2, false, 500, -1},
        {"level 1 won, enough coins", {3, -1, -1}, 150, 2, -1, false, 50, 0},
        {"level 1 won, one coin short", {3, -1, -1}, 99, 2, -1, true, 99, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home([&](game::PlayerData& d) {
            for (int i = 0; i < static_cast<int>(c.values.size()); ++i) d.dataLVNightmare->Set(i + 1, c.values[i]);
            d.coinCounts = c.coins;
            for (int id = 1; id <= game::RemoteConfig::completeLVToPlayNightmare; ++id) d.dataLVs->Set(id, 1);
        });
        Levels(ETypeLevel::NIGHTMARE, 3);
        // Written again after the restart and the resize, so the list opens on exactly the case's
        // values.
        for (int i = 0; i < 3; ++i) record().dataLVNightmare->Set(i + 1, c.values[i]);
        OpenList(ETypeLevel::NIGHTMARE);
        int page = List("PopupSelectLV-NightMare").pageCurrent;
        Tap("btnLevel" + std::to_string(c.tap));
        auto* popup = ui().FindScreen("PopupNoNightmare")->GetComponent<game::PopupNoNMController>();
        EXPECT_EQ(Shown("PopupNoNightmare"), c.popupType >= 0);
        // The type is read only while the popup shows, because the screen object exists when
        // hidden too.
        if (c.popupType >= 0) {
            EXPECT_EQ(popup->type, c.popupType);
        }
        EXPECT_EQ(Shown("PopupNoEnoughCoin"), c.addCoin);
        EXPECT_EQ(record().coinCounts, c.coinsAfter);
        EXPECT_EQ(*record().dataLVNightmare->Get(c.tap), c.valueAfter);
        EXPECT_EQ(List("PopupSelectLV-NightMare").pageCurrent, page);
        // This holds for the paid case as well: paying opens the level but stays on the list.
        EXPECT_TRUE(Shown("PopupSelectLV-NightMare"));
    }
    // The texts of the two notices.
    Home();
    Levels(ETypeLevel::NIGHTMARE, 3);
    ui().ShowPopupNoNightmare(1, false);
    auto* popup = ui().FindScreen("PopupNoNightmare")->GetComponent<game::PopupNoNMController>();
    // Compared letter for letter, so any change to the wording has to be made here too.
    EXPECT_EQ(popup->txt->text, "Plase conplete current level to unlock new level.\nCurrent level: 1");
    ui().ShowPopupNoNightmare(2, false);
    EXPECT_EQ(popup->txt->text, "Complete previous levels to unlock this level");
}

TEST_F(LevelList, TheNightmareListPaysFiftyCoinsForAVideoAndAnOpenItemStartsItsLevel) {
    Home();
    OpenList(ETypeLevel::NIGHTMARE);
    game_->StepSeconds(5);  // the interstitial asked for on opening comes and goes (and pays its own coins)
    // Set after the wait, since the interstitial's own coins would otherwise spoil the exact sum:
    // 7 + 50 = 57.
    record().coinCounts = 7;
    Tap("btnAddCoinByAds");
    game_->StepSeconds(20);  // the video runs to its end
    EXPECT_EQ(record().coinCounts, 57);
    EXPECT_EQ(eng::FindWidget<eng::UIText>(*ui().FindScreen("PopupSelectLV-NightMare"), "playerCoin")->text, "57");
    Tap("btnLevel1");
    ASSERT_TRUE(game::LevelController::Instance.get());
    EXPECT_EQ(record().typeLevelCurrent, ETypeLevel::NIGHTMARE);
    EXPECT_TRUE(Shown("UIBattleNightmare"));
    EXPECT_FALSE(Shown("PopupSelectLV-NightMare"));
    // The HUD's home button in a nightmare level leads back to its list over home.
    Tap("btnHome");
    EXPECT_TRUE(Shown("PopupSelectLV-NightMare"));
    EXPECT_TRUE(Shown("HomeUI"));
}

}  // namespace
