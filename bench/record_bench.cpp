// What one save of the player record costs on a large record: 200 levels in every mode, every skin owned,
// written to a settings file on disk. The ad-free period saves every frame, so this must stay far below a frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/PlayerDataManager.h"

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
        // Each save that writes logs a line, into the log file as the game does.
        eng::log::Init((dir / "barkwell.log").string(), false);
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
            for (int i = 1; i <= kLevelsPerMode; ++i) pdm->Edit().MapOf(t)->value().Set(i, 1 + i % 3);
        for (auto* list : {&*pdm->Edit().dataSkins, &*pdm->Edit().dataSkinLine})
            for (auto& s : *list) s.isUnlock = true, s.currentProgress = 1000;
    }
    ~BigRecord() {
        scene.DestroyImmediateAll();
        settings.reset();
        eng::log::Init("", true);
        std::filesystem::remove_all(dir);
    }
};

// Every save writes a changed record, as the ad-free countdown does.
void BM_SavePlayerData(benchmark::State& state) {
    BigRecord r;
    int remain = 0;
    for (auto _ : state) {
        r.pdm->Edit().noAdsPartTime.timeRemain = ++remain;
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

// The anchor: a bare SQLite commit of a text of the same size into the same table with the same statement
// and pragmas (WAL, synchronous FULL), in a file of its own beside the settings file.
class RawCommit {
public:
    RawCommit(const std::filesystem::path& path, std::string text) : text_(std::move(text)) {
        sqlite3_open(path.string().c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, kind, value) VALUES('PlayerData', 'string', ?1) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &st_, nullptr);
    }
    ~RawCommit() {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    void Commit() {
        text_[text_.size() / 2] = static_cast<char>('0' + (++n_ % 10));  // a changed text, as a real save writes
        sqlite3_bind_text(st_, 1, text_.data(), static_cast<int>(text_.size()), SQLITE_STATIC);
        sqlite3_step(st_);
        sqlite3_reset(st_);
    }

private:
    std::string text_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    int n_ = 0;
};

// The mean of the middle 80 %: steadier than a median where a sync's times have two humps, and blind to
// the disk's rare stalls, which a plain mean follows.
double TrimmedMean(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t cut = v.size() / 10;
    double sum = 0;
    for (std::size_t i = cut; i < v.size() - cut; ++i) sum += v[i];
    return sum / static_cast<double>(v.size() - 2 * cut);
}

// Our save beside the raw commit, in turns within one loop on the same disk, each timed on its own: a sync's
// cost swings with whatever else the disk is doing, so two benchmarks run apart compare different moments.
// The order flips every iteration, so neither always follows the other's sync.
void BM_SaveBesideRawCommit(benchmark::State& state) {
    BigRecord r;
    RawCommit raw(r.dir / "raw.sqlite3", r.pdm->_playerData.ToJson());
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, theirs;
    int remain = 0;
    auto save = [&] {
        const auto t0 = Clock::now();
        r.pdm->Edit().noAdsPartTime.timeRemain = ++remain;
        r.pdm->SaveData();
        ours.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    auto commit = [&] {
        const auto t0 = Clock::now();
        raw.Commit();
        theirs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    for (auto _ : state) {
        if (ours.size() % 2 == 0) save(), commit();
        else commit(), save();
    }
    // The ratio is the median of each turn's own: both halves of a turn met the disk at the same moment.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    std::sort(ratios.begin(), ratios.end());
    state.counters["save"] = TrimmedMean(ours);
    state.counters["raw commit"] = TrimmedMean(theirs);
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_SaveBesideRawCommit)->MinTime(1.5)->Unit(benchmark::kMicrosecond);

// The text alone, without the settings write.
void BM_PlayerDataToJson(benchmark::State& state) {
    BigRecord r;
    for (auto _ : state) benchmark::DoNotOptimize(r.pdm->_playerData.ToJson());
}
BENCHMARK(BM_PlayerDataToJson)->Unit(benchmark::kMicrosecond);

}  // namespace
