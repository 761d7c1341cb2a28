#include "game/GameScene.h"

#include <string>

#include "engine/interface/layout.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/sound/audio.h"
#include "game/manager/AudioManager.h"
#include "game/manager/GamePlayManager.h"

namespace game {

namespace {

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

// The data folder is the one above the templates folder.
std::string DataFolder(eng::Scene& scene) {
    const std::string& templates = scene.templates().directory();
    auto slash = templates.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : templates.substr(0, slash);
}

}  // namespace

void CreateGameScene(eng::Scene& scene) {
    SetUpWorld(scene);
    std::string data = DataFolder(scene);
    eng::SetImageFolder(data + "/images");
    std::string file = data + "/scene.json";
    scene.Instantiate(eng::Template::FromJson(eng::ReadJsonFile(file), file, &scene.templates()));
    eng::BuildScreens(scene, data + "/ui");
    // References a data file cannot spell: the sound slots in order, the character's interface model.
    if (auto* audio = scene.FindObjectOfType<AudioManager>(true)) {
        audio->listAudioSource.clear();
        for (eng::GameObject* slot : audio->gameObject().children())
            audio->listAudioSource.push_back(slot->GetComponent<eng::AudioSource>());
    }
    if (auto* gpm = GamePlayManager::Instance.get()) gpm->characterPrefabUI = &scene.templates().Get("DobboUI");
}

}  // namespace game
