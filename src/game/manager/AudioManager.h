#pragma once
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

    void OnCreate() override;

    void Play(int index, float volum, bool loop);
    void PlayLoseSound();
    void StopLoseSound();
    void PlayBeeDeathSound();
    void StopBeeDeathSound();

private:
    eng::AudioSource* Slot(int index) const;
    bool SoundOn() const;
};

}  // namespace game
