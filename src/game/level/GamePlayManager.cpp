/*
 * Swaps the scene's one level for another and keeps the record, music and HUD in step with it. The
 * spawn methods first clear the old level through DestroyLV, then build the new one from a
 * catalogue entry or a map file, and start its mode's music or screens. Levels from a map file or
 * on trial carry a number above zero in levelFileNumber_, and a win in them is not stored. Wins
 * come in through LevelWon; what follows is carried out by GoOnAfterWin, which spawns a level,
 * shows an offer or opens a list.
 */
#include "game/level/GamePlayManager.h"

#include <optional>

#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/level/DrawLine.h"
#include "game/level/LevelController.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/sound/AudioManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/Progression.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {

// The drawer outlives levels: it forgets the old lines so the next stroke starts clean.
void ResetDrawer(eng::Scene& scene) {
    auto* drawer = scene.FindObjectOfType<DrawLine>(true);
    if (!drawer) return;
    drawer->DestroyAllLine();
    drawer->currentLine.reset();
    drawer->hitObj = false;
    // Both flags return to their starting values, so the next preview takes a fresh anchor and end
    // point.
    drawer->check = drawer->isNewPoint = true;
    if (auto* preview = drawer->preview()) preview->SetPositionCount(0);
}

void Unload(eng::GameObject* level) {
    // DestroyLV can reach the same level twice, through its own reference and through the level
    // controller's instance; the second call stops here.
    if (!level || level->isDestroying()) return;
    level->SetActive(false);  // its bodies leave the world before the new level's first step
    level->Destroy();
}

}  // namespace

void GamePlayManager::Load(const eng::FieldReader& f) { blackPanelName = f.String("blackPanel", blackPanelName); }

void GamePlayManager::OnCreate() {
    Instance.Register(*this);
    // Frames are 60 a second already: hosts step the scene at the fixed rate.
    if (auto* panel = blackPanel.get()) panel->SetActive(false);
    IsNoConnect();
}

bool GamePlayManager::IsNoConnect() const {
    const eng::Network* net = scene().network();
    // With no network object at all the answer is false, the same as when the network can be
    // reached.
    return net && !net->IsReachable();
}

void GamePlayManager::DestroyLV() {
    Unload(level_.get());
    level_.reset();
    // Zero here makes playingUnrecorded false, so a spawn method that wants an unrecorded level
    // must set the number after this call.
    levelFileNumber_ = 0;
    trial_ = false;
    // A level built some other way (a test's own) is still the one level of the scene.
    if (auto* other = LevelController::Instance.get()) Unload(&other->gameObject());
    ResetDrawer(scene());
    if (auto* ui = UIManager::Instance.get()) ui->ResetLevelCounters();
}

void GamePlayManager::CheckIDLv() {
    auto* pdm = PlayerDataManager::Instance.get();
    if (!pdm) return;
    // Both current levels must be at least 1, the first catalogue number asked for; a zero or
    // negative value is raised to 1.
    const int nightmare = pdm->_playerData.currentLVNM;
    if (pdm->_playerData.currentLV <= 0) pdm->ChangeCurrentLv(1);
    if (nightmare <= 0) pdm->ChangeCurrentLv(1, ETypeLevel::NIGHTMARE);
}

