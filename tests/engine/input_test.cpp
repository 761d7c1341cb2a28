/*
 * Checks how queued pointer events are shared out among frames. Events are injected first, and
 * BeginFrame then takes as many as fit, stopping before a press that follows a release. What is
 * held back appears in the next frame, so a quick tap keeps both its press and its release.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/input.h"

namespace {

using eng::Input;
using eng::PointerEvent;

// What one frame shows: "d" went down, "u" went up, then the frame's events as "dmu" letters.
std::string Frame(Input& in) {
    // BeginFrame must run before the reads, as it fills in what this frame shows.
    in.BeginFrame();
    std::string s = std::string(in.PointerDown() ? "d" : "-") + (in.PointerUp() ? "u" : "-") + ":";
    for (const PointerEvent& e : in.PointerEvents())
        s += e.kind == PointerEvent::Kind::Down ? 'd' : e.kind == PointerEvent::Kind::Move ? 'm' : 'u';
    return s;
}

TEST(Input, AFrameTakesAWholeQuickStrokeAndDefersASecondPress) {
    struct Case { const char* queued; std::vector<std::string> frames; };
    const Case cases[] = {
        {"dmmu", {"du:dmmu", "--:"}},
        {"du", {"du:du"}},
        {"dudu", {"du:du", "du:du", "--:"}},     // two taps: one a frame, each press before its release
        {"mudm", {"-u:mu", "d-:dm"}},            // a release, then a new press next frame
        {"dmm", {"d-:dmm", "--:"}},
    };
    for (const auto& c : cases) {
        Input in;
        float x = 0;
        // The x step of 10 gives the events different positions.
        for (const char* k = c.queued; *k; ++k, x += 10) {
            if (*k == 'd') in.InjectPointerDown({x, 0});
            if (*k == 'm') in.InjectPointerMove({x, 0});
            if (*k == 'u') in.InjectPointerUp({x, 0});
        }
        // Each call advances one frame, so the order of the expected texts matters. For "dudu" the
        // second tap waits for frame two, and frame three shows nothing left over.
        for (const auto& want : c.frames) EXPECT_EQ(Frame(in), want) << c.queued;
    }
}

TEST(Input, EventsKeepTheirPositionsAndThePositionIsTheLastOne) {
    Input in;
    in.InjectPointerDown({1, 2});
    in.InjectPointerMove({3, 4});
    // Back is no pointer event: it sets its own flag, and the pointer list still holds three
    // entries.
    in.InjectBack();
    in.InjectPointerUp({5, 6});
    in.BeginFrame();
    ASSERT_EQ(in.PointerEvents().size(), 3u);
    EXPECT_EQ(in.PointerEvents()[1].position, (eng::Vec2{3, 4}));
    EXPECT_EQ(in.PointerPosition(), (eng::Vec2{5, 6}));
    EXPECT_TRUE(in.BackPressed());
    // The press and release fell in one frame, and the state after the last event counts.
    EXPECT_FALSE(in.PointerHeld());
    in.BeginFrame();
    EXPECT_TRUE(in.PointerEvents().empty());
    EXPECT_EQ(in.PointerPosition(), (eng::Vec2{5, 6})) << "the pointer stays where it was last seen";
}

}  // namespace
