#pragma once
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/sound/audio.h"
#include "engine/scene/object.h"

namespace game {

// Plays the game's sounds from a fixed list of slots; the switches of the player record decide what may play.
class AudioManager : public eng::Component {
public:
    static inline eng::SceneInstance<AudioManager> Instance;
    static constexpr int kSlotCount = 15;

    std::vector<eng::AudioSource*> listAudioSource;  // a slot may be empty
    std::vector<std::string> slotNames;              // the scene file's "listAudioSource": objects by name, in slot order

    void Load(const eng::FieldReader& f) override;  // listAudioSource
    void OnCreate() override;
    void OnStart() override { PlayBgMusic(); }

    void Play(int index, float volum, bool loop);

    // Music: at most one of the three tracks plays after any of these.
    void PlayBgMusic();
    void StopBGMusic();
    void PlayMusicModeLion();
    void StopMusicModeLion();
    void PlayMusicModeQueen();
    void StopMusicModeQueen();

    void PlayBtnSound();
    void StopBtnSound();
    void PlayWin1Sound();
    void StopWin1Sound();
    void PlayWin2Sound();
    void StopWin2Sound();
    void PlayLoseSound();
    void StopLoseSound();
    void PlayBeeDeathSound();
    void StopBeeDeathSound();
    void PlayGlassBreakSound();
    void StopGlassBreakSound();
    void PlayCoinSound();  // plays whatever the switches say
    void StopCoinSound();
    void PlayFireDeath();
    void StopFireDeath();
    void PlayWaterDeath();
    void StopWaterDeath();
    void PlaySoundLionBite();
    void StopSoundLionBite();
    void PlaySoundLion();
    void StopSoundLion();

    eng::AudioSource* Slot(int index) const;

private:
    bool SoundOn() const;
    bool MusicOn() const;
    void StopSlot(int index);
    void PlayEffect(int index);
};

}  // namespace game
