#pragma once
#include <string>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "engine/scene/tween.h"
#include "game/core/GameTypes.h"

namespace eng {
class Template;
}

namespace game {

class LevelDatabaseController;
struct NextLevel;
struct TiledLevel;

// Turns a (number, mode) pair into the one running level of the scene.
class GamePlayManager : public eng::Component {
public:
    static inline eng::SceneInstance<GamePlayManager> Instance;
    LevelDatabaseController* levelDatabase = nullptr;
    const eng::Template* characterPrefabUI = nullptr;
    eng::Ref<eng::GameObject> blackPanel;  // the full-screen wipe, an interface image; hidden at start
    std::string blackPanelName;            // the scene file's "blackPanel": the wipe's object by name
    eng::AnimationCurve curve = eng::AnimationCurve::Linear();  // ease of the wipe
    static constexpr float kWipeSeconds = 2.5f;

    void Load(const eng::FieldReader& f) override;  // blackPanel
    void OnCreate() override;

    // Loads that level of the catalogue and makes its mode current.
    void SpawnLV(int idLV, ETypeLevel eTypeLevel);
    // Loads the current level of the current mode.
    void SpawnCurrentLV();
    // Loads a map file as a normal level numbered after the file; for designers trying a map. The record's
    // levels are left alone: such a level is not a catalogue level, whatever its number.
    // A map that is not in the catalogue, played by the rules of `mode` (the bee queen comes out in BEEQUEEN).
    void SpawnLevelFile(const TiledLevel& level, int number, ETypeLevel mode = ETypeLevel::NORMAL);
    // Loads a catalogue level the player has not opened (named on the command line) as a trial: it plays as a
    // level of its mode, but its result is stored nowhere and the record's current levels stay as they are;
    // a win goes on to the player's own current level, a retry plays the trial again.
    void SpawnTrialLV(int idLV, ETypeLevel eTypeLevel);
    void SpawnTrialAgain() { SpawnTrialLV(levelFileNumber_, trialMode_); }
    // Whether the level up is a map file's or a trial, which store nothing, and the number it shows.
    bool playingUnrecorded() const { return level_ && levelFileNumber_ > 0; }
    bool playingLevelFile() const { return playingUnrecorded() && !trial_; }
    bool playingTrial() const { return playingUnrecorded() && trial_; }
    int levelFileNumber() const { return levelFileNumber_; }
    void DestroyLV();
    // Leaves the level that is up for a mode's level list over the home screen (home alone for NORMAL): the
    // level goes, the menu music comes back after a mode with a track of its own, the normal mode is current
    // again and the HUD closes. Every way out of a level to the menus goes through here.
    void LeaveLevelForList(ETypeLevel listMode);
    // The level up is won with these stars (three when an ad paid for it): the result goes into the record
    // unless the level is a map file's or a trial, and the win popup opens, told whether the level is newly won.
    static void LevelWon(int stars, bool byAd);
    // What NEXT after a win leads to, as the progression rules decided it: the next level played (and made
    // the mode's current one), the offer to open it, or the mode's list.
    void GoOnAfterWin(const NextLevel& next);
    void CheckIDLv();
    // Slides the black panel from the left across the screen and off it, then hides it.
    void TurnOnBlackPanel();
    bool IsNoConnect() const;

    eng::GameObject* loadedLevel() const { return level_.get(); }

private:
    void PlayModeMusic(ETypeLevel mode);
    void ShowHud(ETypeLevel mode);  // the mode's HUD; the plain one for a mode without a row
    void CreateLevel(int idLV, ETypeLevel mode);
    void Build(const TiledLevel& level);
    eng::Ref<eng::GameObject> level_;
    int levelFileNumber_ = 0;
    bool trial_ = false;
    ETypeLevel trialMode_ = ETypeLevel::NORMAL;
    eng::TweenRef wipe_;
};

}  // namespace game
