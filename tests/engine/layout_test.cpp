// Screens built from layout data: refusals, anchoring, containers, scrolling, fading.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "temp_dir.h"

namespace {

using eng::Vec2;
using nlohmann::json;

// A screen controller with two operations that count their calls.
struct Counter : eng::Component, eng::UIOperations {
    int taps = 0, toggles = 0;
    // Both lambdas capture this, so the table entries may be called only while this Counter is
    // alive.
    void AddOperations(eng::UIOperationTable& t) override {
        t["Tap"] = [this] { ++taps; };
        t["Flip"] = [this] { ++toggles; };
    }
};

// Built once on first use and shared by the tests that build from in-memory layouts, so it must
// stay const. Both the font and the button style refer to the colour "ink" by name.
const eng::UITheme& Theme() {
    static const eng::UITheme theme = eng::UITheme::FromJson(
        {{"colors", {{"ink", "#203040"}}}, {"fonts", {{"big", {{"fontSize", 50}, {"color", "ink"}}}}},
         {"buttons", {{"main", {{"color", "#ffcc00"}, {"labelColor", "ink"}}}}}},
        "theme.json");
    return theme;
}

// Members are initialised in the order written: root needs scene, and counter needs root. The
// Counter has to sit on root before Build runs, because onTap names are checked against the known
// operations while the layout is being built.
struct Screen {
    eng::Scene scene;
    eng::GameObject* root = scene.CreateObject("Menu");
    Counter* counter = root->AddComponent<Counter>();
    // The layout is passed as data, so "Menu.json" is only the name that error messages quote; no
    // such file is read here.
    void Build(const json& layout, Vec2 size = {720, 1280}) { eng::BuildLayout(*root, layout, "Menu.json", Theme(), size); }
    template <class T>
    T* W(const char* name) { return eng::FindWidget<T>(*root, name); }
    // Press and release are both injected before the first frame at the same point, so no movement
    // comes between them. Callers read the result after the second frame.
    void Tap(Vec2 at) {
        scene.input().InjectPointerDown(at);
        scene.input().InjectPointerUp(at);
        scene.Frame();
        scene.Frame();
    }
};

TEST(Layout, RefusesBadEntriesNamingTheFileAndTheEntry) {
    // Each entry pairs a faulty widget with a fragment the error text must contain. The last case
    // nests a child with its parent's own name, so it is the repeated name that is refused, not a
    // field.
    struct Bad { json widget; const char* says; };
    const Bad bad[] = {
        {{{"name", "w"}, {"kind", "sparkle"}, {"size", {1, 1}}}, "unknown widget kind 'sparkle'"},
        {{{"name", "w"}, {"kind", "text"}, {"size", {1, 1}}, {"colour", "ink"}}, "unknown field 'colour'"},
        {{{"name", "w"}, {"kind", "image"}, {"size", {1, 1}}, {"image", "nowhere/none.svg"}}, "none.svg"},
        {{{"name", "w"}, {"kind", "button"}, {"size", {1, 1}}, {"onTap", "Launch"}}, "unknown operation 'Launch'"},
        {{{"name", "w"}, {"kind", "button"}, {"size", {1, 1}}, {"onTap", ""}}, "unknown operation ''"},
        {{{"name", "w"}, {"kind", "panel"}, {"size", {1, 1}}, {"color", "mauve"}}, "unknown colour 'mauve'"},
        {{{"name", "w"}, {"kind", "text"}, {"size", {1, 1}}, {"font", "tiny"}}, "unknown font style 'tiny'"},
        {{{"name", "w"}, {"kind", "panel"}, {"anchor", "middle"}, {"size", {1, 1}}}, "unknown anchor 'middle'"},
        {{{"name", "w"}, {"kind", "panel"}}, "needs a size"},
        {{{"name", "w"}, {"kind", "panel"}, {"size", {1, 1}}, {"children", {{{"name", "w"}, {"kind", "panel"}, {"size", {1, 1}}}}}},
         "used twice"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.widget.dump());
        // A new screen for each case, so widgets left by a refused build cannot affect the next
        // one.
        Screen s;
        try {
            s.Build({{"name", "Menu"}, {"children", {b.widget}}});
            // Reached only when Build did not throw. ADD_FAILURE records the failure and goes on,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const eng::DataError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Menu.json"), std::string::npos) << what;
            EXPECT_NE(what.find("'w'"), std::string::npos) << what;
            EXPECT_NE(what.find(b.says), std::string::npos) << what;
        }
    }
}

TEST(Layout, AnchorsFollowTheScreenEdgesAndStylesComeFromTheTheme) {
    const json layout = {{"name", "Menu"}, {"children", {
        {{"name", "corner"}, {"kind", "button"}, {"style", "main"}, {"anchor", "top-right"}, {"offset", {-20, 30}},
         {"size", {100, 60}}, {"onTap", "Tap"}},
        {{"name", "footer"}, {"kind", "panel"}, {"anchor", "bottom"}, {"stretch", "x"}, {"margin", 10}, {"size", {0, 80}}},
        {{"name", "title"}, {"kind", "text"}, {"font", "big"}, {"anchor", "center"}, {"size", {300, 60}}, {"text", "HI"}}}}};
    // The width stays at 720 and only the height changes, so a position measured from the wrong
    // edge fails on at least two of the three screens.
    for (Vec2 size : {Vec2{720, 960}, Vec2{720, 1280}, Vec2{720, 1680}}) {
        SCOPED_TRACE(size.y);
        Screen s;
        s.Build(layout, size);
        auto* corner = s.W<eng::UIButton>("corner");
        // The offset moves the button's right edge 20 in from the screen's, and half its width of
        // 100 is 50, so the centre is at 720 - 70 = 650.
        EXPECT_FLOAT_EQ(corner->ScreenCenter().x, size.x - 20 - 50);
        EXPECT_FLOAT_EQ(corner->ScreenCenter().y, 30 + 30);
        EXPECT_FLOAT_EQ(corner->color.r, 1.0f);  // the theme's button style
        auto* footer = s.W<eng::UIImage>("footer");
        // Stretching replaces the width of 0 given in the layout: 720 less a margin of 10 on both
        // sides is 700.
        EXPECT_FLOAT_EQ(footer->ScreenSize().x, size.x - 20);
        // The margin does not lift the panel. It is 80 tall and touches the bottom edge, so its
        // centre lies 40 above it, at 1240 on a screen 1280 high.
        EXPECT_FLOAT_EQ(footer->ScreenCenter().y, size.y - 40);
        auto* title = s.W<eng::UIText>("title");
        EXPECT_FLOAT_EQ(title->fontSize, 50);
        EXPECT_NEAR(title->color.r, 0x20 / 255.0f, 1e-4);
        EXPECT_FLOAT_EQ(title->ScreenCenter().y, size.y / 2);
        s.Tap(corner->ScreenCenter());
        EXPECT_EQ(s.counter->taps, 1);
    }
}

// Layouts and themes read from files are planned once per content: a file written again between two builds,
// even to the same length within the same moment, is built from what it now holds, and a broken one is refused.
TEST(Layout, AFileWrittenAgainIsBuiltFromWhatItNowHolds) {
    const testutil::TempDir dir("barkwell-layout-files");
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before anything reads it.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::trunc) << text; };
    auto layout = [](const char* text) {
        return json{{"name", "Menu"}, {"children", {{{"name", "title"}, {"kind", "text"}, {"font", "big"},
                                                     {"size", {300, 60}}, {"text", text}}}}}.dump();
    };
    auto theme = [](const char* ink) {
        return json{{"colors", {{"ink", ink}}}, {"fonts", {{"big", {{"fontSize", 50}, {"color", "ink"}}}}}}.dump();
    };
    struct Step {
        const char* title;  // nullptr: the layout is broken (the same length as a good one)
        const char* ink;
        float red;
    };
    // The second step repeats the first, the third changes only the layout and the fourth only the
    // theme. The fifth breaks the layout, and the last returns to the first contents, which must
    // not be answered with what came between. Titles and colours keep their lengths, so file size
    // gives no hint of a change.
    const Step steps[] = {{"ONE", "#203040", 0x20 / 255.0f}, {"ONE", "#203040", 0x20 / 255.0f},
                          {"TWO", "#203040", 0x20 / 255.0f}, {"TWO", "#ff3040", 1.0f},
                          {nullptr, "#ff3040", 1.0f},      {"ONE", "#203040", 0x20 / 255.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.title ? step.title : "broken") + " " + step.ink);
        std::string text = layout(step.title ? step.title : "ONE");
        // Overwrites the last character instead of removing it, which keeps the length equal to
        // that of the good file.
        if (!step.title) text.back() = ',';  // the closing brace lost
        write("Menu.json", text);
        write("theme.json", theme(step.ink));
        Screen s;
        // The theme is loaded again on each step and is valid even in the broken one, so the
        // refusal there can come only from the layout.
        const eng::UITheme t = eng::UITheme::Load((dir / "theme.json").string());
        if (!step.title) {
            try {
                eng::BuildLayout(*s.root, (dir / "Menu.json").string(), t, {720, 1280});
                ADD_FAILURE() << "accepted";
            } catch (const eng::DataError& e) {
                EXPECT_NE(std::string(e.what()).find("Menu.json: not valid JSON"), std::string::npos) << e.what();
            }
            continue;
        }
        eng::BuildLayout(*s.root, (dir / "Menu.json").string(), t, {720, 1280});
        // ASSERT leaves the test at once, so the lines below do not dereference a null widget.
        ASSERT_NE(s.W<eng::UIText>("title"), nullptr);
        EXPECT_EQ(s.W<eng::UIText>("title")->text, step.title);
        EXPECT_NEAR(s.W<eng::UIText>("title")->color.r, step.red, 1e-4);
    }
}