void GamePlayManager::TurnOnBlackPanel() {
    eng::GameObject* panel = blackPanel.get();
    auto* image = panel ? panel->GetComponent<eng::UIImage>() : nullptr;
    if (!image) return;
    panel->SetActive(true);
    // An earlier wipe still running would move the same panel and hide it in the middle of the new
    // one.
    if (wipe_) wipe_->Kill();
    eng::Vec2 screen = scene().camera().screenSize;
    // A square as tall as the screen, starting just off its left edge.
    image->size = {screen.y, screen.y};
    // On a 1080 by 1920 screen the square is centred at x = -960, so its right edge touches 0. The
    // tween moves the panel by 1080 + 2 * 1920 = 4920, and the square has left the screen once it
    // has moved 3000.
    image->position = {-screen.y / 2, screen.y / 2};
    panel->SetLocalPosition({0, 0});
    // The tween's callbacks hold a reference instead of the pointer, so they can tell when the
    // panel is gone.
    eng::Ref<eng::GameObject> ref = panel->ref();
    wipe_ = scene().tweens().Float(0, screen.x + 2 * screen.y, kWipeSeconds,
                                   [ref](float x) {
                                       if (auto* p = ref.get()) p->SetLocalPosition({x, 0});
                                   },
                                   panel);
    wipe_->SetEase(eng::Ease::FromCurve(curve)).OnComplete([ref] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
}

// A mode with a track of its own plays it; the others keep the one that plays.
void GamePlayManager::PlayModeMusic(ETypeLevel mode) {
    auto* audio = AudioManager::Instance.get();
    const ModeRow* row = ModeOf(mode);
    if (audio && row && row->music) (audio->*row->music)();
}

void GamePlayManager::ShowHud(ETypeLevel mode) {
    auto* ui = UIManager::Instance.get();
    if (!ui) return;
    const ModeRow* row = ModeOf(mode);
    (ui->*(row ? row->showHud : &UIManager::ShowUIBattle))();
}

void GamePlayManager::LeaveLevelForList(ETypeLevel listMode) {
    PlayerDataManager* pdm = PlayerDataManager::Instance.get();
    // The mode is looked up now because the record is switched to NORMAL further down, and the
    // music choice depends on the mode that was played.
    const ModeRow* played = pdm ? ModeOf(pdm->_playerData.typeLevelCurrent) : nullptr;
    DestroyLV();
    // The menu track comes back where a mode had its own; where the menu track played on, it is not restarted.
    if (auto* audio = AudioManager::Instance.get(); audio && played && played->music) audio->PlayBgMusic();
    if (pdm) pdm->ChangeTypeLevelCurrent(ETypeLevel::NORMAL);
    auto* ui = UIManager::Instance.get();
    if (!ui) return;
    ui->ShowUIHome();
    if (const ModeRow* list = ModeOf(listMode); list && list->showList) (ui->*list->showList)(true);
    // Whichever HUD the level played under.
    ui->CloseUIBattle();
    ui->CloseUIBattleNM();
}

void GamePlayManager::LevelWon(int stars, bool byAd) {
    auto* pdm = PlayerDataManager::Instance.get();
    auto* gpm = Instance.get();
    bool newLevel = false;
    // The result is stored under the record's current mode and level, which a trial or map file
    // does not match; hence the test before writing.
    if (pdm && !(gpm && gpm->playingUnrecorded())) {
        const ETypeLevel mode = pdm->_playerData.typeLevelCurrent;
        const int id = pdm->_playerData.CurrentLevel();
        // Must be read before ChangeDataLV stores the stars: a score of zero or less means the
        // level had not been won until now.
        newLevel = pdm->GetScoreLevel(id, mode) <= 0;
        pdm->ChangeDataLV(id, stars, mode);
    }
    if (auto* ui = UIManager::Instance.get()) ui->ShowPopupWin(byAd, newLevel);
}

void GamePlayManager::GoOnAfterWin(const NextLevel& next) {
    auto* pdm = PlayerDataManager::Instance.get();
    auto* ui = UIManager::Instance.get();
    const ModeRow* row = ModeOf(next.mode);
    // Without the record, the interface or a row for the mode, nothing happens and the finished
    // level stays up.
    if (!pdm || !ui || !row) return;
    if (next.allNormalPassed) pdm->ChangeCompleteAllLV(true);
    switch (next.way) {
        case NextLevel::Way::Play:
            // The next level is made current first, since SpawnCurrentLV takes its number and mode
            // from the record.
            pdm->ChangeCurrentLv(next.level, next.mode);
            SpawnCurrentLV();
            break;
        case NextLevel::Way::UnlockOffer: ShowModeNotice(ModeNotice::NightmareNextOffer, true); break;
        case NextLevel::Way::List:
            // Here the finished level is left loaded beneath the list and its mode stays current;
            // the other branch unloads it. A row with this flag must also have a showList, which
            // is called without a test.
            if (row->listOverFinishedLevel) {
                ui->ShowUIHome();
                (ui->*row->showList)(true);
                (ui->*row->showHud)();
            } else {
                LeaveLevelForList(next.mode);
            }
            break;
        case NextLevel::Way::Nothing: break;
    }
}

// Plays a catalogue level without making its number the mode's current one; only the mode is
// written to the record, apart from the repairs in CheckIDLv.
void GamePlayManager::SpawnLV(int idLV, ETypeLevel mode) {
    DestroyLV();
    CheckIDLv();
    CreateLevel(idLV, mode);
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeTypeLevelCurrent(mode);
    PlayModeMusic(mode);
    if (ModeOf(mode)) ShowHud(mode);  // BONUS has no screen
    TrackingClass::LevelStartTracking();
}

void GamePlayManager::SpawnTrialLV(int idLV, ETypeLevel mode) {
    DestroyLV();
    CheckIDLv();
    CreateLevel(idLV, mode);
    // Set after DestroyLV, which zeroes it. SpawnTrialAgain passes this very field as the
    // argument, which works because idLV is a copy.
    levelFileNumber_ = idLV;
    trial_ = true;
    trialMode_ = mode;
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeTypeLevelCurrent(mode);
    PlayModeMusic(mode);
    ShowHud(mode);
    TrackingClass::LevelStartTracking();
}

void GamePlayManager::SpawnCurrentLV() {
    DestroyLV();
    CheckIDLv();
    TrackingClass::LevelStartTracking();
    const PlayerData* d = CurrentRecord();
    // With no record to ask, level 1 of the normal mode is played.
    ETypeLevel mode = d ? d->typeLevelCurrent : ETypeLevel::NORMAL;
    int number = d ? d->CurrentLevel() : 1;
    PlayModeMusic(mode);
    CreateLevel(number, mode);
    ShowHud(mode);
}

void GamePlayManager::SpawnLevelFile(const TiledLevel& level, int number, ETypeLevel mode) {
    DestroyLV();
    if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeTypeLevelCurrent(mode);
    Build(level);
    // The number has to be above zero for the level to count as unrecorded, so a file numbered 0
    // is shown as level 1.
    levelFileNumber_ = number > 0 ? number : 1;
    if (auto* ui = UIManager::Instance.get()) ui->ShowUIBattle();
    TrackingClass::LevelStartTracking();
}

void GamePlayManager::CreateLevel(int idLV, ETypeLevel mode) {
    // A number missing from the catalogue, or a map that raises a data error, leaves level_ empty.
    // Callers are not told and go on to music and HUD.
    std::optional<Level> entry = levelDatabase ? levelDatabase->GetLevelByID(idLV, mode) : std::nullopt;
    if (!entry) return;
    try {
        Build(TiledLevelLoader::Read(entry->levelPrefab));
    } catch (const eng::DataError& e) {
        eng::log::Error(std::string("can't build level: ") + e.what());
    }
}

void GamePlayManager::Build(const TiledLevel& level) { level_ = TiledLevelLoader::Build(scene(), level)->ref(); }

}  // namespace game
