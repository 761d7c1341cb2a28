#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/audio.h"

struct Mix_Chunk;

namespace app {

// Plays sound clips on SDL_mixer channels. Synthesised clips become 16-bit chunks the first time they play;
// clips with a file are loaded from the assets folder. Without an audio device it stays silent.
class SdlAudioBackend : public eng::AudioBackend {
public:
    explicit SdlAudioBackend(std::string assetsDir);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool open() const { return open_; }
    int Play(const eng::SoundClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    // While the game is paused (window minimised) every channel holds.
    void SetPaused(bool paused);

private:
    Mix_Chunk* Chunk(const eng::SoundClip& clip);
    int Channel(int voice) const;  // the channel still playing this voice, or -1

    std::string assetsDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: the clip could not be made, do not retry
    std::vector<int> channelVoice_;             // which voice each channel plays now
    std::map<int, int> voiceChannel_;
    int nextVoice_ = 1;
};

// A mono 16-bit WAV file image of samples in -1..1.
std::vector<unsigned char> WavImage(const std::vector<float>& samples, int sampleRate);

}  // namespace app
