/*
 * Turns clip descriptions into sound and keeps track of what is playing. Clip entries are read
 * from JSON, range-checked and stored by name in a bank; a synthesised clip becomes samples by
 * running an oscillator, shaped by an envelope, over the whole clip or over one stretch per note.
 * A source looks its clip up in its scene's bank, records in game time when it will end, and asks
 * the back end for a voice if there is one. Tick must then run every frame: it ends finished
 * sounds, starts loops that had no back end, and passes changed fields on to the voice.
 */
#include "engine/sound/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

// ---- synthesis ----

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One cycle of a wave at phase 0..1; noise holds a fresh random value per cycle so its pitch follows the frequency.
float Wave(const std::string& wave, double phase, float held) {
    if (wave == "square") return phase < 0.5 ? 0.6f : -0.6f;
    if (wave == "saw") return static_cast<float>(2.0 * phase - 1.0) * 0.7f;
    // Runs from 1 at phase 0 down to -1 at 0.5 and back up to 1.
    if (wave == "triangle") return static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
    if (wave == "noise") return held;
    // Sine is also the fallback for a wave name not matched above.
    return static_cast<float>(std::sin(kTwoPi * phase));
}

struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2, so the
        // result lies in -1 to just under 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// Fills samples [from, to) with a tone sweeping f0 -> f1, with a quick attack and a release over its tail.
void Tone(std::vector<float>& out, std::size_t from, std::size_t to, const SoundClip& c, float f0, float f1,
          int rate, float release) {
    // Both generators start from the same fixed state on each call, so a tone is repeatable. This
    // one steps once per wave cycle, while hiss steps once per sample.
    Noise noise;
    float held = noise.Next();
    double phase = 0.0;
    // An empty range happens when a melody has more notes than samples; the minimum of 1 keeps the
    // divisions by len valid.
    std::size_t len = std::max<std::size_t>(to - from, 1);
    Noise hiss;
    // The default fade-in is 5 ms (220 samples at 44100 Hz), but at most a quarter of the tone. A
    // clip's own attack replaces it, up to half the tone.
    std::size_t attack = std::min<std::size_t>(len / 4, static_cast<std::size_t>(rate / 200));
    if (c.attack > 0.0f) attack = std::min<std::size_t>(len / 2, static_cast<std::size_t>(c.attack * static_cast<float>(rate)));
    std::size_t tail = static_cast<std::size_t>(static_cast<float>(len) * release);
    for (std::size_t i = 0; i < to - from; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(len);
        double seconds = static_cast<double>(i) / rate;
        float env = 1.0f;
        if (i < attack) env = static_cast<float>(i) / static_cast<float>(attack);
        // With len 1000 and release 0.04 the tail is 40 samples: the factor is 40/40 at sample 960
        // and 1/40 at sample 999. It multiplies env, so it also holds where the attack overlaps
        // the tail.
        if (tail > 0 && i + tail >= len) env *= static_cast<float>(len - i) / static_cast<float>(tail);
        if (c.decay > 0.0f) env *= static_cast<float>(std::exp(-c.decay * seconds));
        // The loudness swings between 0.2 and 1.0, so tremolo never silences the tone or raises
        // its peak.
        if (c.tremolo > 0.0f) env *= static_cast<float>(0.6 + 0.4 * std::sin(kTwoPi * c.tremolo * seconds));
        float wave = Wave(c.wave, phase, held);
        // The two shares add up to 1, so the mix stays within -1..1.
        if (c.noise > 0.0f) wave = wave * (1.0f - c.noise) + hiss.Next() * c.noise;
        out[from + i] = wave * env * c.volume;
        // Phase is summed step by step, so the wave stays continuous while the frequency sweeps.
        // At 440 Hz and 44000 samples per second each step is 0.01, a cycle of 100 samples.
        phase += Lerp(f0, f1, t) / static_cast<double>(rate);
        if (phase >= 1.0) {
            // One step can pass several cycles when the frequency is above the sample rate, so all
            // whole cycles are removed, not just one.
            phase -= std::floor(phase);
            held = noise.Next();
        }
    }
}

}  // namespace

