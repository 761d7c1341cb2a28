// The battle HUD as a player sees it, through levels played headless.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/StrokeDriver.h"
#include "game/level/LevelController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/level/GamePlayManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIBattleController.h"
#include "temp_dir.h"

namespace {

using eng::Vec2;
using game::ELevelState;
using game::UIBattleController;

// Returns the game as a temporary, which C++17 builds directly in the caller's variable, so it is
// neither copied nor moved.
app::HeadlessGame Level(const char* file) {
    app::HeadlessOptions o;
    o.launch.levelFile = std::string(BARKWELL_DATA_DIR) + "/levels/" + file;
    return app::HeadlessGame(o);
}

UIBattleController& Hud() { return *UIBattleController::Instance; }
// Looked up at each call because retry replaces the controller; a reference kept across a retry
// would point at the old level.
game::LevelController& LevelNow() { return *game::LevelController::Instance; }
// Asks the whole chain of parents, so a widget under a hidden group counts as hidden. A null
// counts as not shown.
bool Shown(const eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }
bool Shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }

// Goes through the input at the button's centre, not straight to its handler, so the tap takes the
// way a finger's would. Press and release are queued together and the two frames let them take
// effect. It returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this
// helper, not the calling test.
void Tap(app::HeadlessGame& g, const char* name) {
    auto* b = eng::FindWidget<eng::UIButton>(Hud().gameObject(), name);
    ASSERT_TRUE(b && b->isActiveAndEnabled()) << name;
    g.scene().input().InjectPointerDown(b->ScreenCenter());
    g.scene().input().InjectPointerUp(b->ScreenCenter());
    g.Step(2);
}

// A zigzag long enough to cost every star but one.
std::vector<Vec2> LongStroke() {
    std::vector<Vec2> pts;
    // Three rows of 33 points, 0.5 apart, at y 4, 2.5 and 1. Even rows run to the right and odd
    // ones to the left, so each begins right below the end of the last: 3 * 16 + 2 * 1.5 = 51
    // units of line.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= 32; ++i) pts.push_back({row % 2 == 0 ? -8.0f + i * 0.5f : 8.0f - i * 0.5f, 4.0f - row * 1.5f});
    return pts;
}

TEST(BattleHud, ShowsTheNameCountdownGaugeAndStarsOfTheLevelBeingPlayed) {
    auto g = Level("level02.tmj");  // a hint to buy, not shown at the start
    g.Step(5);
    UIBattleController& hud = Hud();
    EXPECT_EQ(hud.gameObject().name, "UIBattle");
    EXPECT_EQ(hud.nameLV->text, "LEVEL 2");
    EXPECT_EQ(hud.txtTimeToEndGame->text, "10");
    EXPECT_FLOAT_EQ(hud.sliderScore->value, 300);
    EXPECT_EQ(hud.bgObj->image, hud.bgGameplay);
    ASSERT_EQ(hud.listImgScore.size(), 3u);
    for (auto* star : hud.listImgScore) EXPECT_TRUE(Shown(star));
    EXPECT_TRUE(Shown(hud.groupBtnHint));
    EXPECT_TRUE(Shown(hud.btnSkin));
    EXPECT_FALSE(Shown(hud.hand));

    g.DrawStroke(LongStroke());
    ASSERT_EQ(LevelNow().lvState, ELevelState::PLAYING);
    EXPECT_EQ(LevelNow().score, 1);
    // The gauge shows what is left of the budget, 300 at the start, in the same measure as
    // lineLenghtCurrent.
    EXPECT_NEAR(hud.sliderScore->value, 300 - LevelNow().lineLenghtCurrent, 1e-3);
    EXPECT_TRUE(Shown(hud.listImgScore[0]));
    EXPECT_FALSE(Shown(hud.listImgScore[1]));
    EXPECT_FALSE(Shown(hud.listImgScore[2]));
    EXPECT_FALSE(Shown(hud.groupBtnHint));
    EXPECT_FALSE(Shown(hud.btnSkin));
    // Slightly over 2 s, so that the countdown has surely moved on from 10. The text is the
    // remaining time cut to whole seconds.
    g.StepSeconds(2.05);
    EXPECT_EQ(hud.txtTimeToEndGame->text, std::to_string(static_cast<int>(LevelNow().timeToEndLv)));
    EXPECT_NE(hud.txtTimeToEndGame->text, "10");
}

