#include "game/boot/GameScene.h"

#include <string>
#include <vector>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/sound/audio.h"
#include "game/boot/DataPath.h"
#include "game/online/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "game/level/GamePlayManager.h"
#include "game/screens/PopupBase.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/screens/SceneManagers.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {

// Bees from which on a swarm is a crowd; the shipped levels release at most about twenty.
constexpr int kCrowdedSwarm = 40;

void SetUpWorld(eng::Scene& scene) {
    eng::PhysicsLayers& layers = scene.physics().layers();
    for (const char* name : {"CantDrawOver", "Line", "Bee", "Dobbo", "UI", "Lion"}) layers.Add(name);
    // The lion's body and its jaws never push each other, whether or not they share one body.
    layers.SetCollision(layers.Index("Lion"), layers.Index("Lion"), false);
    // A swarm bigger than any level's is kept apart by the world's crowd grid, so it costs in proportion to
    // its size; a level's own few bees meet through contacts.
    layers.SetCrowd(layers.Index("Bee"), kCrowdedSwarm);
    scene.physics().SetGravity({0.0f, -9.81f});
    eng::Camera& cam = scene.camera();
    // The whole map's width shows on any portrait screen; a taller one shows more sky above it.
    cam.center = {0.0f, 0.0f};
    cam.halfHeight = TiledLevelLoader::kMapHeight / 2.0f;
    cam.minHalfWidth = TiledLevelLoader::kMapWidth / 2.0f;
}

// Both catalogues are read before the scene file's record, which sizes itself by them.
LevelDatabaseController* CreateCatalogues(eng::Scene& scene, const std::string& dataDir) {
    std::vector<std::string>& problems = DataProblemsOf(scene).lines;
    auto* levels = scene.CreateObject("LevelDatabase")->AddComponent<LevelDatabaseController>();
    for (auto& p : levels->Load(dataDir + "/" + LevelDatabaseController::kFileName, dataDir)) problems.push_back(p);
    auto* skins = scene.CreateObject("SkinDatabase")->AddComponent<SkinDatabaseController>();
    for (auto& p : skins->Load(dataDir + "/" + SkinDatabaseController::kFileName, dataDir)) problems.push_back(p);
    return levels;
}

}  // namespace

DataFileProblems& DataProblemsOf(eng::Scene& scene) { return scene.Local<DataFileProblems>(); }

void CreateGameScene(eng::Scene& scene, const std::string& dataDir) {
    std::string data = dataDir.empty() ? FindDataPath().found : dataDir;
    SetUpWorld(scene);
    scene.templates().SetDirectory(data + "/templates");
    eng::SetImageFolder(data + "/images");
    LevelDatabaseController* levels = CreateCatalogues(scene, data);
    std::string file = data + "/scene.json";
    eng::GameObject* root = scene.Instantiate(eng::Template::FromJson(*eng::ReadJsonShared(file), file, &scene.templates()));
    // The screen table's screens, those the scene lacks made from their rows, before every layout is built.
    if (auto* ui = UIManager::Instance.get()) ui->ResolveScreens(*root, file);
    eng::BuildScreens(scene, data + "/ui");

    // The scene file names the sound slots and the wipe panel; here the names become the objects, and a name
    // the scene lacks stops the start with the file and the field.
    auto named = [&](const std::string& name, const std::string& field) {
        eng::GameObject* o = root->FindChild(name);
        if (!o) throw eng::DataError(file + ": " + field + " names '" + name + "', which the scene does not have");
        return o;
    };
    if (auto* audio = AudioManager::Instance.get()) {
        audio->listAudioSource.clear();
        for (const std::string& slot : audio->slotNames)
            audio->listAudioSource.push_back(named(slot, "AudioManager: listAudioSource")->GetComponent<eng::AudioSource>());
    }
    if (auto* gpm = GamePlayManager::Instance.get()) {
        gpm->levelDatabase = levels;
        if (!gpm->blackPanelName.empty()) gpm->blackPanel = named(gpm->blackPanelName, "GamePlayManager: blackPanel")->ref();
        gpm->characterPrefabUI = scene.templates().TryGet("DobboUI");
    }
    AdvertisementManager::Instance();
    FindSceneManagers(scene, file);
}

}  // namespace game