std::vector<float> SynthesizeClip(const SoundClip& clip, int sampleRate) {
    auto n = static_cast<std::size_t>(std::lround(std::max(0.0f, clip.duration) * static_cast<float>(sampleRate)));
    std::vector<float> out(n, 0.0f);
    // Returning here also keeps the division by clip.duration below from meeting a zero.
    if (n == 0) return out;
    if (clip.notes.empty()) {
        // A fade of about 10 ms keeps the end (and a loop's seam) free of clicks.
        Tone(out, 0, n, clip, clip.frequency, clip.frequencyEnd, sampleRate, std::min(0.04f, 0.01f / clip.duration));
        return out;
    }
    std::size_t per = n / clip.notes.size();
    for (std::size_t k = 0; k < clip.notes.size(); ++k) {
        // The last note takes the remainder of the division: 100 samples and 3 notes give 33, 33
        // and 34.
        std::size_t from = k * per, to = k + 1 == clip.notes.size() ? n : from + per;
        // A rest is skipped and keeps the zeros out was filled with.
        if (clip.notes[k] > 0.0f) Tone(out, from, to, clip, clip.notes[k], clip.notes[k], sampleRate, 0.35f);
    }
    return out;
}

// ---- the bank ----

namespace {

// What a clip may ask for: the range of hearing and a minute of sound.
constexpr float kMaxFrequency = 20000.0f, kMaxClipSeconds = 60.0f;
constexpr std::size_t kMaxNotes = 1000;

std::vector<float> ReadNotes(const FieldReader& f) {
    std::vector<float> notes;
    if (!f.Has("notes")) return notes;
    const auto& j = f.raw().at("notes");
    if (!j.is_array()) f.Fail("notes", "must be a list of frequencies");
    for (const auto& v : j) {
        if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= kMaxFrequency))
            f.Fail("notes", "must be a list of frequencies from 0 (a rest) to " + std::to_string(int(kMaxFrequency)) + " Hz");
        if (notes.size() == kMaxNotes) f.Fail("notes", "may hold at most " + std::to_string(kMaxNotes) + " notes");
        notes.push_back(v.get<float>());
    }
    return notes;
}

SoundClip ReadClip(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) throw DataError(where + ": a clip must be an object");
    FieldReader f(j, where);
    SoundClip c;
    c.name = f.String("name", "");
    if (c.name.empty()) f.Fail("name", "is missing");
    c.file = f.String("file", "");
    c.wave = f.Enum("wave", {"sine", "square", "saw", "triangle", "noise"}, c.wave);
    c.frequency = f.Float("frequency", c.frequency);
    // Falls back to the frequency just read, not to the 440 default, so a clip with only
    // "frequency": 880 holds its pitch instead of sweeping down.
    c.frequencyEnd = f.Float("frequencyEnd", c.frequency);
    c.duration = f.Float("duration", c.duration);
    c.volume = f.Float("volume", c.volume);
    c.notes = ReadNotes(f);
    c.noise = f.Float("noise", c.noise);
    c.tremolo = f.Float("tremolo", c.tremolo);
    c.attack = f.Float("attack", c.attack);
    c.decay = f.Float("decay", c.decay);
    // The range checks are written as "not inside" so that a NaN, which fails every comparison, is
    // refused too.
    if (!(c.noise >= 0.0f && c.noise <= 1.0f)) f.Fail("noise", "must be between 0 and 1");
    for (auto [key, v] : {std::pair{"tremolo", c.tremolo}, {"attack", c.attack}, {"decay", c.decay}})
        if (!(v >= 0.0f && v <= 1000.0f)) f.Fail(key, "must be between 0 and 1000");
    if (!(c.frequency > 0.0f && c.frequency <= kMaxFrequency))
        f.Fail("frequency", "must be above 0 and at most " + std::to_string(int(kMaxFrequency)) + " Hz");
    if (!(c.frequencyEnd > 0.0f && c.frequencyEnd <= kMaxFrequency))
        f.Fail("frequencyEnd", "must be above 0 and at most " + std::to_string(int(kMaxFrequency)) + " Hz");
    // A clip is made whole in memory: its length is what it costs.
    if (!(c.duration > 0.0f && c.duration <= kMaxClipSeconds))
        f.Fail("duration", "must be above 0 and at most " + std::to_string(int(kMaxClipSeconds)) + " seconds");
    if (!(c.volume >= 0.0f && c.volume <= 1.0f)) f.Fail("volume", "must be between 0 and 1");
    return c;
}

}  // namespace