TEST(BattleHud, EachModeShowsItsLabelAndBackground) {
    auto g = Level("level02.tmj");
    g.Step();
    // The background is a pointer to a member of the HUD, so each row names the field to compare
    // with and not a copy of its file name.
    struct Mode { game::ETypeLevel type; const char* label; std::string UIBattleController::*bg; };
    const Mode modes[] = {{game::ETypeLevel::NORMAL, "LEVEL 12", &UIBattleController::bgGameplay},
                          {game::ETypeLevel::NIGHTMARE, "NIGHTMARE: 12", &UIBattleController::bgGameplay},
                          {game::ETypeLevel::BEEQUEEN, "QEEN BEE: 12", &UIBattleController::bgQueenBee},
                          {game::ETypeLevel::LION, "LION: 12", &UIBattleController::bgLion}};
    // Needed before the record is changed: a level launched from a file would not take its number
    // from there. Level 2 is up while the record says 12, so a label with 12 shows where the
    // number comes from.
    game::GamePlayManager::Instance->SpawnLV(2, game::ETypeLevel::NORMAL);  // a catalogue level, numbered by the record
    game::PlayerData& d = game::PlayerDataManager::Instance->Edit();
    d.currentLV = d.currentLVNM = d.currentLVQueen = d.currentLVLion = 12;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.label);
        d.typeLevelCurrent = m.type;
        // Init() reads the record again, so the labels can be checked without loading a level for
        // each mode.
        Hud().Init();
        EXPECT_EQ(Hud().nameLV->text, m.label);
        EXPECT_EQ(Hud().bgObj->image, Hud().*m.bg);
    }
    // If both were the same image, the loop could not tell the queen bee's background from the
    // lion's.
    EXPECT_NE(Hud().bgQueenBee, Hud().bgLion);
}

// Retry rebuilds the level from its file with a full gauge and all stars, and the hint button calls for
// attention; going on to the next level after a win ends that.
TEST(BattleHud, RetryRestartsTheLevelAndPointsAtTheHint) {
    auto g = Level("level02.tmj");
    g.Step(5);
    g.DrawStroke(LongStroke());
    // Kept only to compare addresses; the object must not be used after the tap, as retry builds a
    // new level.
    const game::LevelController* first = &LevelNow();
    Tap(g, "btnRetry");
    EXPECT_NE(&LevelNow(), first);
    EXPECT_EQ(LevelNow().lvState, ELevelState::WAITTING);
    UIBattleController& hud = Hud();
    EXPECT_TRUE(hud.rePlay);
    EXPECT_FLOAT_EQ(hud.sliderScore->value, 300);
    for (auto* star : hud.listImgScore) EXPECT_TRUE(Shown(star));
    EXPECT_EQ(hud.txtTimeToEndGame->text, "10");
    EXPECT_TRUE(Shown(hud.groupBtnHint));
    EXPECT_TRUE(Shown(hud.hand));
    ASSERT_NE(hud.btnHintAnimator, nullptr);
    EXPECT_TRUE(hud.btnHintAnimator->enabled());
    // The pulse is a change of scale over time, so it is looked at half a second in, when it
    // should be away from 1.
    g.Step(30);
    EXPECT_NE(hud.btnHintAnimator->gameObject().lossyScale().x, 1.0f);  // it pulses

    // Draws the level's own hint as the winning line. Sixteen seconds cover the countdown of 10
    // and leave time for the end panel to appear.
    g.DrawStroke(game::StrokeDriver::HintPoints());
    g.StepSeconds(16);
    auto* ui = game::UIManager::Instance.get();
    ASSERT_TRUE(ui->endPanelShown());
    ASSERT_EQ(ui->popupWinCount, 1);
    ui->endPanelButton()->onClick();  // NEXT
    g.Step(2);
    // From here the HUD is asked for anew and not through the reference taken before the next
    // level was loaded.
    EXPECT_FALSE(Hud().rePlay);
    EXPECT_FALSE(Shown(Hud().hand));
    EXPECT_FALSE(Hud().btnHintAnimator->enabled());
}

