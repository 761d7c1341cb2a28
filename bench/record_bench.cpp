// What one save of the player record costs on a large record: 200 levels in every mode, every skin owned,
// written to a settings file on disk. The ad-free period saves every frame, so this must stay far below a frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

// The anchor: a bare SQLite commit of a text of the same size into the same table, with the same pragmas
// (WAL, synchronous FULL), in a file of its own.
void BM_RawSqliteCommit(benchmark::State& state) {
    BigRecord r;
    std::string text = r.pdm->_playerData.ToJson();
    const std::string path = (r.dir / "raw.sqlite3").string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES('PlayerData', 'string', ?1)", -1, &st, nullptr);
    int n = 0;
    for (auto _ : state) {
        text[text.size() / 2] = static_cast<char>('0' + (++n % 10));  // a changed text, as a real save writes
        sqlite3_bind_text(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RawSqliteCommit)->Unit(benchmark::kMicrosecond);

// The text alone, without the settings write.
void BM_PlayerDataToJson(benchmark::State& state) {
    BigRecord r;
    for (auto _ : state) benchmark::DoNotOptimize(r.pdm->_playerData.ToJson());
}
BENCHMARK(BM_PlayerDataToJson)->Unit(benchmark::kMicrosecond);

}  // namespace
