/*
 * Follows a sound from its JSON entry to the device: the bank loads and checks clips, the
 * synthesizer turns a clip into samples, and an AudioSource plays it by name. The source keeps its
 * own play time in game frames, so most playback checks need no device. A recording back end logs
 * the calls a device would get, which pins down their order. Clips must be in the scene's bank
 * before a source can play them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/sound/audio.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

eng::SoundClip Clip(const std::string& name, const std::string& wave, float f0, float f1, float duration,
                    float volume = 1.0f, std::vector<float> notes = {}) {
    eng::SoundClip c;
    c.name = name;
    c.wave = wave;
    c.frequency = f0;
    c.frequencyEnd = f1;
    c.duration = duration;
    c.volume = volume;
    c.notes = std::move(notes);
    return c;
}

std::string WriteTemp(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file can be
    // read as soon as the path is returned.
    std::ofstream(p) << text;
    return p.string();
}

TEST(SoundBank, RefusesBadFilesNamingTheFileAndTheEntry) {
    struct Case { const char* text; std::string mustSay; };
    // Pairs a bad file with a word its error must contain. An empty word is found in any message,
    // so the cut-off JSON needs only the path to be named.
    const Case cases[] = {
        {"{\"clips\": [", ""},
        {"{\"sounds\": []}", "clips"},
        {R"({"clips": [{"wave": "sine"}]})", "clip 0"},
        {R"({"clips": [{"name": "a"}, {"name": "hum", "wave": "organ"}]})", "\"hum\""},
        {R"({"clips": [{"name": "hum", "wave": "organ"}]})", "wave"},
        {R"({"clips": [{"name": "hum", "duration": -1}]})", "duration"},
        {R"({"clips": [{"name": "hum", "duration": "long"}]})", "duration"},
        {R"({"clips": [{"name": "hum", "volume": 2}]})", "volume"},
        {R"({"clips": [{"name": "hum", "frequency": 0}]})", "frequency"},
        {R"({"clips": [{"name": "hum", "notes": [440, "C"]}]})", "notes"},
        {R"({"clips": [{"name": "hum"}, {"name": "hum"}]})", "twice"},
        {R"({"clips": [7]})", "clip 0"},
    };
    testutil::TempDir dir;
    int i = 0;
    for (const auto& c : cases) {
        std::string path = WriteTemp(dir, "bad" + std::to_string(i++) + ".json", c.text);
        eng::SoundBank bank;
        // One clip is already there before the load, which shows whether a failed load left
        // something behind. In the fourth case the valid clip "a" comes before the bad "hum", and
        // the count must still be 1.
        bank.Add(Clip("kept", "sine", 440, 440, 0.3f));
        try {
            bank.Load(path);
            // This records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const eng::DataError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustSay), std::string::npos) << msg;
        }
        EXPECT_EQ(bank.clips().size(), 1u) << "a bad file must not change the bank: " << c.text;
    }
}

TEST(SoundBank, TheGamesSoundsLoad) {
    eng::SoundBank bank;
    bank.Load(std::string(BARKWELL_SOURCE_DIR) + "/data/sounds.json");
    for (const char* name : {"music_bg", "button", "win1", "win2", "lose", "bee_death", "glass_break", "coin", "lose2",
                             "fire_death", "water_death", "lion_bite", "music_lion", "lion", "music_queen",
                             "bee_buzz", "dog_hurt", "dog_hurt2"})
        EXPECT_NE(bank.Find(name), nullptr) << name;
    // One clip is looked at more closely, to show that the fields are read and not just the names.
    const eng::SoundClip* hum = bank.Find("bee_buzz");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->wave, "saw");
    EXPECT_FLOAT_EQ(hum->frequencyEnd, 190.0f);
}

// Zero crossings per second over samples [from, to).
float Crossings(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    int n = 0;
    // Starts one past from because it looks back a sample. Zero counts as positive, so a silent
    // stretch has no crossings. With 46 crossings in 800 samples at a rate of 8000 the result is
    // 46 * 8000 / 800 = 460 per second.
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return static_cast<float>(n) * static_cast<float>(rate) / static_cast<float>(to - from);
}

TEST(SynthesizeClip, LengthLevelPitchAndRests) {
    const int rate = 8000;
    eng::SoundClip sweep = Clip("sweep", "sine", 200, 800, 1.0f, 0.5f);
    auto s = eng::SynthesizeClip(sweep, rate);
    ASSERT_EQ(s.size(), 8000u);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // The volume of 0.5 is the ceiling for the samples, and the next check makes sure the clip
    // gets close to it.
    EXPECT_LE(peak, 0.5f + 1e-6f);
    EXPECT_GT(peak, 0.45f);
    EXPECT_LT(std::fabs(s.front()), 0.01f);  // no click at either end
    EXPECT_LT(std::fabs(s.back()), 0.05f);
    // A sine crosses zero twice a cycle: about 2 x 230 Hz early on, 2 x 755 Hz near the end.
    EXPECT_NEAR(Crossings(s, 0, 800, rate), 460.0f, 60.0f);
    // The middle of this window is sample 7400, or 0.925 s. The sweep has then reached 200 + 600 *
    // 0.925 = 755 Hz.
    EXPECT_NEAR(Crossings(s, 7000, 7800, rate), 1510.0f, 100.0f);

    // Three notes share 0.3 s evenly, so each gets 0.1 s or 800 samples. The note 0 is a rest and
    // must be exact silence, not just quiet.
    eng::SoundClip tune = Clip("tune", "square", 440, 440, 0.3f, 1.0f, {440, 0, 660});
    auto t = eng::SynthesizeClip(tune, rate);
    ASSERT_EQ(t.size(), 2400u);
    EXPECT_TRUE(std::all_of(t.begin() + 800, t.begin() + 1600, [](float v) { return v == 0.0f; }));  // the rest
    // The window stops at 600 of the note's 800 samples, which keeps it clear of the note's end.
    EXPECT_NEAR(Crossings(t, 0, 600, rate), 880.0f, 60.0f);
    EXPECT_NEAR(Crossings(t, 1600, 2200, rate), 1320.0f, 60.0f);

    eng::SoundClip noise = Clip("hiss", "noise", 2000, 2000, 0.2f);
    // Noise must come out the same on each call, so the same clip gives the same samples.
    EXPECT_EQ(eng::SynthesizeClip(noise, rate), eng::SynthesizeClip(noise, rate));
}

// Loudest sample over [from, to).
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0.0f;
    // Takes the absolute value so that the negative half of a wave counts too. An empty range
    // gives 0.
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(SynthesizeClip, ShapingFadesInFallsAwayWobblesAndHisses) {
    const int rate = 8000;
    eng::SoundClip roar = Clip("roar", "saw", 160, 80, 1.0f);
    // At this rate 0.2 s is 1600 samples. The first window covers the opening quarter of the
    // attack, and the reference window starts just where the attack ends.
    roar.attack = 0.2f;
    roar.decay = 3.0f;
    auto s = eng::SynthesizeClip(roar, rate);
    EXPECT_LT(Peak(s, 0, 400), 0.5f * Peak(s, 1600, 2400)) << "it fades in over its attack";
    EXPECT_LT(Peak(s, 7000, 7800), 0.2f * Peak(s, 1600, 2400)) << "it dies away";

    eng::SoundClip steady = Clip("hum", "sine", 400, 400, 1.0f);
    steady.tremolo = 10.0f;  // loud and soft ten times a second
    auto t = eng::SynthesizeClip(steady, rate);
    // One wobble lasts 800 samples. The windows are centred on 1800 and 1400, half a wobble apart,
    // so one sits on the loud part and the other on the soft part. Each spans five cycles of the
    // 400 Hz tone, enough to catch its peak.
    EXPECT_GT(Peak(t, 1750, 1850), 2.0f * Peak(t, 1350, 1450));

    eng::SoundClip hiss = Clip("snap", "sine", 100, 100, 0.2f);
    hiss.noise = 1.0f;  // all hiss: no sign of the slow sine left
    auto h = eng::SynthesizeClip(hiss, rate);
    // The 100 Hz sine alone would cross zero about 200 times a second, so a count above 2000 can
    // only come from the hiss.
    EXPECT_GT(Crossings(h, 100, 1500, rate), 2000.0f);
    EXPECT_EQ(h, eng::SynthesizeClip(hiss, rate));
}

// Remembers what the sources asked of the sound device.
struct RecordingAudio : eng::AudioBackend {
    std::vector<std::string> log;
    // Voice numbers go up and are not reused, so a number in the log points to a single Play call.
    int next = 1;
    int Play(const eng::SoundClip& c, float volume, bool loop) override {
        log.push_back("play " + c.name + " " + std::to_string(next) + (loop ? " loop" : "") +
                      (volume < 1.0f ? " quiet" : ""));
        return next++;
    }
    void Stop(int voice) override { log.push_back("stop " + std::to_string(voice)); }
    void SetVolume(int voice, float v) override {
        // The volume is logged in whole tenths, so 0.5 reads as 5.
        log.push_back("volume " + std::to_string(voice) + " " + std::to_string(static_cast<int>(v * 10)));
    }
};

// Sets up a scene with a half-second "beep", a one-second "hum" and a source holding the beep. The
// source has already been through one frame when a test body begins.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_.sounds().Add(Clip("beep", "sine", 440, 440, 0.5f));
        scene_.sounds().Add(Clip("hum", "saw", 180, 180, 1.0f));
        source_ = scene_.CreateObject("speaker")->AddComponent<eng::AudioSource>();
        source_->clip = "beep";
        scene_.Frame();
    }
    void Seconds(double s) {
        // Rounds to whole frames at 60 a second, so a product just under a whole number does not
        // lose a frame: 0.45 s is 27 frames.
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0)); ++i) scene_.Frame();
    }

    eng::Scene scene_;
    eng::AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthInGameTime) {
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    // The clip lasts 30 frames. At 27 it still sounds, and six more take it to 33, past its end.
    Seconds(0.45);
    EXPECT_TRUE(source_->isPlaying());
    Seconds(0.1);
    EXPECT_FALSE(source_->isPlaying());

    source_->Play();
    Seconds(0.3);
    source_->Play();  // restarts from the beginning
    // Without the restart the sound would be 36 frames old here and over. Counted from the second
    // Play it is only 18.
    Seconds(0.3);
    EXPECT_TRUE(source_->isPlaying());

    // Game time stands still while paused, and so does the sound.
    scene_.SetPaused(true);
    Seconds(2.0);
    EXPECT_TRUE(source_->isPlaying());
    scene_.SetPaused(false);
    // The two paused seconds added nothing to the 18 frames already played. These 18 bring it to
    // 36, beyond the 30 it lasts.
    Seconds(0.3);
    EXPECT_FALSE(source_->isPlaying());

    source_->loop = true;
    source_->Play();
    Seconds(2.0);
    EXPECT_TRUE(source_->isPlaying());
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());

    // A name the bank does not know leaves the source silent without raising an error.
    source_->clip = "nothing-by-that-name";
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, DrivesTheBackEndVoice) {
    RecordingAudio audio;
    scene_.SetAudioBackend(&audio);
    source_->Play();
    source_->Play();           // the first voice is stopped before the new one starts
    source_->loop = true;      // set after Play, as callers do: the voice restarts looping
    // The source compares its loop setting with the running voice during the frame, then stops
    // voice 2 and starts voice 3 looping.
    scene_.Frame();
    // This call reaches the device at once. If it waited for the frame, the write of 0.3 below
    // would hide it and "volume 3 5" would be missing from the log.
    source_->SetVolume(0.5f);
    source_->volume = 0.3f;    // a plain field write reaches the voice on the next frame
    scene_.Frame();
    // Deactivation stops the voice immediately; the log is checked without another frame.
    source_->gameObject().SetActive(false);
    EXPECT_EQ(audio.log, (std::vector<std::string>{"play beep 1", "stop 1", "play beep 2", "stop 2",
                                                   "play beep 3 loop", "volume 3 5", "volume 3 3", "stop 3"}));

    // A one-shot that has run out is not stopped: its channel may already play another sound.
    source_->gameObject().SetActive(true);
    source_->loop = false;
    source_->volume = 1.0f;
    // Drops whatever the reactivation logged, so the comparison below starts from the new Play.
    audio.log.clear();
    source_->Play();
    // One second is twice the length of the beep, so the one-shot is well over before Stop and
    // Destroy are called.
    Seconds(1.0);
    source_->Stop();
    source_->gameObject().Destroy();
    scene_.Frame();
    EXPECT_EQ(audio.log, (std::vector<std::string>{"play beep 4"}));
    // The recorder is local to this test while the scene belongs to the fixture and outlives it,
    // so the scene must let go of it first.
    scene_.SetAudioBackend(nullptr);
}

TEST_F(AudioSourceTest, SoundThatComesLateCarriesTheLoopsButNotTheMissedOneShots) {
    // A window opens its sound device after the first frame: what began before it has no voice yet.
    eng::AudioSource* hum = scene_.CreateObject("hive")->AddComponent<eng::AudioSource>();
    hum->clip = "hum";
    hum->loop = true;
    scene_.Frame();
    hum->Play();
    source_->Play();
    scene_.Frame();
    RecordingAudio audio;
    scene_.SetAudioBackend(&audio);
    // After 0.2 s the beep is still within its half second, yet it must not start late. The loop
    // joins in because it has no end to miss.
    Seconds(0.2);
    EXPECT_EQ(audio.log, (std::vector<std::string>{"play hum 1 loop"}));
    hum->Stop();
    EXPECT_EQ(audio.log.back(), "stop 1");
    scene_.SetAudioBackend(nullptr);
}

TEST_F(AudioSourceTest, LoadsFieldsAndPlaysOnStart) {
    const nlohmann::json j = {{"name", "hive"},
                              {"components",
                               {{{"type", "AudioSource"}, {"clip", "hum"}, {"loop", true}, {"volume", 0.4},
                                 {"playOnStart", true}}}}};
    eng::GameObject* o = scene_.Instantiate(eng::Template::FromJson(j, "hive.json"));
    auto* s = o->GetComponent<eng::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    // playOnStart waits for the first frame; creating the object alone does not start the sound.
    EXPECT_FALSE(s->isPlaying());
    scene_.Frame();
    EXPECT_TRUE(s->isPlaying());
    // Three seconds is three times the length of the hum, so it still plays only if loop was read
    // from the template.
    Seconds(3.0);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
