#pragma once
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "game/core/GameTypes.h"
#include "game/level/StarBands.h"

namespace game {

// The referee of one level: its countdown, ink budget, stars, state, win and loss.
class LevelController : public eng::Component {
public:
    static inline eng::SceneInstance<LevelController> Instance;

    bool canDraw = true;
    float timeToEndLv = 10.0f;
    float maxLenghtLine = StarBands::kDefaultBudget;
    float lineLenghtCurrent = 0.0f;
    int score = 3;
    int coinTakePerScore = 10;
    ELevelState lvState = ELevelState::WAITTING;
    std::vector<eng::Ref<eng::GameObject>> listObjProtected;
    // The dog a chaser at `from` goes for: walking the list in pairs, the later one of each pair where both
    // still exist wins when it is strictly nearer; the last such pair decides (0 when none does).
    int NearerObjProtected(eng::Vec2 from) const;
    std::vector<eng::Ref<eng::GameObject>> listTargetSpawbBee;
    eng::Ref<eng::GameObject> hint;
    bool showHintAtStart = false;

    // Template fields; the three references name objects of the level's own tree.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override;

    void StartLV();
    void WinLV();
    void WinByAds();  // also turns a loss into a win until its popup opens
    eng::Routine LoseLV();
    void StopDobboMove();
    void ShowHint();
    void ChangeSkinDobbo();
    void CheckScoreLV();
    eng::Routine CRCountDownToEndLv();

private:
    void CelebrateAt(eng::GameObject& dog);
    void EndAsWin(int stars, bool useAds, const char* reason);
    int CurrentLevelNumber() const;
    void ResolveNames();
    bool won_ = false;  // a win, by play or bought, is final: a loss still waiting for its popup gives way
    std::vector<std::string> protectedNames_, hiveNames_;
    std::string hintName_;
};

}  // namespace game
