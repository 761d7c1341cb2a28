#pragma once
#include "engine/scene/instance.h"
#include "engine/scene/object.h"

namespace eng {
class Template;
}

namespace game {

// Loads levels (later work); for now it holds the interface model of the character.
class GamePlayManager : public eng::Component {
public:
    static inline eng::SceneInstance<GamePlayManager> Instance;
    const eng::Template* characterPrefabUI = nullptr;

    void OnCreate() override;
};

}  // namespace game
