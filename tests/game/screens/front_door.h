#pragma once
// The whole game headless on a settings file of its own, driven through its screens as a player taps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/Script.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "temp_dir.h"

namespace testing_front {

using Screens = std::vector<std::string>;

class FrontDoor : public ::testing::Test {
protected:
    // One run of the game on this test's settings file; the first frame is stepped.
    app::HeadlessGame& Run(std::function<void(svc::ScriptedAdNetwork&)> ads = {}) {
        game_.reset();
        app::HeadlessOptions o;
        o.settingsPath = (dir_ / "settings.sqlite3").string();
        if (!data_.empty()) o.launch.dataDir = data_.string();
        o.scriptAds = std::move(ads);
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step();
        return *game_;
    }
    // A returning player at home, on a new record changed first (and saved) by edit.
    app::HeadlessGame& Home(const std::function<void(game::PlayerData&)>& edit = {}) {
        game_.reset();
        std::filesystem::remove(dir_ / "settings.sqlite3");
        Run();
        if (edit) edit(record());
        record().acceptPrivacyPolicy = true;
        record().firstTimeLoggin = false;
        game::PlayerDataManager::Instance->SaveData();
        Run();
        game_->StepSeconds(5.6);
        EXPECT_TRUE(Shown("HomeUI"));
        return *game_;
    }

    game::PlayerData& record() { return game::PlayerDataManager::Instance->Edit(); }

    // The mode's catalogue made n levels long (copies of its first map), the record's map sized to match:
    // level 1 open, the others locked, unless the map already held them.
    void Levels(game::ETypeLevel mode, int n) {
        auto* catalogue = game::LevelDatabaseController::Instance.get();
        const auto* readOnly = catalogue;
        auto* list = const_cast<std::vector<game::Level>*>(readOnly->ListOf(mode));
        game::Level first = list->front();
        list->clear();
        for (int id = 1; id <= n; ++id) list->push_back({id, first.type, first.levelPrefab});
        std::optional<game::IdMap>& map = *record().MapOf(mode);
        game::IdMap sized;
        for (int id = 1; id <= n; ++id) sized.Set(id, map && map->Contains(id) ? *map->Get(id) : id == 1 ? 0 : -1);
        map = sized;
    }
    game::UIManager& ui() { return *game::UIManager::Instance; }

    // The registry's screens that are open, in list order.
    Screens Open() {
        Screens out;
        for (const auto& e : ui().listUI)
            if (e && e->activeSelf()) out.push_back(e->name);
        return out;
    }
    // Whether an object of that name is shown (itself and every parent active).
    bool Shown(const std::string& name) {
        for (const auto& o : game_->scene().objects())
            if (o->name == name && !o->isDestroying() && o->activeInHierarchy()) return true;
        return false;
    }
    // A press and release on the visible button of that name, then two frames.
    void Tap(const std::string& name) {
        eng::UIButton* button = nullptr;
        for (const auto& o : game_->scene().objects())
            if (o->name == name && !o->isDestroying() && o->activeInHierarchy())
                if (auto* b = o->GetComponent<eng::UIButton>(); b && b->isActiveAndEnabled()) button = b;
        ASSERT_TRUE(button) << "no visible button " << name;
        std::string over;
        ASSERT_TRUE(app::TakesTap(game_->scene(), *button, &over)) << name << " is under " << over;
        game_->scene().input().InjectPointerDown(button->ScreenCenter());
        game_->scene().input().InjectPointerUp(button->ScreenCenter());
        game_->Step(2);
    }
    void Back() {
        game_->Back();
        game_->Step(2);
    }

    // A copy of the shipped data for this test to change; the game then runs on it.
    std::filesystem::path OwnData() {
        data_ = dir_ / "data";
        std::filesystem::copy(BARKWELL_DATA_DIR, data_, std::filesystem::copy_options::recursive);
        return data_;
    }

    testutil::TempDir dir_{"barkwell-front"};  // declared first, so it outlives the game on it
    std::filesystem::path data_;
    std::unique_ptr<app::HeadlessGame> game_;
};

}  // namespace testing_front
