#pragma once
#include <string>

namespace eng {
class Component;
class Scene;
}  // namespace eng

namespace game {

class AdvertisementManager;
class AudioManager;
class GamePlayManager;
class LevelDatabaseController;
class PlayerDataManager;
class SkinDatabaseController;
class TimeManager;
class UIManager;

// The managers every game scene has: the scene file's record, registry, sound, level spawner and clock, the
// two catalogues and the ad manager. They are found once when the scene is built (a scene file without one of them is refused
// there) and live as long as the scene, so while it runs the screens reach them through Managers(), never
// null. Teardown and optional services keep their own lookups, which may read empty.
struct SceneManagers {
    PlayerDataManager& record;
    UIManager& ui;
    AudioManager& audio;
    GamePlayManager& play;
    TimeManager& time;
    LevelDatabaseController& levels;
    SkinDatabaseController& skins;
    AdvertisementManager& ads;
};

// Finds the managers in a scene just built from sceneFile; throws eng::DataError naming the file and the
// first one missing.
void FindSceneManagers(eng::Scene& scene, const std::string& sceneFile);

// The managers of the component's scene.
const SceneManagers& Managers(const eng::Component& c);

}  // namespace game
