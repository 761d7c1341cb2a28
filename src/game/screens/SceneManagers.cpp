#include "game/screens/SceneManagers.h"

#include <cstdlib>
#include <optional>

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/ads/AdvertisementManager.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/TimeManager.h"
#include "game/screens/UIManager.h"
#include "game/sound/AudioManager.h"

namespace game {

namespace {

using Held = std::optional<SceneManagers>;

template <class T>
T& Present(T* manager, const std::string& sceneFile, const char* name) {
    if (!manager) throw eng::DataError(sceneFile + ": the scene has no " + name + ", which every game scene needs");
    return *manager;
}

}  // namespace

void FindSceneManagers(eng::Scene& scene, const std::string& sceneFile) {
    scene.Local<Held>().emplace(SceneManagers{
        Present(PlayerDataManager::Instance.get(), sceneFile, "PlayerDataManager"),
        Present(UIManager::Instance.get(), sceneFile, "UIManager"),
        Present(AudioManager::Instance.get(), sceneFile, "AudioManager"),
        Present(GamePlayManager::Instance.get(), sceneFile, "GamePlayManager"),
        Present(TimeManager::Instance.get(), sceneFile, "TimeManager"),
        Present(LevelDatabaseController::Instance.get(), sceneFile, "LevelDatabaseController"),
        Present(SkinDatabaseController::Instance.get(), sceneFile, "SkinDatabaseController"),
        Present(AdvertisementManager::Instance(), sceneFile, "AdvertisementManager"),
    });
}

const SceneManagers& Managers(const eng::Component& c) {
    const Held& held = c.scene().Local<Held>();
    if (!held) {
        // Only a scene that was not built as the game's reaches here: a fault of the program, not of its data.
        eng::log::Error("a screen asked for the game's managers in a scene that has none");
        std::abort();
    }
    return *held;
}

}  // namespace game
