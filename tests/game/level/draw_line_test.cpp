/*
 * Drives the line drawing tool with simulated pointer strokes and checks the line that results.
 * Most tests set up a LevelFixture, step once, feed it a whole stroke and then inspect the live
 * lines, the level state, the ink spent and the collider outline. Tests about obstacles press,
 * move and step by hand, so they can watch the line while it grows. A stroke ends either
 * discarded, with the level still waiting, or as a finished line that starts play and bars further
 * drawing.
 */
#include <gtest/gtest.h>

#include "game/level/DrawLine.h"
#include "game/level/Line.h"
#include "game/props/LuoiCauMorRong.h"
#include "game/screens/UIBattleController.h"
#include "game/level_fixture.h"

using eng::Vec2;
using game::ELevelState;
using testing_game::LevelFixture;

namespace {

// Finds the object by name on each call and assumes that both it and its component exist.
game::DrawLine& Drawer(LevelFixture& f) { return *f.scene.Find("DrawLine")->GetComponent<game::DrawLine>(); }

std::vector<game::Line*> LiveLines(LevelFixture& f) { return f.scene.FindObjectsOfType<game::Line>(); }

// The comparisons are strict, so a point exactly on the edge counts as outside and a line may
// touch an obstacle without failing.
bool InsideBox(Vec2 p, Vec2 lo, Vec2 hi) { return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y; }

// Does the segment a-b pass through the open box lo-hi? (sampled finely; boxes here are large)
bool CrossesBox(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi) {
    // Takes 201 samples, both ends included. A segment of 8 units is sampled every 0.04 units,
    // finer than the walls 0.1 thick used below; a much longer segment could step over such a wall
    // unnoticed.
    for (int i = 0; i <= 200; ++i)
        if (InsideBox(eng::Lerp(a, b, i / 200.0f), lo, hi)) return true;
    return false;
}

}  // namespace

struct DiscardCase {
    const char* what;
    std::vector<Vec2> stroke;
};

class DiscardedStrokeTest : public ::testing::TestWithParam<DiscardCase> {};

// The obstacle covers -2 to 2 on both axes. A discarded stroke must leave the level as it was,
// which the second stroke, drawn clear of the obstacle, confirms by starting play.
TEST_P(DiscardedStrokeTest, LeavesNoLineCostsNothingAndTheLevelWaits) {
    LevelFixture f;
    f.AddObstacle({0, 0}, {4, 4});
    f.Step();
    f.Stroke(GetParam().stroke);
    f.Step();
    EXPECT_TRUE(LiveLines(f).empty());
    EXPECT_EQ(f.level->lvState, ELevelState::WAITTING);
    EXPECT_TRUE(f.level->canDraw);
    EXPECT_EQ(f.level->lineLenghtCurrent, 0.0f);
    // The player may draw again.
    f.Stroke(LevelFixture::Straight({-6, 10}, {-3, 10}, 6));
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING);
}

// The jitter case ends only 0.1 from its first point, which is still under the spacing, so no
// second point is ever kept. Tests are named by index because GoogleTest does not accept the
// spaces in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Strokes, DiscardedStrokeTest,
    ::testing::Values(DiscardCase{"tap", {{5, 5}}}, DiscardCase{"jitter under the minimum spacing", {{5, 5}, {5.05f, 5}, {5.1f, 5}}},
                      DiscardCase{"inside an obstacle", LevelFixture::Straight({-1, -1}, {1, 1}, 8)},
                      // The gap is anchored where the last stroke left it (at first the origin, inside the
                      // obstacle), so leaving the obstacle does not clear it.
                      DiscardCase{"from inside an obstacle out", LevelFixture::Straight({0, 0}, {0, 8}, 16)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DrawLine, FinishedStrokeStartsPlayAndASecondOneIsRefused) {
    LevelFixture f;
    // The state is static, so it belongs to no single object; checking it before the stroke shows
    // that finishing the line is what changes it to MoveDown.
    EXPECT_EQ(game::LuoiCauMorRong::state, game::State::None);
    f.Step();
    f.Stroke(LevelFixture::Straight({-4, 6}, {4, 6}, 16));
    ASSERT_EQ(LiveLines(f).size(), 1u);
    game::Line* line = LiveLines(f)[0];
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING);
    EXPECT_FALSE(f.level->canDraw);
    EXPECT_EQ(line->gameObject().parent(), f.levelObj);
    EXPECT_EQ(line->gameObject().layer, f.scene.physics().layers().Index("CantDrawOver"));
    EXPECT_EQ(line->rigidBody->bodyType(), eng::BodyType::Dynamic);
    EXPECT_EQ(game::LuoiCauMorRong::state, game::State::MoveDown);
    // Taken before the second stroke, so the 30 steps after it show two things at once: the
    // refused stroke adds no line, and the first line keeps falling.
    float y = line->gameObject().position().y;
    f.Stroke(LevelFixture::Straight({-4, -6}, {4, -6}, 16));
    f.Step(30);
    EXPECT_EQ(LiveLines(f).size(), 1u);
    EXPECT_EQ(Drawer(f).listLine.size(), 1u);
    EXPECT_LT(line->gameObject().position().y, y - 0.5f) << "a finished line falls";
}

