#pragma once
// The player record on a real settings file in a fresh folder, with catalogues of chosen sizes and a fixed clock.
// Each Start() is one run of the game: the scene is made with the catalogues and the manager, and Stop()
// tears it down as a quit does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "temp_dir.h"

namespace testing_record {

struct Catalogue {
    int normal = 3, nightmare = 2, queen = 0, lion = 1;
    int characterSkins = 2, lineSkins = 1;
    int skinPrice = 3;  // conditionCounts of every skin after the first
};

inline constexpr std::int64_t k26Dec2026 = 1798243200;  // 2026-12-26T00:00:00Z

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettings(); }
    void TearDown() override {
        Stop();
        settings_.reset();
    }

    std::string SettingsPath() const { return (dir_ / "settings.sqlite3").string(); }
    void OpenSettings() { settings_ = eng::Settings::Open(SettingsPath()); }

    // One run of the game with this catalogue.
    game::PlayerDataManager& Start(const Catalogue& c = {}) {
        Stop();
        scene_ = std::make_unique<eng::Scene>();
        scene_->SetSettings(settings_.get());
        scene_->SetClock(&clock);
        auto* levels = scene_->CreateObject("LevelDatabase")->AddComponent<game::LevelDatabaseController>();
        Fill(levels->listLV, c.normal);
        Fill(levels->listLVNightmare, c.nightmare);
        Fill(levels->listLVBeeQueen, c.queen);
        Fill(levels->listLVLion, c.lion);
        auto* skins = scene_->CreateObject("SkinDatabase")->AddComponent<game::SkinDatabaseController>();
        FillSkins(skins->listSkin, c.characterSkins, game::ETypeSkin::CHARACTER, c.skinPrice);
        FillSkins(skins->listSkinLine, c.lineSkins, game::ETypeSkin::LINE, c.skinPrice);
        pdm_ = scene_->CreateObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
        return *pdm_;
    }
    // The run ends: the scene is torn down as at quit.
    void Stop() {
        if (scene_) scene_->DestroyImmediateAll();
        scene_.reset();
        pdm_ = nullptr;
    }

    game::PlayerDataManager& pdm() { return *pdm_; }
    game::PlayerData& record() { return pdm_->Edit(); }
    eng::Scene& scene() { return *scene_; }
    std::string Stored() const { return settings_->GetString(game::PlayerDataManager::kSettingsKey, "<none>"); }
    void Store(const std::string& text) { settings_->SetString(game::PlayerDataManager::kSettingsKey, text); }
    eng::Settings& settings() { return *settings_; }

    eng::FixedClock clock{k26Dec2026, 60};
    testutil::TempDir dir_;

private:
    static void Fill(std::vector<game::Level>& list, int n) {
        list.clear();
        for (int i = 1; i <= n; ++i) list.push_back({i, game::ETypeLevel::NORMAL, "level" + std::to_string(i) + ".tmj"});
    }
    static void FillSkins(std::vector<game::SkinDB>& list, int n, game::ETypeSkin type, int price) {
        list.clear();
        for (int i = 1; i <= n; ++i) {
            game::SkinDB s;
            s.id = i;
            s.eTypeSkin = type;
            s.conditionCounts = i == 1 ? 0 : price;
            list.push_back(s);
        }
    }

    std::unique_ptr<eng::Settings> settings_;
    std::unique_ptr<eng::Scene> scene_;
    game::PlayerDataManager* pdm_ = nullptr;
};

// "1:0 2:-1 ..." of a level or login map, for readable comparisons.
inline std::string MapText(const std::optional<game::IdMap>& map) {
    if (!map) return "<missing>";
    std::string out;
    for (const auto& [k, v] : map->entries()) out += (out.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(v);
    return out;
}

// "1+0 2-3": id, owned (+) or not (-), progress.
inline std::string SkinsText(const std::optional<std::vector<game::DataSkin>>& skins) {
    if (!skins) return "<missing>";
    std::string out;
    for (const auto& s : *skins)
        out += (out.empty() ? "" : " ") + std::to_string(s.id) + (s.isUnlock ? "+" : "-") + std::to_string(s.currentProgress);
    return out;
}

}  // namespace testing_record
