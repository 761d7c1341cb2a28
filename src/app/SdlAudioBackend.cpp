/*
 * Plays clips on SDL_mixer channels and hands out voice numbers to control them by. Play takes the
 * clip's chunk from a cache, filled on first use, finds a free channel and records the pair in
 * both directions. Stop and SetVolume go through Channel, which checks that pairing first, so an
 * old voice cannot touch a sound that has since taken its channel. If the device does not open, no
 * voice is ever recorded and these calls do nothing.
 */
#include "app/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/platform/log.h"
#include "engine/scene/template.h"

namespace app {

namespace {

constexpr int kRate = 44100;
// The most sounds heard at once; with all of them busy, Play returns -1 and the new sound is
// dropped.
constexpr int kChannels = 32;

// Writes the low byte first, as WAV requires, whatever the machine's own byte order: 44100
// (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xffu));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

// Out-of-range volumes are clamped; 0.5 becomes 64 of SDL_mixer's 128.
int MixVolume(float v) { return static_cast<int>(std::lround(eng::Clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::vector<unsigned char> WavImage(const std::vector<float>& samples, int sampleRate) {
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size of all that follows these first 8 bytes: 100 samples make 200 data bytes, 236 here
    // and an image of 244.
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must agree with
    // 16-bit mono.
    Put(out, static_cast<std::uint32_t>(sampleRate * 2), 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float s : samples) {
        auto v = static_cast<std::int16_t>(std::lround(eng::Clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

SdlAudioBackend::SdlAudioBackend(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log::Warning(std::string("no audio device, the game stays silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log::Warning(std::string("cannot open audio, the game stays silent: ") + Mix_GetError());
        // Undone here because the destructor returns early when open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Sized by what the mixer really allocated. 0 means no voice yet, as voices count from 1.
    channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    open_ = true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Channels stop before their chunks are freed, and chunks are freed while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

constexpr std::size_t kMaxSoundFileBytes = 32u << 20;  // a few minutes of CD-quality sound

}  // namespace

// Clips are told apart by name alone. The cache owns the chunks until the destructor, so Play may
// hand them out freely.
Mix_Chunk* SdlAudioBackend::Chunk(const eng::SoundClip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip.file.empty()) {
        std::string path = assetsDir_ + "/" + clip.file;
        // Read within the data file limits first: a folder, a device or a huge file is a warning, not a hang.
        try {
            const std::string bytes = eng::ReadDataFile(path, kMaxSoundFileBytes);
            // The reader does not copy `bytes`, which must therefore outlive this call; the final
            // 1 has the mixer close the reader.
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            if (!chunk) eng::log::Warning("cannot load sound " + path + ": " + Mix_GetError());
        } catch (const eng::DataError& e) {
            eng::log::Warning(std::string("cannot load sound ") + e.what());
        }
        // This multiplies with the channel volume set in Play: 0.5 here and 0.5 there give a
        // quarter.
        if (chunk) Mix_VolumeChunk(chunk, MixVolume(clip.volume));
    } else {
        // A WAV image lets SDL_mixer convert to whatever format the device was opened with.
        auto wav = WavImage(eng::SynthesizeClip(clip, kRate), kRate);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) eng::log::Warning("cannot make sound " + clip.name + ": " + Mix_GetError());
    }
    chunks_[clip.name] = chunk;
    return chunk;
}

int SdlAudioBackend::Play(const eng::SoundClip& clip, float volume, bool loop) {
    if (!open_) return -1;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return -1;  // every channel busy
    Mix_Volume(ch, MixVolume(volume));
    // Forgets the voice that last had this channel, so the map holds at most one entry a channel
    // even if finished voices are never stopped.
    voiceChannel_.erase(channelVoice_[ch]);
    int voice = nextVoice_++;
    channelVoice_[ch] = voice;
    voiceChannel_[voice] = ch;
    return voice;
}

int SdlAudioBackend::Channel(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || channelVoice_[it->second] != voice) return -1;
    // A paused channel still counts as playing, so voices can be stopped or changed in volume
    // during a pause.
    return Mix_Playing(it->second) ? it->second : -1;
}

void SdlAudioBackend::Stop(int voice) {
    // A finished voice's channel may already play someone else's sound; only a live voice is halted.
    if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
    voiceChannel_.erase(voice);
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    if (int ch = Channel(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (!open_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace app
