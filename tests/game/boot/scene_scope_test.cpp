/*
 * Runs two headless games one after the other, with a bare scene between them, and checks that no
 * tracking event, sound clip or singleton outlives the scene it came from. The inner blocks
 * matter, since each scene must be destroyed before the next checks run.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessGame.h"
#include "engine/scene/scene.h"
#include "engine/sound/audio.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"

namespace {

// The name and value must be the event's first parameter; the test for empty params protects that
// access.
int LevelStarts() {
    int n = 0;
    for (const auto& e : game::TrackingClass::Events())
        if (!e.params.empty() && e.params[0] == std::make_pair(std::string("tracking_type"), std::string("readyLoading")))
            ++n;
    return n;
}

app::HeadlessOptions OnLevel(const char* file) {
    app::HeadlessOptions o;
    o.launch.levelFile = std::string(BARKWELL_SOURCE_DIR) + "/data/levels/" + file;
    return o;
}

// Two games in a row in one process: the second sees none of the first one's events, sounds or singletons.
TEST(SceneScope, ASecondSceneStartsFromNothing) {
    {
        app::HeadlessGame first(OnLevel("level01.tmj"));
        first.Step(30);
        EXPECT_EQ(LevelStarts(), 1);
        // Shows that the clip exists in this game, which gives meaning to the silent speaker in
        // the bare scene below.
        EXPECT_NE(first.scene().sounds().Find("button"), nullptr);
        EXPECT_TRUE(game::UIManager::Instance);
        EXPECT_TRUE(game::LevelController::Instance);
    }
    EXPECT_TRUE(game::TrackingClass::Events().empty());
    EXPECT_FALSE(game::PlayerDataManager::Instance);
    EXPECT_FALSE(game::AudioManager::Instance);
    EXPECT_FALSE(game::LevelController::Instance);

    {
        eng::Scene bare;
        EXPECT_TRUE(game::TrackingClass::Events().empty());
        auto* speaker = bare.CreateObject("speaker")->AddComponent<eng::AudioSource>();
        speaker->clip = "button";
        speaker->Play();
        EXPECT_FALSE(speaker->isPlaying()) << "a clip of the last game's bank played";
        EXPECT_FALSE(game::UIManager::Instance);
    }

    app::HeadlessGame second(OnLevel("level02.tmj"));
    second.Step(30);
    // A start left over from the first game would make this 2.
    EXPECT_EQ(LevelStarts(), 1);
    EXPECT_TRUE(game::UIManager::Instance);
}

}  // namespace