// Both HUD layouts keep every widget on screens from 3:4 to 9:21, and the corner buttons stay in their corners.
TEST(BattleHud, LayoutsFitPortraitScreensFrom3By4To9By21) {
    auto g = Level("level02.tmj");
    g.Step();
    for (const char* screen : {"UIBattle", "UIBattleNightmare", "PopupWin", "PopupLose"}) {
        // The search includes inactive screens, since the popups and one of the two HUDs are not
        // up at this point.
        eng::GameObject* o = nullptr;
        for (auto* c : g.scene().FindObjectsOfType<eng::UIScreen>(true))
            if (c->gameObject().name == screen) o = &c->gameObject();
        ASSERT_NE(o, nullptr) << screen;
        // 720x960 is 3:4, 720x1280 is 9:16 and 720x1680 is 9:21; 1080x1920 repeats 9:16 at a
        // higher resolution.
        for (Vec2 size : {Vec2{720, 960}, Vec2{720, 1280}, Vec2{720, 1680}, Vec2{1080, 1920}}) {
            SCOPED_TRACE(std::string(screen) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
            eng::FitLayout(*o, size);
            std::vector<eng::UIElement*> all;
            // Collects the elements of the screen and of its children at any depth. The lambda
            // calls itself, so it needs a named std::function captured by reference.
            std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& n) {
                for (auto* e : n.GetComponents<eng::UIElement>()) all.push_back(e);
                for (auto* c : n.children()) walk(*c);
            };
            walk(*o);
            // Without a minimum, a screen that was built empty would pass the loop below
            // unchecked.
            ASSERT_GE(all.size(), 7u);
            for (auto* e : all) {
                // Half the size on either side of the centre gives the edges; half a pixel is
                // allowed for rounding.
                Vec2 c = e->ScreenCenter(), h = e->ScreenSize() * 0.5f;
                EXPECT_TRUE(c.x - h.x >= -0.5f && c.y - h.y >= -0.5f && c.x + h.x <= size.x + 0.5f &&
                            c.y + h.y <= size.y + 0.5f)
                    << e->gameObject().name;
            }
            // rfind with position 0 tests for a prefix, so this covers both HUDs and leaves out
            // the popups. The button's right edge keeps 18 pixels from the side at each size: 702
            // on a screen 720 wide, 1062 on one 1080 wide.
            if (auto* retry = o->name.rfind("UIBattle", 0) == 0 ? eng::FindWidget<eng::UIButton>(*o, "btnRetry") : nullptr) {
                EXPECT_FLOAT_EQ(retry->ScreenCenter().x + retry->ScreenSize().x / 2, size.x - 18);
            }
            // The HUD's background and an end card's dimming both cover the whole screen.
            auto* cover = eng::FindWidget<eng::UIImage>(*o, o->name.rfind("Popup", 0) == 0 ? "Backdrop" : "bgObj");
            ASSERT_NE(cover, nullptr);
            EXPECT_FLOAT_EQ(cover->ScreenSize().y, size.y);
            EXPECT_FLOAT_EQ(cover->ScreenSize().x, size.x);
        }
        // Puts the layout back to the size the running game uses before the next screen is taken.
        eng::FitLayout(*o, g.scene().camera().screenSize);
    }
}

