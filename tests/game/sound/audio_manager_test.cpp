// The sound slots as the game scene builds them, driven through the manager's play and stop operations.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../level_fixture.h"
#include "app/HeadlessGame.h"
#include "game/level/GamePlayManager.h"

namespace {

using game::AudioManager;
using testing_game::LevelFixture;

struct Audio : LevelFixture {
    AudioManager& am() { return *AudioManager::Instance; }
    // The indices of all slots now sounding. Comparing whole sets catches a slot that plays when
    // it should not as well as one that stays silent; empty slots are skipped.
    std::set<int> Playing() {
        std::set<int> out;
        for (int i = 0; i < AudioManager::kSlotCount; ++i)
            if (am().Slot(i) && am().Slot(i)->isPlaying()) out.insert(i);
        return out;
    }
    // Goes straight to the sources and not through the manager, so it also ends the background
    // track that starts on the first frame.
    void StopAll() {
        for (int i = 0; i < AudioManager::kSlotCount; ++i)
            if (am().Slot(i)) am().Slot(i)->Stop();
    }
};

// Slots is a set because one effect may use several: losing plays 4 and 8 together.
struct Effect {
    const char* name;
    void (AudioManager::*play)();
    void (AudioManager::*stop)();
    std::set<int> slots;
};

// The coin slot 7 and the music slots 0, 12 and 14 are not listed, as they follow other rules and
// have their own tests.
const Effect kEffects[] = {
    {"button", &AudioManager::PlayBtnSound, &AudioManager::StopBtnSound, {1}},
    {"win1", &AudioManager::PlayWin1Sound, &AudioManager::StopWin1Sound, {2}},
    {"win2", &AudioManager::PlayWin2Sound, &AudioManager::StopWin2Sound, {3}},
    {"lose", &AudioManager::PlayLoseSound, &AudioManager::StopLoseSound, {4, 8}},
    {"bee death", &AudioManager::PlayBeeDeathSound, &AudioManager::StopBeeDeathSound, {5}},
    {"glass", &AudioManager::PlayGlassBreakSound, &AudioManager::StopGlassBreakSound, {6}},
    {"fire", &AudioManager::PlayFireDeath, &AudioManager::StopFireDeath, {9}},
    {"water", &AudioManager::PlayWaterDeath, &AudioManager::StopWaterDeath, {10}},
    {"lion bite", &AudioManager::PlaySoundLionBite, &AudioManager::StopSoundLionBite, {11}},
    {"lion", &AudioManager::PlaySoundLion, &AudioManager::StopSoundLion, {13}},
};

TEST(AudioManager, EveryEffectPlaysItsOwnSlotsOnlyWithSoundsOnAndStopsWhateverTheSwitch) {
    Audio a;
    // The background track starts in this frame; StopAll then clears it, so each comparison sees
    // the effect alone.
    a.Step();
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        a.StopAll();
        a.record().soundOn = true;
        (a.am().*e.play)();
        EXPECT_EQ(a.Playing(), e.slots);
        // Switched off while the effect still sounds: the stop has to work all the same, and the
        // play after it must do nothing.
        a.record().soundOn = false;
        (a.am().*e.stop)();
        EXPECT_TRUE(a.Playing().empty());
        (a.am().*e.play)();
        EXPECT_TRUE(a.Playing().empty()) << "played with sounds switched off";
    }
}

TEST(AudioManager, CoinSoundIgnoresBothSwitches) {
    Audio a;
    // Both switches are off before the first frame, so the background track never starts and slot
    // 7 is the only one that can sound.
    a.record().soundOn = false;
    a.record().musicOn = false;
    a.Step();
    a.am().PlayCoinSound();
    EXPECT_EQ(a.Playing(), std::set<int>{7});
    a.am().StopCoinSound();
    EXPECT_TRUE(a.Playing().empty());
}

TEST(AudioManager, AtMostOneMusicTrackAfterAnyMusicOperation) {
    Audio a;
    a.Step();
    EXPECT_EQ(a.Playing(), std::set<int>{0}) << "the background track starts on the first frame";
    struct Op { const char* name; void (AudioManager::*op)(); int track; };
    // The order takes in changes between all three tracks and a repeat of the one playing, which
    // must neither stop it nor add a second.
    const Op ops[] = {
        {"queen", &AudioManager::PlayMusicModeQueen, 14}, {"lion", &AudioManager::PlayMusicModeLion, 12},
        {"bg", &AudioManager::PlayBgMusic, 0},            {"lion again", &AudioManager::PlayMusicModeLion, 12},
        {"queen again", &AudioManager::PlayMusicModeQueen, 14}, {"queen twice", &AudioManager::PlayMusicModeQueen, 14},
        {"bg again", &AudioManager::PlayBgMusic, 0},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        (a.am().*op.op)();
        // Half a second on, the new track must still be going and the old one must be silent.
        a.Step(30);
        EXPECT_EQ(a.Playing(), std::set<int>{op.track});
        EXPECT_TRUE(a.am().Slot(op.track)->loop);
    }
    a.am().StopBGMusic();
    EXPECT_TRUE(a.Playing().empty());
}

