/*
 * Turns named sound requests into plays and stops on numbered slots of listAudioSource. Most
 * effects pass through PlayEffect, which checks the sound switch, while the music methods check
 * the music switch and silence the other tracks; both end in Play, which checks no switch itself.
 * The switches are read from the player record at each request, so a change affects later plays
 * but does not stop what is already sounding. Slot is the single lookup, and a slot without a
 * source makes its request do nothing.
 */
#include "game/sound/AudioManager.h"

#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

namespace {

// These values index listAudioSource, so they must keep the order of the scene file's list; kLose2
// = 8 means the ninth name there.
enum Slot : int {
    kBgMusic = 0, kBtn = 1, kWin1 = 2, kWin2 = 3, kLose = 4, kBeeDeath = 5, kGlassBreak = 6, kCoin = 7,
    kLose2 = 8, kFireDeath = 9, kWaterDeath = 10, kLionBite = 11, kMusicLion = 12, kLion = 13, kMusicQueen = 14,
};

}  // namespace

void AudioManager::Load(const eng::FieldReader& f) {
    // Without the key the names already held stay; a list that is present replaces them whole.
    if (!f.Has("listAudioSource")) return;
    const auto& names = f.raw().at("listAudioSource");
    if (!names.is_array()) f.Fail("listAudioSource", "is a list of sound-source object names");
    slotNames.clear();
    for (const auto& n : names) {
        if (!n.is_string()) f.Fail("listAudioSource", "is a list of sound-source object names");
        slotNames.push_back(n.get<std::string>());
    }
}

void AudioManager::OnCreate() {
    // The click handler holds a ref instead of this, so a tap after the component is gone plays
    // nothing.
    Instance.Register(*this);
    // Every tap of a button answers with the button sound.
    scene().ui().onButtonClick = [self = ref<AudioManager>()] {
        if (auto* audio = self.get()) audio->PlayBtnSound();
    };
}

eng::AudioSource* AudioManager::Slot(int index) const {
    // With 15 entries, index 14 is the last valid one; 15 or -1 gives nullptr, just as an empty
    // slot does.
    return index >= 0 && index < static_cast<int>(listAudioSource.size()) ? listAudioSource[index] : nullptr;
}

bool AudioManager::SoundOn() const {
    auto* pdm = PlayerDataManager::Instance.get();
    // With no player record present, sound counts as on.
    return !pdm || pdm->_playerData.soundOn;
}

bool AudioManager::MusicOn() const {
    auto* pdm = PlayerDataManager::Instance.get();
    return !pdm || pdm->_playerData.musicOn;
}

void AudioManager::StopSlot(int index) {
    if (auto* s = Slot(index)) s->Stop();
}

void AudioManager::Play(int index, float volum, bool loop) {
    eng::AudioSource* s = Slot(index);
    if (!s) return;
    // A source already playing is stopped first, so a repeated request starts the sound again.
    if (s->isPlaying()) s->Stop();
    s->loop = loop;
    s->Play();
    s->SetVolume(volum);
}

void AudioManager::PlayEffect(int index) {
    if (!SoundOn()) return;
    StopSlot(index);
    Play(index, 1.0f, false);
}

void AudioManager::PlayBgMusic() {
    // The switch is tested before any stop, so with music off the call leaves all three tracks as
    // they were.
    if (!MusicOn()) return;
    for (int i : {kBgMusic, kMusicQueen, kMusicLion}) StopSlot(i);
    Play(kBgMusic, 1.0f, true);
}

void AudioManager::PlayMusicModeLion() {
    if (!MusicOn()) return;
    StopSlot(kMusicLion);
    Play(kMusicLion, 1.0f, true);
    for (int i : {kBgMusic, kMusicQueen}) StopSlot(i);
}

void AudioManager::PlayMusicModeQueen() {
    if (!MusicOn()) return;
    StopSlot(kMusicQueen);
    Play(kMusicQueen, 1.0f, true);
    for (int i : {kBgMusic, kMusicLion}) StopSlot(i);
}

void AudioManager::StopBGMusic() { StopSlot(kBgMusic); }
void AudioManager::StopMusicModeLion() { StopSlot(kMusicLion); }
void AudioManager::StopMusicModeQueen() { StopSlot(kMusicQueen); }

void AudioManager::PlayLoseSound() {
    if (!SoundOn()) return;
    StopLoseSound();
    Play(kLose, 1.0f, false);
    // The defeat sound is two slots started together, which is why it doesn't go through
    // PlayEffect and has to be stopped as a pair.
    Play(kLose2, 1.0f, false);
}

void AudioManager::StopLoseSound() {
    StopSlot(kLose);
    StopSlot(kLose2);
}

void AudioManager::PlayCoinSound() { Play(kCoin, 1.0f, false); }
void AudioManager::StopCoinSound() { StopSlot(kCoin); }

void AudioManager::PlayBtnSound() { PlayEffect(kBtn); }
void AudioManager::StopBtnSound() { StopSlot(kBtn); }
void AudioManager::PlayWin1Sound() { PlayEffect(kWin1); }
void AudioManager::StopWin1Sound() { StopSlot(kWin1); }
void AudioManager::PlayWin2Sound() { PlayEffect(kWin2); }
void AudioManager::StopWin2Sound() { StopSlot(kWin2); }
void AudioManager::PlayBeeDeathSound() { PlayEffect(kBeeDeath); }
void AudioManager::StopBeeDeathSound() { StopSlot(kBeeDeath); }
void AudioManager::PlayGlassBreakSound() { PlayEffect(kGlassBreak); }
void AudioManager::StopGlassBreakSound() { StopSlot(kGlassBreak); }
void AudioManager::PlayFireDeath() { PlayEffect(kFireDeath); }
void AudioManager::StopFireDeath() { StopSlot(kFireDeath); }
void AudioManager::PlayWaterDeath() { PlayEffect(kWaterDeath); }
void AudioManager::StopWaterDeath() { StopSlot(kWaterDeath); }
void AudioManager::PlaySoundLionBite() { PlayEffect(kLionBite); }
void AudioManager::StopSoundLionBite() { StopSlot(kLionBite); }
void AudioManager::PlaySoundLion() { PlayEffect(kLion); }
void AudioManager::StopSoundLion() { StopSlot(kLion); }

}  // namespace game
