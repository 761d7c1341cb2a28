#pragma once
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace game {

// A timed stage: 60 seconds on the clock, a score, one stage object shown at a time and an end menu with replay.
// It lives on its screen ("UIStageTimer"); the widgets come from the screen's layout and are found by name.
class GamePlayScript : public eng::Component, public eng::UIOperations, public eng::UIWidgetUser {
public:
    static constexpr int kStageSeconds = 60;

    eng::UIText* timeText = nullptr;
    eng::UIText* scoreText = nullptr;
    int score = 0;
    int time = kStageSeconds;
    eng::Ref<eng::GameObject> menuEndGame;
    std::vector<eng::Ref<eng::GameObject>> levelsVang;
    int level = 0;
    bool endgame = false;

    // Template fields: levelsVang (names of the stage objects, found anywhere in the scene, shown or not).
    void Load(const eng::FieldReader& f) override;
    void OnStart() override;
    void OnUpdate() override;
    void AddOperations(eng::UIOperationTable& table) override;
    void DeclareWidgets(eng::UIWidgetTable& t) override;

    void StartStage();
    void replay();
    eng::Routine CRCountDown();

private:
    void FindStages();  // the stage objects the scene file names
    eng::GameObject* FindAnywhere(const std::string& name) const;
    std::vector<std::string> stageNames_;
};

}  // namespace game
