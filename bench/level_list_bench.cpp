// Opening a page of a level list in a mode of 300 levels: the first opening builds its 30 rows from the row
// template; a page change re-initialises those rows in place. Both must stay well inside a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/scene/scene.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/LevelListBase.h"

namespace {

constexpr int kLevels = 300;

struct BigLionMode {
    app::HeadlessGame game;
    game::LevelListBase* list = nullptr;

    BigLionMode() {
        game.Step();
        const auto* catalogue = game::LevelDatabaseController::Instance.get();
        auto* lion = const_cast<std::vector<game::Level>*>(catalogue->ListOf(game::ETypeLevel::LION));
        game::Level first = lion->front();
        lion->clear();
        game::IdMap progress;
        for (int id = 1; id <= kLevels; ++id) {
            lion->push_back({id, first.type, first.levelPrefab});
            progress.Set(id, id < 200 ? 3 : id == 200 ? 0 : -1);
        }
        game::PlayerData& d = game::PlayerDataManager::Instance->Edit();
        d.dataLVLion = progress;
        d.unlockModeLion = true;
        auto& ui = *game::UIManager::Instance;
        ui.ShowPopupSelectLVLion(false);
        list = ui.FindScreen("PopupSelectLVLion")->GetComponent<game::LevelListBase>();
    }
};

void BM_OpenListPageOf30Rows(benchmark::State& state) {
    BigLionMode mode;
    for (auto _ : state) {
        mode.list->DestroyPrefabInList();
        mode.list->Init();
        state.PauseTiming();
        mode.game.Step();  // the old rows are destroyed at the end of the frame
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(mode.list->rows().size());
}
BENCHMARK(BM_OpenListPageOf30Rows)->Unit(benchmark::kMicrosecond);

void BM_ChangePageOf30Rows(benchmark::State& state) {
    BigLionMode mode;
    bool forward = true;
    for (auto _ : state) {
        if (mode.list->pageCurrent == 1) forward = true;
        if (mode.list->pageCurrent == mode.list->pageCounts) forward = false;
        mode.list->pageCurrent += forward ? 1 : -1;
        mode.list->Init();
    }
    state.counters["pages"] = mode.list->pageCounts;
}
BENCHMARK(BM_ChangePageOf30Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