TEST(DrawLine, PressOnTheHudStartsNoStroke) {
    LevelFixture f;
    f.Step();
    auto* btn = game::UIBattleController::Instance->btnSkin;
    // The button's centre is in screen coordinates while strokes take world points, hence the
    // conversion. The stroke then runs 6 units down from the button, long enough to become a line
    // if the press were not taken by the HUD.
    Vec2 onButton = f.scene.camera().ScreenToWorld(btn->ScreenCenter());
    f.Stroke(LevelFixture::Straight(onButton, onButton + Vec2{0, -6}, 12));
    EXPECT_TRUE(Drawer(f).listLine.empty());
    EXPECT_EQ(f.level->lvState, ELevelState::WAITTING);
}

// A stroke, the number of points its line must keep, and the ink it must cost.
struct InkCase {
    std::vector<Vec2> stroke;
    int points;
    float ink;
};

class InkTest : public ::testing::TestWithParam<InkCase> {};

TEST_P(InkTest, FirstSegmentIsFreeAndEveryLaterUnitCostsThree) {
    LevelFixture f;
    f.Step();
    f.Stroke(GetParam().stroke);
    ASSERT_EQ(LiveLines(f).size(), 1u);
    EXPECT_EQ(LiveLines(f)[0]->pointsCount, GetParam().points);
    EXPECT_NEAR(f.level->lineLenghtCurrent, GetParam().ink, 1e-3);
    // The gauge starts at 300 and shows what is left: a stroke costing 6 leaves 294.
    EXPECT_NEAR(game::UIBattleController::Instance->sliderScore->value, 300 - GetParam().ink, 1e-3);
}

// In the second case the first segment is free and the next, 2 units long, costs 2 x 3 = 6. In the
// third the point at 0.1 is dropped, so the free segment runs from 0 to 1 and the last unit costs
// 3. In the fourth (1, 0.1) is dropped and the length is measured from (1, 0), which again gives
// 3.
INSTANTIATE_TEST_SUITE_P(Strokes, InkTest,
                         ::testing::Values(InkCase{{{0, 0}, {1, 0}}, 2, 0},
                                           InkCase{{{0, 0}, {1, 0}, {1, 2}}, 3, 6},
                                           InkCase{{{0, 0}, {0.1f, 0}, {1, 0}, {1, 1}}, 3, 3},  // 0.1 is under the spacing
                                           InkCase{{{0, 0}, {1, 0}, {1, 0.1f}, {1, 1}}, 3, 3}));

// The outline lists the left side from start to end, then the right side back to the start.
struct OutlineCase {
    std::vector<Vec2> stroke;
    float width;
    std::vector<Vec2> outline;
};

class OutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineTest, StrokeEndBuildsTheClosedOutline) {
    LevelFixture f;
    // Set before the stroke, since the outline is built from the width when the stroke ends.
    Drawer(f).lineWidth = GetParam().width;
    f.Step();
    f.Stroke(GetParam().stroke);
    ASSERT_EQ(LiveLines(f).size(), 1u);
    const auto& paths = LiveLines(f)[0]->polygonCollider->paths;
    ASSERT_EQ(paths.size(), 1u);
    const auto& want = GetParam().outline;
    // Fatal, because the loop below indexes both lists together. Points are compared by position,
    // so the starting corner and the direction of travel matter as well as the shape.
    ASSERT_EQ(paths[0].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(paths[0][i].x, want[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(paths[0][i].y, want[i].y, 1e-4) << "point " << i;
    }
}

// Each side lies half the width from the stroke. For the diagonal of width 0.4 that is 0.2 along
// the normal (-0.7071, 0.7071), giving (-0.141421, 0.141421) at the origin. In the corner case (1,
// 0) is shifted by the horizontal segment to (1, 0.1), and (1, 1) by the vertical one to (0.9, 1).
// The first point has no arriving segment and uses the one that leaves it.
INSTANTIATE_TEST_SUITE_P(
    Lines, OutlineTest,
    ::testing::Values(OutlineCase{{{0, 0}, {1, 0}}, 0.2f, {{0, 0.1f}, {1, 0.1f}, {1, -0.1f}, {0, -0.1f}}},
                      OutlineCase{{{0, 0}, {0, 1}}, 0.2f, {{-0.1f, 0}, {-0.1f, 1}, {0.1f, 1}, {0.1f, 0}}},
                      // Each point is shifted by the normals of the segment arriving at it; no mitre.
                      OutlineCase{{{0, 0}, {1, 0}, {1, 1}},
                                  0.2f,
                                  {{0, 0.1f}, {1, 0.1f}, {0.9f, 1}, {1.1f, 1}, {1, -0.1f}, {0, -0.1f}}},
                      OutlineCase{{{0, 0}, {1, 1}}, 0.4f, {{-0.141421f, 0.141421f}, {0.858579f, 1.141421f},
                                                           {1.141421f, 0.858579f}, {0.141421f, -0.141421f}}}));

TEST(DrawLine, StrokeStopsAtAnObstacleAndResumesOnlyAroundIt) {
    LevelFixture f;
    // The corners of the obstacle below: centre (0, 5), and half of its size of 2 to each side.
    const Vec2 lo{-1, 4}, hi{1, 6};
    f.AddObstacle({0, 5}, {2, 2});
    f.Step();
    game::DrawLine& drawer = Drawer(f);
    std::vector<Vec2> path = LevelFixture::Straight({-4, 5}, {4, 5}, 32);  // straight through the box
    for (Vec2 p : LevelFixture::Straight({4, 5}, {4, 8}, 6)) path.push_back(p);   // up beyond it
    for (Vec2 p : LevelFixture::Straight({4, 8}, {-4, 8}, 32)) path.push_back(p);  // back over it
    f.Down(path.front());
    f.Step();
    game::Line* line = drawer.currentLine.get();
    ASSERT_NE(line, nullptr);
    // The preview checks sit inside a condition; without this flag the test would pass even if
    // they never ran.
    bool sawPreview = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        f.Move(path[i]);
        f.Step();
        // Selects the part of the first leg past the box. The exact comparison works because both
        // ends of that leg have y 5.
        if (path[i].x >= 2 && path[i].y == 5) {
            // Held off beyond the box: the preview spans the gap from the line's end to the finger.
            ASSERT_EQ(drawer.preview()->positionCount(), 2);
            EXPECT_LT(eng::Vec2::Distance(drawer.preview()->GetPosition(0), line->GetLastPoint()), 1e-5);
            // The path advances about 8 / 32 = 0.25 a frame, so the limit lets the preview trail
            // the finger by one point and no more.
            EXPECT_LT(eng::Vec2::Distance(drawer.preview()->GetPosition(1), path[i]), 0.26f);
            EXPECT_LT(line->GetLastPoint().x, lo.x);
            sawPreview = true;
        }
    }
    EXPECT_TRUE(sawPreview);
    EXPECT_EQ(drawer.preview()->positionCount(), 0) << "an accepted point clears the preview";
    f.Up(path.back());
    f.Step();
    const auto& pts = line->Points();
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts.back().y, 8.0f, 1e-4) << "the line resumed over the box";
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Points and segments are both checked, since a segment can cut through the box with both
        // of its ends outside.
        EXPECT_FALSE(InsideBox(pts[i], lo, hi)) << "point " << i;
        if (i > 0) {
            EXPECT_FALSE(CrossesBox(pts[i - 1], pts[i], lo, hi)) << "segment " << i;
        }
    }
}

