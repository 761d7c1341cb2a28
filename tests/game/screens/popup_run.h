#pragma once
// The real game headless on a catalogue level with the scripted ad network, tapping the popups' widgets
// with the simulated pointer; a screen the scene lacks gets a stand-in that counts its openings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "app/Script.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/boot/Launch.h"
#include "game/level/LevelController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/PopupBase.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupNoNMController.h"

namespace testing_popups {

// A screen of another part of the game: it counts how often it was shown.
class StandIn : public game::PopupBase {
public:
    int inits = 0;
    void Init() override { ++inits; }
};

struct PopupRun {
    std::unique_ptr<app::HeadlessGame> game;

    explicit PopupRun(const std::string& level = "normal:1", std::function<void(svc::ScriptedAdNetwork&)> ads = {},
                      std::function<void(app::HeadlessOptions&)> options = {}) {
        app::HeadlessOptions o;
        if (options) options(o);
        o.launch.dataDir = BARKWELL_DATA_DIR;
        std::string error;
        game::ParseCatalogueLevel(level, o.launch.levelMode, o.launch.levelNumber, error);
        o.launch.namedLevelIsCurrent = true;
        o.scriptAds = std::move(ads);
        game = std::make_unique<app::HeadlessGame>(o);
        for (const char* name : {"PopupRatting", "PopupNoEnoughCoin", "HomeUI", "PopupSelectLV-NightMare",
                                 "PopupSelectLVBeeQueen", "PopupSelectLVLion"})
            if (!ui().FindScreen(name)) AddStandIn(name);
        if (!ui().FindScreen("PopupNoNightmare")) {
            eng::GameObject* o = game->scene().CreateObject("PopupNoNightmare");
            o->AddComponent<game::PopupNoNMController>();
            o->AddComponent<StandIn>();
            o->SetActive(false);
            ui().listUI.push_back(o->ref());
        }
        game->Step(30);  // the ad network starts and the first ads load
    }
    void AddStandIn(const char* name) {
        eng::GameObject* o = game->scene().CreateObject(name);
        o->AddComponent<StandIn>();
        o->SetActive(false);
        ui().listUI.push_back(o->ref());
    }
    int Opened(const char* name) {
        eng::GameObject* o = ui().FindScreen(name);
        auto* s = o ? o->GetComponent<StandIn>() : nullptr;
        return s ? s->inits : -1;
    }

    game::UIManager& ui() { return *game::UIManager::Instance; }
    game::PlayerData& record() { return game::PlayerDataManager::Instance->Edit(); }
    game::LevelController* level() { return game::LevelController::Instance.get(); }
    eng::Scene& scene() { return game->scene(); }
    svc::ScriptedAdNetwork& ads() { return game->ads(); }
    bool Open(const char* screen) {
        eng::GameObject* o = ui().FindScreen(screen);
        return o && o->activeSelf();
    }
    template <class T>
    T* Widget(const char* screen, const std::string& name) {
        eng::GameObject* o = ui().FindScreen(screen);
        return o ? eng::FindWidget<T>(*o, name) : nullptr;
    }
    bool Shown(const char* screen, const std::string& name) {
        eng::GameObject* o = ui().FindScreen(screen);
        eng::GameObject* w = o ? o->FindChild(name) : nullptr;
        return w && w->activeInHierarchy();
    }
    template <class C>
    C& Controller(const char* screen) { return *ui().FindScreen(screen)->GetComponent<C>(); }

    // A finger's tap on the visible widget; false when it is not there to be tapped.
    bool Tap(const char* screen, const std::string& name) {
        if (!Shown(screen, name)) return false;
        auto* e = Widget<eng::UIElement>(screen, name);
        std::string over;
        if (!app::TakesTap(scene(), *e, &over)) {
            ADD_FAILURE() << name << " is under " << over;
            return false;
        }
        return TapAt(e->ScreenCenter());
    }
    // The same on a widget under one object (a list's item).
    bool TapIn(eng::GameObject& parent, const std::string& name) {
        eng::GameObject* w = parent.FindChild(name);
        auto* e = w ? w->GetComponent<eng::UIElement>() : nullptr;
        if (!e || !w->activeInHierarchy()) return false;
        std::string over;
        if (!app::TakesTap(scene(), *e, &over)) {
            ADD_FAILURE() << name << " is under " << over;
            return false;
        }
        return TapAt(e->ScreenCenter());
    }
    bool TapAt(eng::Vec2 at) {
        scene().input().InjectPointerDown(at);
        game->Step();
        scene().input().InjectPointerUp(at);
        game->Step();
        return true;
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) game->Step();
        return done();
    }
    // Wins the level up with this many stars and waits until the win popup offers NEXT.
    bool WinAndWait(int stars) {
        level()->score = stars;
        level()->WinLV();
        return StepUntil([&] { return Shown("PopupWin", "btnContinue"); }, 8.0);
    }
};

}  // namespace testing_popups
