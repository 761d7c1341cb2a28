// What one save of the player record costs on a large record: 200 levels in every mode, every skin owned,
// written to a settings file on disk. The ad-free period saves every frame, so this must stay far below a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/database/LevelDatabaseController.h"
#include "game/database/SkinDatabaseController.h"
#include "game/manager/PlayerDataManager.h"

namespace {

constexpr int kLevelsPerMode = 200;
constexpr int kSkinsPerKind = 50;

struct BigRecord {
    std::filesystem::path dir;
    std::unique_ptr<eng::Settings> settings;
    eng::FixedClock clock{1798243200, 60};
    eng::Scene scene;
    game::PlayerDataManager* pdm = nullptr;

    BigRecord() {
        dir = std::filesystem::temp_directory_path() / ("barkwell-record-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        settings = eng::Settings::Open((dir / "settings.sqlite3").string());
        scene.SetSettings(settings.get());
        scene.SetClock(&clock);
        auto* levels = scene.CreateObject("LevelDatabase")->AddComponent<game::LevelDatabaseController>();
        for (auto* list : {&levels->listLV, &levels->listLVNightmare, &levels->listLVBeeQueen, &levels->listLVLion}) {
            list->clear();
            for (int i = 1; i <= kLevelsPerMode; ++i) list->push_back({i, game::ETypeLevel::NORMAL, "level.tmj"});
        }
        auto* skins = scene.CreateObject("SkinDatabase")->AddComponent<game::SkinDatabaseController>();
        skins->listSkin.resize(kSkinsPerKind);
        skins->listSkinLine.resize(kSkinsPerKind);
        for (int i = 0; i < kSkinsPerKind; ++i) skins->listSkin[i].id = skins->listSkinLine[i].id = i + 1;
        pdm = scene.CreateObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
        for (auto t : {game::ETypeLevel::NORMAL, game::ETypeLevel::NIGHTMARE, game::ETypeLevel::BEEQUEEN,
                       game::ETypeLevel::LION})
            for (int i = 1; i <= kLevelsPerMode; ++i) pdm->_playerData.MapOf(t)->value().Set(i, 1 + i % 3);
        for (auto* list : {&*pdm->_playerData.dataSkins, &*pdm->_playerData.dataSkinLine})
            for (auto& s : *list) s.isUnlock = true, s.currentProgress = 1000;
    }
    ~BigRecord() {
        scene.DestroyImmediateAll();
        settings.reset();
        std::filesystem::remove_all(dir);
    }
};

// Every save writes a changed record, as the ad-free countdown does.
void BM_SavePlayerData(benchmark::State& state) {
    BigRecord r;
    int remain = 0;
    for (auto _ : state) {
        r.pdm->_playerData.noAdsPartTime.timeRemain = ++remain;
        r.pdm->SaveData();
    }
    state.counters["bytes"] = static_cast<double>(r.pdm->_playerData.ToJson().size());
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond);

// Saves while nothing changed, as most frames of the ad-free countdown do.
void BM_SavePlayerDataUnchanged(benchmark::State& state) {
    BigRecord r;
    for (auto _ : state) r.pdm->SaveData();
}
BENCHMARK(BM_SavePlayerDataUnchanged)->Unit(benchmark::kMicrosecond);

// The text alone, without the settings write.
void BM_PlayerDataToJson(benchmark::State& state) {
    BigRecord r;
    for (auto _ : state) benchmark::DoNotOptimize(r.pdm->_playerData.ToJson());
}
BENCHMARK(BM_PlayerDataToJson)->Unit(benchmark::kMicrosecond);

}  // namespace