struct ThinWallCase {
    Vec2 centre, size;
    std::vector<Vec2> stroke;  // one point a frame, some of them a whole wall apart
    std::size_t points;        // what the finished line keeps
};

class ThinWallTest : public ::testing::TestWithParam<ThinWallCase> {};

TEST_P(ThinWallTest, AFastFingerNeverCarriesTheLineThroughAWall) {
    LevelFixture f;
    const ThinWallCase& c = GetParam();
    f.AddObstacle(c.centre, c.size);
    f.Step();
    game::DrawLine& drawer = Drawer(f);
    // The pointer is driven by hand, one position a frame, so the large jumps between positions
    // reach the drawer as they are.
    f.Down(c.stroke.front());
    f.Step();
    game::Line* line = drawer.currentLine.get();
    ASSERT_NE(line, nullptr);
    for (std::size_t i = 1; i < c.stroke.size(); ++i) {
        f.Move(c.stroke[i]);
        f.Step();
    }
    f.Up(c.stroke.back());
    f.Step();
    const auto& pts = line->Points();
    EXPECT_EQ(pts.size(), c.points);
    // Half the size to each side of the centre: the first post, 0.1 by 10 around (0, 5), spans x
    // -0.05 to 0.05 and y 0 to 10.
    const Vec2 lo = c.centre - c.size / 2, hi = c.centre + c.size / 2;
    for (std::size_t i = 1; i < pts.size(); ++i)
        EXPECT_FALSE(CrossesBox(pts[i - 1], pts[i], lo, hi)) << "segment " << i << " " << pts[i - 1].x << ","
                                                             << pts[i - 1].y << " to " << pts[i].x << "," << pts[i].y;
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING) << "the part drawn before the wall is a line";
}

// In the first case (-6, 5) and (-2, 5) are kept, and any segment from there to (2, 5) or (6, 5)
// crosses the post. In the second the ledge lies between (0, 7) and (0.5, 3), so two points remain
// again. In the third the post ends at y 1, so the legs through (-1, -2) and (1, -2) pass below
// it.
INSTANTIATE_TEST_SUITE_P(
    Walls, ThinWallTest,
    ::testing::Values(
        // Straight across a post 0.1 wide; nothing beyond it is kept.
        ThinWallCase{{0, 5}, {0.1f, 10}, {{-6, 5}, {-2, 5}, {2, 5}, {6, 5}}, 2},
        // Down through a ledge 0.1 thick in one frame.
        ThinWallCase{{0, 5}, {10, 0.1f}, {{-1, 9}, {0, 7}, {0.5f, 3}, {1, 1}}, 2},
        // Held off by the post, then round its foot, resting a frame at each corner: the line goes on
        // once the way back to its last point is clear.
        ThinWallCase{{0, 5},
                     {0.1f, 8},
                     {{-6, 5}, {-2, 5}, {2, 5}, {-1, -2}, {-1, -2}, {1, -2}, {1, -2}, {2, 5}, {2, 5}},
                     5}));

// The line skin in use, a trial (whether it is active, its kind and its skin id), and the name the
// drawn line's object must have.
struct SkinCase {
    int currentSkinLine;
    game::TryNewSkin trial;
    const char* lineTemplate;
};

class LineSkinTest : public ::testing::TestWithParam<SkinCase> {};

TEST_P(LineSkinTest, StrokeUsesTheLineSkinInUse) {
    LevelFixture f;
    f.record().currentSkinLine = GetParam().currentSkinLine;
    f.record().tryNewSkin = GetParam().trial;
    f.Step();
    f.Stroke(LevelFixture::Straight({-4, 6}, {4, 6}, 8));
    ASSERT_EQ(LiveLines(f).size(), 1u);
    EXPECT_EQ(LiveLines(f)[0]->gameObject().name, GetParam().lineTemplate);
    EXPECT_EQ(LiveLines(f)[0]->gameObject().tag, "Line");
}

