#include "game/GameScene.h"

#include <string>

#include "engine/sound/audio.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/DataPath.h"
#include "game/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "game/controller/DrawLine.h"
#include "game/database/LevelDatabaseController.h"
#include "game/database/SkinDatabaseController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/GamePlayManager.h"
#include "game/manager/PlayerDataManager.h"
#include "game/manager/TimeManager.h"
#include "game/manager/UIManager.h"
#include "game/ui/PopupLoseController.h"
#include "game/ui/PopupWinController.h"
#include "game/ui/UIBattleController.h"

namespace game {

namespace {

// Clip of each sound slot, in slot order.
const char* const kSlotClips[AudioManager::kSlotCount] = {
    "music_bg", "button", "win1", "win2", "lose", "bee_death", "glass_break", "coin",
    "lose2", "fire_death", "water_death", "lion_bite", "music_lion", "lion", "music_queen"};

void SetUpWorld(eng::Scene& scene) {
    eng::PhysicsLayers& layers = scene.physics().layers();
    for (const char* name : {"CantDrawOver", "Line", "Bee", "Dobbo", "UI"}) layers.Add(name);
    scene.physics().SetGravity({0.0f, -9.81f});
    eng::Camera& cam = scene.camera();
    cam.center = {0.0f, 0.0f};
    cam.halfHeight = 18.0f;
}

void CreateAudio(eng::Scene& scene) {
    eng::GameObject* o = scene.CreateObject("AudioManager");
    auto* audio = o->AddComponent<AudioManager>();
    for (int i = 0; i < AudioManager::kSlotCount; ++i) {
        auto* slot = scene.CreateObject("Slot" + std::to_string(i), o)->AddComponent<eng::AudioSource>();
        slot->clip = kSlotClips[i];
        audio->listAudioSource.push_back(slot);
    }
}

void CreateDrawer(eng::Scene& scene) {
    eng::GameObject* o = scene.CreateObject("DrawLine");
    auto* preview = o->AddComponent<eng::LineRenderer>();
    preview->useLocal = false;
    preview->startWidth = preview->endWidth = 0.12f;
    preview->startColor = preview->endColor = {1.0f, 1.0f, 1.0f, 0.55f};
    preview->sortingLayer = "Line";
    o->AddComponent<DrawLine>();
}

template <class Controller>
eng::Ref<eng::GameObject> CreateScreen(eng::Scene& scene, const char* name) {
    eng::GameObject* o = scene.CreateObject(name);
    int uiLayer = scene.physics().layers().Index("UI");
    o->layer = uiLayer >= 0 ? uiLayer : 0;
    o->AddComponent<Controller>();
    return o->ref();
}

// The registry's list; the level-complete screen must stay at index 2.
std::vector<eng::Ref<eng::GameObject>> CreateScreens(eng::Scene& scene) {
    // The nightmare HUD first, so the plain one is the HUD a level reaches until another is shown.
    eng::GameObject* nightmare = &UIBattleController::Create(scene, "UIBattleNightmare")->gameObject();
    eng::GameObject* battle = &UIBattleController::Create(scene, "UIBattle")->gameObject();
    return {battle->ref(), nightmare->ref(), CreateScreen<PopupWinController>(scene, "PopupWin"),
            CreateScreen<PopupLoseController>(scene, "PopupLose")};
}

// Above every screen, so the wipe covers all of them.
eng::Ref<eng::GameObject> CreateBlackPanel(eng::Scene& scene) {
    eng::GameObject* o = scene.CreateObject("BlackPanel");
    o->layer = scene.physics().layers().Index("UI");
    auto* image = o->AddComponent<eng::UIImage>();
    image->color = {0, 0, 0, 1};
    image->sortingOrder = 1000;
    o->SetActive(false);
    return o->ref();
}

// Both catalogues come before the record, which sizes itself by them.
LevelDatabaseController* CreateCatalogues(eng::Scene& scene, const std::string& dataDir) {
    auto* levels = scene.CreateObject("LevelDatabase")->AddComponent<LevelDatabaseController>();
    levels->Load(dataDir + "/" + LevelDatabaseController::kFileName, dataDir);
    auto* skins = scene.CreateObject("SkinDatabase")->AddComponent<SkinDatabaseController>();
    skins->Load(dataDir + "/" + SkinDatabaseController::kFileName, dataDir);
    return levels;
}

}  // namespace

void CreateGameScene(eng::Scene& scene, const std::string& dataDir) {
    std::string data = dataDir.empty() ? FindDataPath().found : dataDir;
    SetUpWorld(scene);
    scene.templates().SetDirectory(data + "/templates");
    LevelDatabaseController* levels = CreateCatalogues(scene, data);
    scene.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
    scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
    std::vector<eng::Ref<eng::GameObject>> screens = CreateScreens(scene);
    scene.CreateObject("UIManager")->AddComponent<UIManager>()->SetScreens(std::move(screens));
    auto* gpm = scene.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    gpm->levelDatabase = levels;
    gpm->blackPanel = CreateBlackPanel(scene);
    gpm->characterPrefabUI = scene.templates().TryGet("DobboUI");
    // The cached remote values are in place before the ad manager's first frame reads them.
    scene.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    AdvertisementManager::Instance();
    CreateAudio(scene);
    CreateDrawer(scene);
}

}  // namespace game