// Thirty rows in a scroll window: a drag moves them and drops the press, a tap still clicks, and rows
// outside the window are neither hit nor part of the interface there.
TEST(Layout, ScrollViewMovesItsRowsByDragAndClipsThem) {
    json rows = json::array();
    for (int i = 0; i < 30; ++i)
        rows.push_back({{"name", "row" + std::to_string(i)}, {"kind", "button"}, {"size", {400, 80}}, {"onTap", "Tap"}});
    Screen s;
    s.Build({{"name", "Menu"}, {"children", {
        {{"name", "list"}, {"kind", "scroll"}, {"anchor", "top"}, {"offset", {0, 100}}, {"size", {440, 400}}, {"children", {
            {{"name", "rows"}, {"kind", "column"}, {"anchor", "top"}, {"size", {440, 0}}, {"fit", true}, {"spacing", 10},
             {"padding", 5}, {"children", rows}}}}}}}});
    auto* view = s.W<eng::UIScrollView>("list");
    auto* row0 = s.W<eng::UIButton>("row0");
    auto* row1 = s.W<eng::UIButton>("row1");
    // The window starts at 100, the column's padding adds 5 and half a row is 40, giving 145.
    EXPECT_FLOAT_EQ(row0->ScreenCenter().y, 100 + 5 + 40);
    EXPECT_FLOAT_EQ(row1->ScreenCenter().y - row0->ScreenCenter().y, 90);
    // The column's height is given as 0 and "fit" makes it grow around its rows: 10 of padding,
    // 2400 of rows and 290 of gaps make 2700.
    EXPECT_FLOAT_EQ(view->contentSize.y, 5 * 2 + 30 * 80 + 29 * 10);
    // The window covers y from 100 to 500. Row 5 would start at 100 + 5 + 5 * 90 = 555, so this
    // point is inside the row but outside the window.
    Vec2 below = {360, 560};  // under the window: row 5 lies there, hidden
    EXPECT_EQ(s.scene.ui().ElementAt(below), nullptr);

    eng::Input& in = s.scene.input();
    Vec2 start = row1->ScreenCenter();
    in.InjectPointerDown(start);
    // A frame runs between the press and the first move, so that row1 is seen pressed before the
    // drag takes over.
    s.scene.Frame();
    EXPECT_TRUE(row1->pressed());
    // Ten moves of 30 make 300 in all, with a frame after each so that the view follows step by
    // step.
    for (int k = 1; k <= 10; ++k) {
        in.InjectPointerMove(start - Vec2{0, 30.0f * k});
        s.scene.Frame();
    }
    // start is at y = 235, so the release is at -65. Row1's centre has moved to that same place,
    // so the pointer has not left the row it pressed.
    in.InjectPointerUp(start - Vec2{0, 300});
    s.scene.Frame();
    EXPECT_EQ(s.counter->taps, 0);
    // The whole 300 counts, so the distance needed to recognise a drag is not lost from the
    // scroll.
    EXPECT_FLOAT_EQ(view->scroll.y, 300);
    EXPECT_FLOAT_EQ(row1->ScreenCenter().y, start.y - 300);
    // Row 6 is used because it is now inside the window: 100 + 5 + 6 * 90 + 40 - 300 = 385. Rows 0
    // and 1 have moved out above it.
    s.Tap(s.W<eng::UIButton>("row6")->ScreenCenter());
    EXPECT_EQ(s.counter->taps, 1);
    // A target far past the end is held at the last full window: 2700 - 400 = 2300.
    view->ScrollTo({0, 1e6f});
    EXPECT_FLOAT_EQ(view->scroll.y, view->contentSize.y - 400);
}

