/*
 * Runs a timed stage on a screen: a routine counts the seconds down, and at zero the end menu
 * opens and the stage index moves on. Replay resets clock, score and menu and shows the stage at
 * that index. The stage names are read at load but turned into objects at start. The routine loops
 * on after the end, so replay need not start another.
 */
#include "game/level/GamePlayScript.h"

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

void GamePlayScript::Load(const eng::FieldReader& f) {
    stageNames_.clear();
    if (!f.Has("levelsVang")) return;
    const auto& v = f.raw()["levelsVang"];
    if (!v.is_array()) f.Fail("levelsVang", "expected a list of object names");
    for (const auto& n : v) {
        if (!n.is_string()) f.Fail("levelsVang", "expected a list of object names");
        stageNames_.push_back(n.get<std::string>());
    }
}

eng::GameObject* GamePlayScript::FindAnywhere(const std::string& name) const {
    // With several objects of one name, the first in the scene's order that is not being destroyed
    // is taken.
    for (const auto& o : scene().objects())
        if (o->name == name && !o->isDestroying()) return o.get();
    return nullptr;
}

void GamePlayScript::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("timeText", timeText);
    t.Need("scoreText", scoreText);
    t.Need("menuEndGame", menuEndGame);
}

void GamePlayScript::FindStages() {
    eng::GameObject& screen = gameObject();
    if (stageNames_.empty()) return;  // stages given in code stay as they are
    levelsVang.clear();
    for (const auto& n : stageNames_) {
        eng::GameObject* o = FindAnywhere(n);
        if (!o) eng::log::Error(screen.name + ": no stage object named '" + n + "'");
        // A missing object still gets an empty slot, because a stage is chosen by its position in
        // the list.
        levelsVang.push_back(o ? o->ref() : eng::Ref<eng::GameObject>());
    }
}

void GamePlayScript::AddOperations(eng::UIOperationTable& table) {
    table["replay"] = [this] { replay(); };
}

void GamePlayScript::OnStart() {
    FindStages();
    StartStage();
    level = 0;
    StartRoutine(CRCountDown());
}

void GamePlayScript::StartStage() {
    if (menuEndGame) menuEndGame->SetActive(false);
    endgame = false;
    score = 0;
    time = kStageSeconds;
    // When level has passed the last index, no stage matches and the loop hides them all.
    for (std::size_t i = 0; i < levelsVang.size(); ++i)
        if (levelsVang[i]) levelsVang[i]->SetActive(static_cast<int>(i) == level);
}

void GamePlayScript::replay() { StartStage(); }

eng::Routine GamePlayScript::CRCountDown() {
    for (;;) {
        co_await eng::WaitSeconds(1.0);
        if (time > 0) --time;
        // The endgame flag keeps level from rising again on later ticks. After stage 0 ends, level
        // is 1, so replay shows the second stage.
        if (time <= 0 && !endgame) {
            endgame = true;
            if (menuEndGame) menuEndGame->SetActive(true);
            ++level;
        }
    }
}

void GamePlayScript::OnUpdate() {
    if (timeText) timeText->text = std::to_string(time);
    if (scoreText) scoreText->text = std::to_string(score);
}

}  // namespace game