// A game whose HUD layout names an operation the HUD does not have does not start: the message names the
// layout file and the button.
TEST(BattleHud, ABadShippedLayoutStopsTheStartNamingFileAndWidget) {
    namespace fs = std::filesystem;
    testutil::TempDir dir;
    // Works on a copy of the data, so the shipped layout stays as it is for the other tests.
    fs::copy(BARKWELL_DATA_DIR, dir, fs::copy_options::recursive);
    std::string text;
    {
        // The block closes the input before the same file is opened for writing.
        std::ifstream in(dir / "ui" / "UIBattle.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The quotes are part of the search, so only the complete name matches, 8 characters with
    // them. The replacement differs only in the case of one letter, which shows that operation
    // names are case-sensitive.
    auto at = text.find("\"RePlay\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "\"Replay\"");
    std::ofstream(dir / "ui" / "UIBattle.json") << text;
    app::HeadlessOptions o;
    o.launch.dataDir = dir.string();
    try {
        // The constructor itself must throw; reaching the next line means that the game accepted
        // the layout.
        app::HeadlessGame g(o);
        ADD_FAILURE() << "started";
    } catch (const eng::DataError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("UIBattle.json"), std::string::npos) << what;
        EXPECT_NE(what.find("'btnRetry'"), std::string::npos) << what;
        EXPECT_NE(what.find("unknown operation 'Replay'"), std::string::npos) << what;
    }
}

// The player sees the gauge fall past each star's mark just as that star is lost, whatever the level's budget:
// the third star's mark sits further along a tighter budget's gauge.
TEST(BattleHud, TheGaugeFallsPastEachStarsMarkAsTheStarIsLost) {
    testutil::TempDir dir;
    std::ifstream in(std::string(BARKWELL_DATA_DIR) + "/levels/level02.tmj");
    nlohmann::json map = nlohmann::json::parse(in);
    float previousMark = 0;
    for (float budget : {300.0f, 270.0f, 250.0f}) {
        SCOPED_TRACE(budget);
        // The map is changed in place and written out again for each budget, so the levels differ
        // in nothing else.
        for (auto& p : map["properties"])
            if (p["name"] == "maxLenghtLine") p["value"] = budget;
        std::string file = (dir / "budget.tmj").string();
        std::ofstream(file) << map.dump();
        app::HeadlessOptions o;
        o.launch.levelFile = file;
        app::HeadlessGame g(o);
        g.Step(3);
        UIBattleController& hud = Hud();
        const eng::UIElement* track = hud.sliderScore;
        ASSERT_TRUE(track);
        // Where a star sits along the gauge, as a fraction from its left end. On a track 200 wide
        // centred at 360 the left end is 260, so a star at 400 is at 0.7, directly comparable with
        // value / maxValue.
        auto markAt = [&](int i) {
            float left = track->ScreenCenter().x - track->ScreenSize().x / 2;
            return (hud.listImgScore[static_cast<std::size_t>(i)]->ScreenCenter().x - left) / track->ScreenSize().x;
        };
        float third = markAt(2), second = markAt(1);
        EXPECT_GT(third, second);
        EXPECT_GT(third, previousMark);  // a tighter budget loses the third star sooner
        previousMark = third;
        // Draw a long line a point at a time: each mark is passed as its star goes.
        g.PointerDown({-9, 4});
        g.Step();
        float before = hud.sliderScore->value / hud.sliderScore->maxValue;
        // Zigzags between y 4 and 3 while moving right by 0.25, so each move adds about one unit
        // of line and the gauge falls in small steps. It stops as soon as the second star is gone.
        for (float x = -9; x <= 9 && Shown(hud.listImgScore[1]); x += 0.25f) {
            for (float y : {4.0f, 3.0f}) {
                g.PointerMove({x, y});
                g.Step();
                float now = hud.sliderScore->value / hud.sliderScore->maxValue;
                for (int star : {2, 1}) {
                    bool shown = Shown(hud.listImgScore[static_cast<std::size_t>(star)]);
                    // Checked in a frame that carries the gauge over the mark. Within 0.02 of the
                    // mark neither test applies: with a mark at 0.5, a gauge at 0.49 may go with
                    // either state, but a fall from 0.51 to 0.47 must have taken the star.
                    if (before >= markAt(star) && now < markAt(star) - 0.02f) {
                        EXPECT_FALSE(shown) << "star " << star << " at " << now;
                    }
                    if (now > markAt(star) + 0.02f) {
                        EXPECT_TRUE(shown) << "star " << star << " at " << now;
                    }
                }
                before = now;
            }
        }
        // Also fails if the line ran out at x 9 before the second star was lost.
        EXPECT_FALSE(Shown(hud.listImgScore[1]));
        EXPECT_TRUE(Shown(hud.listImgScore[0]));
    }
}

// Any screen's button may name an operation of the screen registry.
TEST(BattleHud, LayoutButtonsReachTheRegistrysOperations) {
    auto g = Level("level02.tmj");
    g.Step();
    eng::GameObject* extra = g.scene().CreateObject("Extra");
    extra->layer = g.scene().physics().layers().Index("UI");
    eng::BuildLayout(*extra,
                     {{"name", "Extra"}, {"children", {{{"name", "btnLeave"}, {"kind", "button"}, {"anchor", "bottom"},
                                                         {"size", {200, 80}}, {"onTap", "CloseUIBattle"}}}}},
                     "Extra.json", eng::UITheme::Load(std::string(BARKWELL_DATA_DIR) + "/ui/theme.json"),
                     g.scene().camera().screenSize);
    // The HUD has to be up first, or finding it closed afterwards would prove nothing.
    ASSERT_TRUE(Hud().gameObject().activeSelf());
    auto* b = eng::FindWidget<eng::UIButton>(*extra, "btnLeave");
    // Tap() searches only the HUD, and this button belongs to another screen, so the press and
    // release are injected here.
    g.scene().input().InjectPointerDown(b->ScreenCenter());
    g.scene().input().InjectPointerUp(b->ScreenCenter());
    g.Step(2);
    EXPECT_FALSE(Hud().gameObject().activeSelf());
}

}  // namespace