TEST(Layout, FadeGroupsMultiplyAndTogglesFlipBeforeTheirOperation) {
    Screen s;
    s.Build({{"name", "Menu"}, {"children", {
        {{"name", "group"}, {"kind", "group"}, {"anchor", "fill"}, {"opacity", 0.5}, {"children", {
            {{"name", "inner"}, {"kind", "group"}, {"anchor", "fill"}, {"opacity", 0.5}, {"children", {
                {{"name", "sound"}, {"kind", "toggle"}, {"size", {120, 60}}, {"isOn", true}, {"onTap", "Flip"}}}}}}}},
        {{"name", "row"}, {"kind", "row"}, {"anchor", "bottom-left"}, {"size", {600, 100}}, {"spacing", 20}, {"children", {
            {{"name", "a"}, {"kind", "panel"}, {"size", {100, 50}}},
            {{"name", "b"}, {"kind", "panel"}, {"size", {100, 50}}, {"active", false}},
            {{"name", "c"}, {"kind", "panel"}, {"size", {100, 50}}}}}}}}});
    auto* toggle = s.W<eng::UIToggle>("sound");
    // Both enclosing groups count, not just the nearest: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(toggle->Opacity(), 0.25f);
    s.Tap(toggle->ScreenCenter());
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(s.counter->toggles, 1);
    // A hidden entry of a row leaves no gap.
    EXPECT_FLOAT_EQ(s.W<eng::UIImage>("a")->ScreenCenter().x, 50);
    // With b hidden, c starts after a and one gap, at 120, and its centre is at 170. Had b kept
    // its place, c would be centred at 290.
    EXPECT_FLOAT_EQ(s.W<eng::UIImage>("c")->ScreenCenter().x, 170);
    // The row is 100 tall and rests on the bottom edge, and c, 50 tall, is centred across it, at
    // 1230.
    EXPECT_FLOAT_EQ(s.W<eng::UIImage>("c")->ScreenCenter().y, 1280 - 50);
}

