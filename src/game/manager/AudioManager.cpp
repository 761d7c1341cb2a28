/*
 * Plays sounds by slot number from a list of audio sources. The named sounds first ask the sound
 * switch, then stop their own slots and go through Play. The stop methods do not ask the switch,
 * so a running sound can still be ended once sound is off.
 */
#include "game/manager/AudioManager.h"

#include "game/manager/PlayerDataManager.h"

namespace game {

void AudioManager::OnCreate() { Instance.Register(*this); }

// Null both for an index outside the list and for an empty slot, so callers need one test.
eng::AudioSource* AudioManager::Slot(int index) const {
    return index >= 0 && index < static_cast<int>(listAudioSource.size()) ? listAudioSource[index] : nullptr;
}

// Without a player record, sound counts as on.
bool AudioManager::SoundOn() const {
    auto* pdm = PlayerDataManager::Instance.get();
    return !pdm || pdm->_playerData.soundOn;
}

void AudioManager::Play(int index, float volum, bool loop) {
    eng::AudioSource* s = Slot(index);
    if (!s) return;
    if (s->isPlaying()) s->Stop();
    s->loop = loop;
    s->Play();
    s->SetVolume(volum);
}

void AudioManager::PlayLoseSound() {
    if (!SoundOn()) return;
    StopLoseSound();
    Play(4, 1.0f, false);
    Play(8, 1.0f, false);
}

void AudioManager::StopLoseSound() {
    for (int i : {4, 8})
        if (auto* s = Slot(i)) s->Stop();
}

void AudioManager::PlayBeeDeathSound() {
    if (!SoundOn()) return;
    StopBeeDeathSound();
    Play(5, 1.0f, false);
}

void AudioManager::StopBeeDeathSound() {
    if (auto* s = Slot(5)) s->Stop();
}

}  // namespace game
