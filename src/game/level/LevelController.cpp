/*
 * Referees one level from waiting through playing to finished. Names read at load become object
 * references at creation, and StartLV, called when the line is drawn, sets the countdown, hives
 * and dogs going. The level is won when the countdown runs out or an ad is used, and lost through
 * LoseLV. The state FINISH stops the countdown from winning a lost level, while won_ lets just one
 * win through.
 */
#include "game/level/LevelController.h"

#include <charconv>

#include "engine/drawing/render.h"
#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"
#include "game/level/StarBands.h"
#include "game/online/TrackingClass.h"
#include "game/level/ObjProtectedController.h"
#include "game/bees/SpawnBeeController.h"
#include "game/sound/AudioManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIBattleController.h"

namespace game {

namespace {

std::vector<std::string> Names(const eng::FieldReader& f, const char* key) {
    std::vector<std::string> out;
    if (!f.Has(key)) return out;
    const auto& v = f.raw()[key];
    if (!v.is_array()) f.Fail(key, "expected a list of object names");
    for (const auto& n : v) {
        if (!n.is_string()) f.Fail(key, "expected a list of object names");
        out.push_back(n.get<std::string>());
    }
    return out;
}

// Gives null both for a dog that is gone and for an object without the component, so callers need
// a single test.
ObjProtectedController* CharacterOf(const eng::Ref<eng::GameObject>& entry) {
    return entry ? entry->GetComponent<ObjProtectedController>() : nullptr;
}

}  // namespace

void LevelController::Load(const eng::FieldReader& f) {
    timeToEndLv = f.Float("timeToEndLv", timeToEndLv);
    maxLenghtLine = f.Float("maxLenghtLine", maxLenghtLine);
    coinTakePerScore = f.Int("coinTakePerScore", coinTakePerScore);
    showHintAtStart = f.Bool("showHintAtStart", showHintAtStart);
    protectedNames_ = Names(f, "listObjProtected");
    hiveNames_ = Names(f, "listTargetSpawbBee");
    hintName_ = f.String("hint", "");
}

void LevelController::ResolveNames() {
    // Names that match no child are skipped, and matches are added after entries already in the
    // list, so positions may differ from the name list.
    for (const auto& n : protectedNames_)
        if (auto* o = gameObject().FindChild(n)) listObjProtected.push_back(o->ref());
    for (const auto& n : hiveNames_)
        if (auto* o = gameObject().FindChild(n)) listTargetSpawbBee.push_back(o->ref());
    if (!hintName_.empty())
        if (auto* o = gameObject().FindChild(hintName_)) hint = o->ref();
}

void LevelController::OnCreate() {
    Instance.Register(*this);
    lvState = ELevelState::WAITTING;
    score = 3;
    ResolveNames();
}

void LevelController::OnStart() {
    if (!showHintAtStart && hint) hint->SetActive(false);
    ChangeSkinDobbo();
}

void LevelController::ChangeSkinDobbo() {
    auto* pdm = PlayerDataManager::Instance.get();
    if (!pdm) return;
    const PlayerData& d = pdm->_playerData;
    int id = d.currentSkin;
    // A character on trial is worn in place of the chosen one; a trial of a line skin does not
    // count here.
    if (d.tryNewSkin.isActive && d.tryNewSkin.typeSkin == ETypeSkin::CHARACTER) id = d.tryNewSkin.idSkin;
    for (auto& entry : listObjProtected)
        if (auto* c = CharacterOf(entry)) c->ChangeSkin(id);
}

void LevelController::StartLV() {
    // The drawer asks for this flag and the waiting state before each stroke, so from here on no
    // second line can begin.
    canDraw = false;
    StartRoutine(CRCountDownToEndLv());
    lvState = ELevelState::PLAYING;
    if (auto* hud = UIBattleController::Instance.get()) hud->OnPlayStarted();
    const ModeRow* mode = PlayerDataManager::Instance ? ModeOf(PlayerDataManager::Instance->_playerData.typeLevelCurrent) : nullptr;
    const bool queen = mode && mode->beeQueen;
    for (auto& hive : listTargetSpawbBee) {
        auto* spawner = hive ? hive->GetComponent<SpawnBeeController>() : nullptr;
        if (!spawner) continue;
        hive->StartRoutine(queen ? spawner->CRSpawnBeeAndQueen() : spawner->CRSpawnBee());
    }
    for (auto& entry : listObjProtected) {
        auto* c = CharacterOf(entry);
        if (!c) continue;
        // The dogs become dynamic bodies at this point, so physics moves them from the start of
        // play.
        if (c->dobboRigidbody) c->dobboRigidbody->SetBodyType(eng::BodyType::Dynamic);
        c->SetStateAnim(EStateSkinDobbo::PLAYING);
    }
    if (hint) hint->SetActive(false);
}

eng::Routine LevelController::CRCountDownToEndLv() {
    // Counts in whole seconds, so 2.5 goes to 1.5, 0.5 and -0.5 and the win comes after three. If
    // the value is not above zero at the start, the loop is skipped and brings no win.
    while (timeToEndLv > 0) {
        co_await eng::WaitSeconds(1.0);
        timeToEndLv -= 1;
        if (auto* hud = UIBattleController::Instance.get()) hud->SetTime(timeToEndLv);
        // The countdown keeps running after a loss, and this test keeps it from turning that loss
        // into a win.
        if (timeToEndLv <= 0 && lvState != ELevelState::FINISH) WinLV();
    }
}

void LevelController::CheckScoreLV() {
    // The rating goes by the length still unused: a limit of 10 with 4 drawn leaves 6 to rate.
    float left = maxLenghtLine - lineLenghtCurrent;
    auto* hud = UIBattleController::Instance.get();
    auto hideStar = [&](int i) {
        if (hud) hud->HideStar(i);
    };
    score = StarBands::StarsFor(left);
    // Ink only grows, so the third star goes on the way to one star as well.
    if (score <= 2) hideStar(2);
    // Stars are indexed from 0, so a score of 1 hides the stars at 2 and 1, and the first one
    // stays.
    if (score <= 1) hideStar(1);
}

int LevelController::CurrentLevelNumber() const {
    auto* pdm = PlayerDataManager::Instance.get();
    return pdm ? pdm->_playerData.CurrentLevel() : 1;
}

void LevelController::EndAsWin(int stars, bool useAds, const char* reason) {
    // The guard is won_ and not the FINISH state, because a win by ad may come after LoseLV has
    // already finished the level.
    if (won_) return;
    won_ = true;
    lvState = ELevelState::FINISH;
    for (auto& entry : listObjProtected)
        if (auto* c = CharacterOf(entry)) {
            c->SetStateAnim(EStateSkinDobbo::WIN);
            CelebrateAt(*entry);
        }
    for (auto& hive : listTargetSpawbBee)
        if (auto* spawner = hive ? hive->GetComponent<SpawnBeeController>() : nullptr) spawner->StopBeeMoveAndSound();
    // Static bodies stay where they are, so the dogs no longer fall or get pushed during the
    // celebration.
    StopDobboMove();
    // The referee reports the end; what it means for the record and what follows is decided beyond it.
    GamePlayManager::LevelWon(stars, useAds);
    TrackingClass::LevelEndTracking("win", reason);
}

// A burst of confetti over a saved dog, from its template's "FxWin" child when it has one.
void LevelController::CelebrateAt(eng::GameObject& dog) {
    eng::GameObject* fx = dog.FindChild("FxWin");
    if (!fx) return;
    fx->SetActive(true);
    if (auto* burst = fx->GetComponent<eng::ParticleEffect>()) burst->Play();
}

// The score is whatever CheckScoreLV last worked out, or 3 if it has not run.
void LevelController::WinLV() { EndAsWin(score, false, "win_by_play"); }

void LevelController::WinByAds() { EndAsWin(3, true, "win_by_ads"); }

eng::Routine LevelController::LoseLV() {
    if (lvState == ELevelState::FINISH) co_return;
    // Set before the wait, so within the 1.5 seconds the countdown cannot win and a second loss
    // returns at once.
    lvState = ELevelState::FINISH;
    co_await eng::WaitSeconds(1.5);
    if (won_) co_return;  // a skip bought meanwhile made it a win
    if (auto* audio = AudioManager::Instance.get()) audio->PlayLoseSound();
    if (auto* ui = UIManager::Instance.get()) ui->ShowPopupLose();
}

void LevelController::StopDobboMove() {
    for (auto& entry : listObjProtected)
        if (auto* c = CharacterOf(entry); c && c->dobboRigidbody) c->dobboRigidbody->SetBodyType(eng::BodyType::Static);
}

void LevelController::ShowHint() {
    if (hint) hint->SetActive(true);
}

int LevelController::NearerObjProtected(eng::Vec2 from) const {
    // Each neighbouring pair of dogs is compared and the last pair with both dogs still there decides; every
    // bee asks every frame, so each dog is looked up once.
    int result = 0;
    float before = 0.0f;
    bool haveBefore = false;
    for (std::size_t i = 0; i < listObjProtected.size(); ++i) {
        const eng::GameObject* dog = listObjProtected[i].get();
        if (!dog) {
            // A missing dog breaks the chain: its neighbours on either side are not compared with
            // each other.
            haveBefore = false;
            continue;
        }
        const float here = eng::Vec2::Distance(from, dog->position());
        // Distances 5, 3, 4 give index 1 for both pairs. Distances 1, 3, 2 give 0 for the first
        // pair and then 2, which is returned. On a tie the earlier dog of the pair is taken.
        if (haveBefore) result = static_cast<int>(here < before ? i : i - 1);
        before = here;
        haveBefore = true;
    }
    // Stays 0 when no two neighbours were present, even for an empty list, so the caller has to
    // check that the entry exists.
    return result;
}

}  // namespace game