// Keeps the pictures drawn, for the nine-slice check; every picture reads as 90 x 60 pixels.
struct PictureBackend : eng::RenderBackend {
    std::vector<eng::ImageDraw> images;
    void BeginFrame(eng::Color) override {}
    void FillPolygon(const std::vector<Vec2>&, eng::Color) override {}
    void FillCircle(Vec2, float, eng::Color) override {}
    void Polyline(const std::vector<Vec2>&, float, eng::Color, eng::Color) override {}
    void Text(const std::string&, Vec2, float, eng::Color, int) override {}
    Vec2 ImageSize(const std::string&) override { return {90, 60}; }
    void Image(const std::string&, const eng::ImageDraw& d) override { images.push_back(d); }
    void EndFrame() override {}
};

// A nine-slice panel keeps its corners at their own size and stretches only the middle parts.
TEST(Layout, NineSlicePanelsKeepTheirCorners) {
    eng::Scene scene;
    auto* panel = scene.CreateObject("panel")->AddComponent<eng::UIImage>();
    panel->image = "/any/panel.png";
    panel->position = {300, 200};
    panel->size = {400, 300};
    // The order is left, top, right, bottom, measured in picture pixels, as the corner sizes
    // checked below show.
    const float slice[4] = {10, 20, 30, 15};
    std::copy(slice, slice + 4, panel->slice);
    PictureBackend out;
    // Draw is called directly, without a frame, so out receives this panel's pictures and nothing
    // else.
    panel->Draw(out);
    // The indexes 0, 4 and 8 used below need all nine parts, so a wrong count ends the test here.
    // Parts come row by row from the top left, which makes 4 the middle and 8 the bottom right.
    ASSERT_EQ(out.images.size(), 9u);
    const auto& topLeft = out.images[0];
    EXPECT_FLOAT_EQ(topLeft.size.x, 10);
    EXPECT_FLOAT_EQ(topLeft.size.y, 20);
    // position is the centre, so the panel runs from 100 to 500 across and from 50 to 350 down.
    // The corner is 10 wide, which puts its own centre at 105.
    EXPECT_FLOAT_EQ(topLeft.center.x, 100 + 5);
    EXPECT_FLOAT_EQ(topLeft.center.y, 50 + 10);
    const auto& middle = out.images[4];
    // The left and right slices take 10 + 30 = 40 from both the panel and the picture, so a source
    // strip 50 wide is stretched to 360.
    EXPECT_FLOAT_EQ(middle.size.x, 400 - 40);
    EXPECT_FLOAT_EQ(middle.size.y, 300 - 35);
    EXPECT_FLOAT_EQ(middle.sourceOrigin.x, 10);
    EXPECT_FLOAT_EQ(middle.sourceSize.x, 90 - 40);
    const auto& bottomRight = out.images[8];
    EXPECT_FLOAT_EQ(bottomRight.size.x, 30);
    EXPECT_FLOAT_EQ(bottomRight.center.y, 350 - 7.5f);
    EXPECT_FLOAT_EQ(bottomRight.sourceOrigin.y, 60 - 15);
}

