/*
 * Checks that a held key leans the tilt gradually and lets it settle at exactly zero, and that a
 * script line reaches the scene's input. TiltKeys is driven by SetHeld and steps of a sixtieth of
 * a second, while the script is parsed and then applied by BeforeFrame.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/Script.h"
#include "app/TiltKeys.h"
#include "engine/scene/scene.h"

TEST(TiltKeys, LeanEasesInAndOutWithoutOvershootAndRestsLevelAgain) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        app::TiltKeys keys;
        EXPECT_FALSE(keys.Step(1.0 / 60)) << "no key, nothing to say";
        keys.SetHeld(side < 0, side > 0);
        ASSERT_TRUE(keys.Step(1.0 / 60));
        EXPECT_LT(std::fabs(keys.value()), 0.05f) << "a tilt, not a switch";
        float last = keys.value();
        for (int i = 0; i < 60; ++i) {
            keys.Step(1.0 / 60);
            // Multiplying by side mirrors the left lean: -0.5 times -1 is 0.5, so one comparison
            // serves both directions.
            EXPECT_GE(keys.value() * side, last * side - 1e-6f) << "frame " << i;
            EXPECT_LE(std::fabs(keys.value()), 1.0f);
            last = keys.value();
        }
        EXPECT_GT(keys.value() * side, 0.95f);
        keys.SetHeld(false, false);
        int frames = 0;
        // Step returns false once there is nothing more to report; the cap of 600 stops a lean
        // that never settles from hanging the test.
        while (keys.Step(1.0 / 60) && ++frames < 600) {}
        EXPECT_LT(frames, 120);
        EXPECT_EQ(keys.value(), 0.0f);
    }
}

TEST(ScriptTilt, SetsTheDeviceTiltAtItsTime) {
    eng::Scene scene;
    auto script = app::Script::Parse("at 0 tilt -0.5\n", "test");
    script.BeforeFrame(scene, [](const std::string&) { return std::string(); });
    EXPECT_EQ(scene.input().Tilt().x, -0.5f);
    EXPECT_THROW(app::Script::Parse("at 0 tilt 2\n", "test"), app::ScriptError);
    EXPECT_THROW(app::Script::Parse("at 0 tilt left\n", "test"), app::ScriptError);
}
