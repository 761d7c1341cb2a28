#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

// The looks a level row switches between, found by name in the row's layout: "normal", "select", "block",
// "star" with "star0".."star2", and every text named "txtLevel..." showing the level number.
struct LevelRowLook {
    eng::Ref<eng::GameObject> normal, select, block, star;
    std::string imgStar = "ui/star.svg", imgStarNull = "ui/star_empty.svg";
    std::vector<eng::UIImage*> listStar;
    std::vector<eng::UIText*> listText;

    // The looks and the stars a row needs of its template.
    void Declare(eng::UIWidgetTable& t);
    // Finds the texts under row that show the number (every text named "txtLevel...").
    void FindNumbers(eng::GameObject& row);
    // The number on the row; its three looks are named "btnLevel<id>", so a script taps a level by its number.
    void SetNumber(int id);
    // Locked: only the block look. Otherwise the stars, and the selected or the normal look.
    void Show(int score, bool current);
    // 0: all empty, 1..3: that many full from the left; any other value leaves them as they are.
    void SetStars(int score);
    // A short shake of the row: the tap on a locked level is felt, and nothing opens.
    static void Refuse(eng::GameObject& row);
};

// One row of the normal, bee-queen and lion lists: the level number, a locked, normal or selected look and up
// to three stars; a tap on an open row starts its level.
class RowLVController : public eng::Component, public eng::UIOperations, public eng::UIWidgetUser {
public:
    LevelRowLook look;
    int id() const { return id_; }
    int score() const { return score_; }
    ETypeLevel eTypeLevel() const { return eTypeLevel_; }

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override { look.Declare(t); }
    void WidgetsBound() override { look.FindNumbers(gameObject()); }
    void Init(int idLv, int score, ETypeLevel eTypeLevel);
    void SetCurrentLV();

private:
    int id_ = 0, score_ = -1;
    ETypeLevel eTypeLevel_ = ETypeLevel::NORMAL;
};

}  // namespace game