// A covering picture keeps its shape on a taller screen: its middle is cut to the rectangle's proportions.
TEST(Layout, CoveringPictureKeepsItsShape) {
    eng::Scene scene;
    auto* bg = scene.CreateObject("bg")->AddComponent<eng::UIImage>();
    bg->image = "/any/bg.png";  // 90 x 60
    bg->cover = true;
    // The centre of a 720 x 1680 screen, so the picture fills it exactly.
    bg->position = {360, 840};
    bg->size = {720, 1680};
    PictureBackend out;
    bg->Draw(out);
    ASSERT_EQ(out.images.size(), 1u);
    const auto& d = out.images[0];
    EXPECT_FLOAT_EQ(d.size.x, 720);
    EXPECT_FLOAT_EQ(d.size.y, 1680);
    EXPECT_FLOAT_EQ(d.sourceSize.y, 60);
    // The full height of 60 is used, a scale of 1680 / 60 = 28. The width shown is then 720 / 28,
    // about 25.7 of the 90 pixels, so both axes scale alike.
    EXPECT_FLOAT_EQ(d.sourceSize.x, 60 * 720.0f / 1680.0f);
    // The cut is even on both sides: about 32.1 pixels are left out on the left and as many on the
    // right.
    EXPECT_FLOAT_EQ(d.sourceOrigin.x, (90 - d.sourceSize.x) / 2);
    EXPECT_FLOAT_EQ(d.sourceOrigin.y, 0);
}

}  // namespace
