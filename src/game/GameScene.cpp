#include "game/GameScene.h"

#include <string>
#include <vector>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/sound/audio.h"
#include "game/DataPath.h"
#include "game/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "game/database/LevelDatabaseController.h"
#include "game/database/SkinDatabaseController.h"
#include "game/manager/AudioManager.h"
#include "game/manager/GamePlayManager.h"
#include "game/manager/PopupBase.h"
#include "game/ui/PopupLoadingAdsControl.h"
#include "game/database/TiledLevelLoader.h"
#include "game/manager/UIManager.h"

namespace game {

namespace {

void SetUpWorld(eng::Scene& scene) {
    eng::PhysicsLayers& layers = scene.physics().layers();
    for (const char* name : {"CantDrawOver", "Line", "Bee", "Dobbo", "UI", "Lion"}) layers.Add(name);
    // The lion's body and its jaws never push each other, whether or not they share one body.
    layers.SetCollision(layers.Index("Lion"), layers.Index("Lion"), false);
    scene.physics().SetGravity({0.0f, -9.81f});
    eng::Camera& cam = scene.camera();
    // The whole map's width shows on any portrait screen; a taller one shows more sky above it.
    cam.center = {0.0f, 0.0f};
    cam.halfHeight = TiledLevelLoader::kMapHeight / 2.0f;
    cam.minHalfWidth = TiledLevelLoader::kMapWidth / 2.0f;
}

// Both catalogues are read before the scene file's record, which sizes itself by them.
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
    eng::SetImageFolder(data + "/images");
    LevelDatabaseController* levels = CreateCatalogues(scene, data);
    std::string file = data + "/scene.json";
    eng::GameObject* root = scene.Instantiate(eng::Template::FromJson(eng::ReadJsonFile(file), file, &scene.templates()));
    eng::BuildScreens(scene, data + "/ui");

    // What a data file cannot spell: the registry's screens in file order (the level-complete one third),
    // the sound slots in order, the catalogue, the wipe panel and the character's interface model.
    std::vector<eng::Ref<eng::GameObject>> screens;
    for (eng::GameObject* o : root->children())
        if (o->GetComponent<PopupBase>() || o->GetComponent<PopupLoadingAdsControl>()) screens.push_back(o->ref());
    if (auto* ui = UIManager::Instance.get()) ui->SetScreens(std::move(screens));
    if (auto* audio = AudioManager::Instance.get()) {
        audio->listAudioSource.clear();
        for (eng::GameObject* slot : audio->gameObject().children())
            audio->listAudioSource.push_back(slot->GetComponent<eng::AudioSource>());
    }
    if (auto* gpm = GamePlayManager::Instance.get()) {
        gpm->levelDatabase = levels;
        if (eng::GameObject* wipe = root->FindChild("BlackPanel")) gpm->blackPanel = wipe->ref();
        gpm->characterPrefabUI = scene.templates().TryGet("DobboUI");
    }
    AdvertisementManager::Instance();
}

}  // namespace game
