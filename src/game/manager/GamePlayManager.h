#pragma once
#include <string>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/GameTypes.h"

namespace eng {
class Template;
}

namespace game {

class LevelDatabaseController;
struct TiledLevel;

// Turns a (number, mode) pair into the one running level of the scene.
class GamePlayManager : public eng::Component {
public:
    static inline eng::SceneInstance<GamePlayManager> Instance;
    LevelDatabaseController* levelDatabase = nullptr;
    const eng::Template* characterPrefabUI = nullptr;

    void OnCreate() override;

    // Loads that level of the catalogue and makes its mode current.
    void SpawnLV(int idLV, ETypeLevel eTypeLevel);
    // Loads the current level of the current mode.
    void SpawnCurrentLV();
    // Loads a map file as a normal level numbered after the file; for designers trying a map.
    void SpawnLevelFile(const TiledLevel& level, int number);
    void DestroyLV();
    void CheckIDLv();
    bool IsNoConnect() const;

    eng::GameObject* loadedLevel() const { return level_.get(); }

private:
    void CreateLevel(int idLV, ETypeLevel mode);
    void Build(const TiledLevel& level);
    eng::Ref<eng::GameObject> level_;
};

}  // namespace game
