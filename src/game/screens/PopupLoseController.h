#pragma once
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "game/screens/PopupBase.h"

namespace game {

// The level-failed popup: retry (after 2 s where a skip is offered), skip the level for a rewarded video
// (a three-star win), and the more-games button that opens the two other games' store pages in turn.
class PopupLoseController : public PopupBase, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr float kRetryWait = 2.0f;

    eng::Ref<eng::GameObject> btnSkip, btnRetry;
    int stateMoregame = 1;
    eng::UIImage* imgMoreGame = nullptr;

    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;
    void Init() override;
    void ClosePopup() override;
    void RePlay();
    void SkipLV();
    void MoreGame();

private:
    eng::Routine CRShowRetry();
};

}  // namespace game