TEST(AudioManager, MusicSwitchedOffAtStartStaysSilentUntilSwitchedOn) {
    Audio a;
    a.record().musicOn = false;
    a.Step(10);
    // With music off, none of the three calls may start a track. Once it is on, a new call to
    // PlayBgMusic is what starts slot 0.
    a.am().PlayMusicModeQueen();
    a.am().PlayMusicModeLion();
    a.am().PlayBgMusic();
    EXPECT_TRUE(a.Playing().empty());
    a.record().musicOn = true;
    a.am().PlayBgMusic();
    EXPECT_EQ(a.Playing(), std::set<int>{0});
}

TEST(AudioManager, PlayingAgainRestartsTheSlotFromItsStart) {
    Audio a;
    a.Step();
    a.StopAll();
    eng::AudioSource* win = a.am().Slot(2);
    const eng::SoundClip* clip = a.scene.sounds().Find(win->clip);
    // The length of the clip sets all the steps below, so the test cannot go on without it.
    ASSERT_NE(clip, nullptr);
    int frames = static_cast<int>(clip->duration * 60.0f);
    a.am().PlayWin1Sound();
    // Two runs of two thirds add up to more than one clip. With 90 frames, 60 + 60 = 120 would be
    // past the end, but after a restart only 60 have been played.
    a.Step(frames * 2 / 3);
    a.am().PlayWin1Sound();
    a.Step(frames * 2 / 3);
    EXPECT_TRUE(win->isPlaying()) << "a restart must run the whole clip again";
    // The last third plus two frames, which make up for what whole-number division drops: with 90
    // frames, 60 + 32 = 92 passes the end.
    a.Step(frames / 3 + 2);
    EXPECT_FALSE(win->isPlaying());
}

TEST(AudioManager, EmptySlotIsANoOpAndEverySlotHasItsOwnClip) {
    Audio a;
    a.Step();
    std::set<std::string> clips;
    for (int i = 0; i < AudioManager::kSlotCount; ++i) {
        ASSERT_NE(a.am().Slot(i), nullptr);
        EXPECT_NE(a.scene.sounds().Find(a.am().Slot(i)->clip), nullptr) << "slot " << i;
        // A clip used by two slots would enter the set once, leaving it smaller than the number of
        // slots.
        clips.insert(a.am().Slot(i)->clip);
    }
    EXPECT_EQ(clips.size(), static_cast<std::size_t>(AudioManager::kSlotCount));
    a.StopAll();
    // Slot 5 is the one PlayBeeDeathSound uses, so the empty slot is tried both through the effect
    // and by its index. Index 99 tries one outside the list.
    a.am().listAudioSource[5] = nullptr;
    a.am().PlayBeeDeathSound();
    a.am().Play(5, 1.0f, false);
    a.am().Play(99, 1.0f, false);
    EXPECT_TRUE(a.Playing().empty());
}

// Bee-queen and lion levels bring their own track when they are spawned; normal and nightmare levels keep
// whatever plays.
TEST(AudioManager, SpawnedModeLevelsSwitchTheTrackAndOthersKeepIt) {
    app::HeadlessGame g;
    g.Step(2);
    auto& gpm = *game::GamePlayManager::Instance;
    auto& am = *AudioManager::Instance;
    // Looks at the three music slots only, so effects sounding in a spawned level do not count.
    auto music = [&] {
        std::set<int> out;
        for (int i : {0, 12, 14})
            if (am.Slot(i)->isPlaying()) out.insert(i);
        return out;
    };
    EXPECT_EQ(music(), std::set<int>{0});
    struct Case { game::ETypeLevel mode; int track; };
    // The modes without a track of their own come after one that has it. The track they must keep
    // is then 14 or 12, not the 0 the game began with.
    const Case cases[] = {{game::ETypeLevel::BEEQUEEN, 14}, {game::ETypeLevel::NORMAL, 14},
                          {game::ETypeLevel::LION, 12},     {game::ETypeLevel::NIGHTMARE, 12},
                          {game::ETypeLevel::BEEQUEEN, 14}};
    for (const Case& c : cases) {
        gpm.SpawnLV(1, c.mode);
        g.Step(5);
        EXPECT_EQ(music(), std::set<int>{c.track}) << "after spawning mode " << static_cast<int>(c.mode);
    }
}

}  // namespace