// A trial counts only when it is active and for a line. In the first two cases it is inactive and
// the saved skin wins; in the third the trial's 2 overrides the saved 1; in the last the trial is
// for a character, so the line stays as saved.
INSTANTIATE_TEST_SUITE_P(Skins, LineSkinTest,
                         ::testing::Values(SkinCase{1, {false, game::ETypeSkin::LINE, 2}, "Line"},
                                           SkinCase{2, {false, game::ETypeSkin::LINE, 1}, "LineBlue"},
                                           SkinCase{1, {true, game::ETypeSkin::LINE, 2}, "LineBlue"},
                                           SkinCase{1, {true, game::ETypeSkin::CHARACTER, 2}, "Line"}));

struct QuickStrokeCase {
    const char* what;
    std::vector<Vec2> points;  // press on the first, move through the middle ones, release on the last
    std::size_t pointsDrawn;
};

// GoogleTest finds this overload through the type's namespace and prints the description when a
// case fails; without it the struct would be shown as raw bytes.
void PrintTo(const QuickStrokeCase& c, std::ostream* os) { *os << c.what; }

class QuickStrokeTest : public ::testing::TestWithParam<QuickStrokeCase> {};

// A flick whose press, moves and release all arrive within one frame draws what the same points draw
// when they come one frame apart.
TEST_P(QuickStrokeTest, DrawsTheSameLineAsASlowStrokeThroughTheSamePoints) {
    const auto& pts = GetParam().points;
    // The two runs differ only in the steps between events. With quick set, the press, the moves
    // and the release are all queued before the single step at the end.
    auto draw = [&](bool quick) {
        auto f = std::make_unique<LevelFixture>();
        f->AddObstacle({0, 0}, {4, 4});
        f->Step();
        f->Down(pts.front());
        if (!quick) f->Step();
        // Stops before the last point, which belongs to the release.
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            f->Move(pts[i]);
            if (!quick) f->Step();
        }
        f->Up(pts.back());
        f->Step();
        return f;
    };
    // Both fixtures stay alive so their results can be compared. The checks go through each one's
    // own scene and level, because a global instance could not stand for both.
    auto quick = draw(true), slow = draw(false);
    auto lines = LiveLines(*quick);
    ASSERT_EQ(lines.size(), LiveLines(*slow).size());
    EXPECT_EQ(quick->level->lvState, slow->level->lvState);
    EXPECT_EQ(quick->level->lineLenghtCurrent, slow->level->lineLenghtCurrent);
    // When nothing is drawn, only the expected count is left to check; returning here keeps the
    // code below from indexing an empty list.
    if (lines.empty()) {
        EXPECT_EQ(GetParam().pointsDrawn, 0u);
        return;
    }
    EXPECT_EQ(lines[0]->Points(), LiveLines(*slow)[0]->Points());
    EXPECT_EQ(lines[0]->Points().size(), GetParam().pointsDrawn);
    EXPECT_EQ(quick->level->lvState, ELevelState::PLAYING);
}

// In the second case the box spans -2 to 2. From the line's end at (-4, -1), the straight ways to
// (4, -1), (4, 4) and (0, 4) all cut through it; the way to (-4, 4) is the first that is clear.
INSTANTIATE_TEST_SUITE_P(
    Strokes, QuickStrokeTest,
    ::testing::Values(QuickStrokeCase{"press, two moves, release", {{-4, 6}, {-1, 7}, {2, 6}, {4, 8}}, 4},
                      // Held off by the obstacle until the finger comes back where the gap to the line is clear.
                      QuickStrokeCase{"around an obstacle",
                                      {{-6, -1}, {-4, -1}, {-1, -1}, {1, -1}, {4, -1}, {4, 4}, {0, 4}, {-4, 4}, {-5, 1}},
                                      3},
                      QuickStrokeCase{"tap", {{5, 5}, {5, 5}}, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
