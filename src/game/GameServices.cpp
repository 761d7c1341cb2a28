#include "game/GameServices.h"

#include "engine/scene/scene.h"

namespace game {

GameServices& Services() {
    // A scene without services (or none running) has none; writes to this one are thrown away.
    static GameServices none;
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) {
        none = {};
        return none;
    }
    return scene->Local<GameServices>();
}

}  // namespace game
