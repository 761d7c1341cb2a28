#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace eng {

// A sound clip as data: either a file under assets/ or a short synthesised tone, and its length.
struct SoundClip {
    std::string name;
    std::string file;        // relative to the assets folder; empty for a synthesised clip
    std::string wave = "sine";  // sine, square, saw, triangle, noise
    float frequency = 440.0f, frequencyEnd = 440.0f;
    float duration = 0.3f;   // seconds; the logical length used headless too
    float volume = 1.0f;
    // A melody instead of one sweep: note frequencies in Hz (0 is a rest), equal length each.
    std::vector<float> notes;
    // Shaping, all off by default: a share of hiss mixed into the wave (0..1), a wobble of the loudness
    // (Hz), a fade-in (seconds) and a fall of the loudness (per second, exponential).
    float noise = 0.0f, tremolo = 0.0f, attack = 0.0f, decay = 0.0f;
};

// Mono samples in -volume..volume of a synthesised clip, duration * sampleRate of them,
// with short fades so clips start and end without clicks. Noise is seeded, so the same clip
// always sounds the same.
std::vector<float> SynthesizeClip(const SoundClip& clip, int sampleRate);

// Clips by name, from data/sounds.json.
//   {"clips": [{"name": ..., "wave": ..., "frequency": ..., "frequencyEnd": ..., "duration": ...,
//               "volume": ..., "notes": [...], "noise": ..., "tremolo": ..., "attack": ..., "decay": ...,
//               "file": ...}]}
class SoundBank {
public:
    // Throws DataError naming the file and the entry when malformed; adds to the clips already there.
    void Load(const std::string& path);
    void Add(SoundClip c) { clips_[c.name] = std::move(c); }
    const SoundClip* Find(const std::string& name) const;
    const std::map<std::string, SoundClip>& clips() const { return clips_; }
    // True the first time a missing name is asked about: one warning per clip, not one per bee.
    bool FirstMiss(const std::string& name) { return missed_.insert(name).second; }

private:
    std::map<std::string, SoundClip> clips_;
    std::set<std::string> missed_;
};

// Plays clips; the SDL_mixer back end makes sound, headless runs have none.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const SoundClip& clip, float volume, bool loop) = 0;  // a voice id, or -1
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

// One sound source on an object: play, stop, volume, loop, is-playing. It plays from its scene's bank.
// Whether it plays is kept here in game time, so it reads the same with or without a back end.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnStart = false;

    void Play();
    void Stop();
    void SetVolume(float v);
    bool isPlaying() const;

    // Its owner calls Tick every frame in a walk of its own, as a swarm does for its members' buzz: the scene's
    // passes then leave it out.
    bool tickedByOwner = false;
    // A frame's work: a voice that ended is let go, a loop that waited for sound is started, changed fields
    // reach the voice.
    void Tick();

    void Load(const FieldReader& f) override;
    void OnStart() override { if (playOnStart) Play(); }
    void OnUpdate() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    double Now() const;
    void StartVoice(const SoundClip& c);
    void StopVoice();
    bool playing_ = false;
    double endsAt_ = 0.0;
    int voice_ = -1;
    // What the back end voice was started with, so later changes to the fields reach it.
    bool voiceLoop_ = false;
    float voiceVolume_ = 1.0f;
    AudioBackend* voiceBackend_ = nullptr;
    AudioBackend* triedBackend_ = nullptr;  // the back end the voice was last asked of
};

}  // namespace eng
