#include "game/screens/SceneManagers.h"
#include "game/screens/RowLVController.h"

#include <cmath>

#include "engine/interface/layout.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void LevelRowLook::Declare(eng::UIWidgetTable& t) {
    t.Need("normal", normal);
    t.Need("select", select);
    t.Need("block", block);
    t.Need("star", star);
    t.NeedEach({"star0", "star1", "star2"}, listStar);
}

void LevelRowLook::FindNumbers(eng::GameObject& row) {
    listText.clear();
    std::vector<eng::GameObject*> todo{&row};
    while (!todo.empty()) {
        eng::GameObject* o = todo.back();
        todo.pop_back();
        if (o->name.rfind("txtLevel", 0) == 0)
            if (auto* t = o->GetComponent<eng::UIText>()) listText.push_back(t);
        for (eng::GameObject* c : o->children()) todo.push_back(c);
    }
}

void LevelRowLook::SetNumber(int id) {
    for (auto* t : listText) t->text = std::to_string(id);
    for (const auto* look : {&normal, &select, &block})
        if (eng::GameObject* o = look->get()) o->name = "btnLevel" + std::to_string(id);
}

void LevelRowLook::Show(int score, bool current) {
    if (score < 0) {
        SetShown(block, true);
        SetShown(star, false);
        SetShown(select, false);
        SetShown(normal, false);
        return;
    }
    SetShown(select, current);
    SetShown(normal, !current);
    SetShown(block, false);
    SetShown(star, true);
}

void LevelRowLook::SetStars(int score) {
    if (score < 0 || score > 3) return;
    for (int i = 0; i < static_cast<int>(listStar.size()); ++i) listStar[i]->image = i < score ? imgStar : imgStarNull;
}

void LevelRowLook::Refuse(eng::GameObject& row) {
    eng::Scene& scene = row.scene();
    scene.tweens().KillAll(row);
    eng::Vec2 at = row.local().localPosition;
    eng::Ref<eng::GameObject> ref = row.ref();
    scene.tweens()
        .Float(0.0f, 1.0f, 0.3f,
               [ref, at](float t) {
                   // Three swings that die away.
                   if (auto* o = ref.get()) o->SetLocalPosition({at.x + 10.0f * (1.0f - t) * std::sin(t * 18.85f), at.y});
               },
               &row)
        ->OnComplete([ref, at] {
            if (auto* o = ref.get()) o->SetLocalPosition(at);
        });
}

void RowLVController::AddOperations(eng::UIOperationTable& table) {
    table["SetCurrentLV"] = [this] { SetCurrentLV(); };
    table["TapLocked"] = [this] { LevelRowLook::Refuse(gameObject()); };
}

void RowLVController::Init(int idLv, int score, ETypeLevel type) {
    id_ = idLv;
    score_ = score;
    eTypeLevel_ = type;
    look.SetNumber(idLv);
    if (score < 0) {
        look.Show(score, false);
    } else if (const ModeRow* mode = ModeOf(type)) {
        look.Show(score, idLv == Managers(*this).record._playerData.*mode->current);
    }
    look.SetStars(score);
}

void RowLVController::SetCurrentLV() {
    if (score_ < 0) return;  // the block look covers a locked row; this keeps it shut whatever the layout does
    const ModeRow* mode = ModeOf(eTypeLevel_);
    if (!mode) return;
    const SceneManagers& m = Managers(*this);
    m.record.ChangeCurrentLv(id_, eTypeLevel_);
    m.play.SpawnCurrentLV();
    (m.ui.*mode->showHud)();
    (m.ui.*mode->closeList)();
}

}  // namespace game
