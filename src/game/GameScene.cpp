#include "game/GameScene.h"

#include <string>

#include "engine/sound/audio.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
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
    // A host that names no data folder plays the one shipped with the source.
    if (scene.templates().directory().empty())
        scene.templates().SetDirectory(std::string(BARKWELL_DATA_DIR) + "/templates");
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

}  // namespace

void CreateGameScene(eng::Scene& scene) {
    SetUpWorld(scene);
    // The record is reconciled with the catalogues when it loads, so they come first.
    scene.CreateObject("LevelDatabase")->AddComponent<LevelDatabaseController>();
    scene.CreateObject("SkinDatabase")->AddComponent<SkinDatabaseController>();
    scene.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
    scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
    scene.CreateObject("UIManager")->AddComponent<UIManager>();
    auto* gpm = scene.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    gpm->characterPrefabUI = &scene.templates().Get("DobboUI");
    // The cached remote values are in place before the ad manager's first frame reads them.
    scene.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    scene.CreateObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
    CreateAudio(scene);
    UIBattleController::Create(scene, "UIBattle");
    CreateDrawer(scene);
}

}  // namespace game