void SoundBank::Load(const std::string& path) {
    const auto shared = ReadJsonShared(path);
    const nlohmann::json& j = *shared;
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array())
        throw DataError(path + ": expected an object with a list \"clips\"");
    std::map<std::string, SoundClip> loaded;
    int index = 0;
    for (const auto& entry : j["clips"]) {
        std::string where = path + ": clip " + std::to_string(index++);
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
            where += " \"" + entry["name"].get<std::string>() + "\"";
        SoundClip c = ReadClip(entry, where);
        // Only a repeat within this file is an error; a name already in the bank is replaced by
        // the final loop.
        if (loaded.count(c.name)) throw DataError(where + ": the name is used twice");
        loaded[c.name] = std::move(c);
    }
    // All or nothing: a bad file leaves the bank as it was.
    for (auto& [name, c] : loaded) clips_[name] = std::move(c);
}

// The pointer refers into the map: adding other names leaves it valid, but loading or adding the
// same name changes the clip it points to.
const SoundClip* SoundBank::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

// ---- sources ----

void AudioSource::Load(const FieldReader& f) {
    // Each field's current value is its default, so keys absent from the data leave the source
    // unchanged.
    clip = f.String("clip", clip);
    volume = Clamp(f.Float("volume", volume), 0.0f, 1.0f);
    loop = f.Bool("loop", loop);
    playOnStart = f.Bool("playOnStart", playOnStart);
}

double AudioSource::Now() const { return scene().time().time; }

void AudioSource::Play() {
    StopVoice();
    playing_ = false;
    SoundBank& bank = scene().sounds();
    const SoundClip* c = bank.Find(clip);
    if (!c) {
        if (bank.FirstMiss(clip)) log::Warning("sound clip \"" + clip + "\" is not in the sound bank");
        return;
    }
    // Set whether or not a voice starts, so isPlaying gives the same answer without a back end.
    playing_ = true;
    endsAt_ = Now() + c->duration;
    StartVoice(*c);
}

void AudioSource::StartVoice(const SoundClip& c) {
    AudioBackend* backend = scene().audioBackend();
    // Recorded even when null or when Play returns -1: Tick compares against it, so a back end
    // that refused a loop is not asked again every frame.
    triedBackend_ = backend;
    if (!backend) return;
    voice_ = backend->Play(c, volume, loop);
    voiceBackend_ = voice_ >= 0 ? backend : nullptr;
    voiceLoop_ = loop;
    voiceVolume_ = volume;
}

void AudioSource::StopVoice() {
    if (voice_ >= 0 && voiceBackend_) voiceBackend_->Stop(voice_);
    voice_ = -1;
    voiceBackend_ = nullptr;
}

void AudioSource::Stop() {
    StopVoice();
    playing_ = false;
}

void AudioSource::SetVolume(float v) {
    volume = Clamp(v, 0.0f, 1.0f);
    if (voice_ < 0 || !voiceBackend_) return;
    voiceBackend_->SetVolume(voice_, volume);
    voiceVolume_ = volume;
}

bool AudioSource::isPlaying() const { return playing_ && (loop || Now() + 1e-6 < endsAt_); }

void AudioSource::OnUpdate() {
    if (tickedByOwner) {
        Component::OnUpdate();  // not visited again
        return;
    }
    Tick();
}

void AudioSource::Tick() {
    if (!playing_) return;
    // Uses the current loop flag. A 2 second loop started at 10 has endsAt_ 12, so clearing loop
    // at 15 ends it on this tick.
    if (!isPlaying()) {
        // A one-shot voice ends by itself; one that was looping when started must be stopped.
        if (voiceLoop_) StopVoice();
        voice_ = -1;
        voiceBackend_ = nullptr;
        playing_ = false;
        return;
    }
    if (voice_ < 0) {
        // A loop that began while there was no sound (a window opens it after its first frame) is heard once
        // sound comes; a one-shot that was missed stays missed.
        AudioBackend* backend = scene().audioBackend();
        if (loop && backend && backend != triedBackend_)
            if (const SoundClip* c = scene().sounds().Find(clip)) StartVoice(*c);
        return;
    }
    // SetVolume clamps a value written straight to the field, so 1.5 becomes 1.0, and updates
    // voiceVolume_, so it is sent once and not every frame.
    if (volume != voiceVolume_) SetVolume(volume);
    // Callers may set the loop flag right after Play; the voice is restarted with it.
    if (loop != voiceLoop_)
        if (const SoundClip* c = scene().sounds().Find(clip)) {
            // Stop comes first because StartVoice overwrites voice_, and the old voice could then
            // no longer be stopped. endsAt_ stays as Play set it.
            StopVoice();
            StartVoice(*c);
        }
}

}  // namespace eng
