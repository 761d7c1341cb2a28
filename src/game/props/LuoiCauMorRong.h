#pragma once
#include "engine/scene/instance.h"

namespace game {

// The hook's state in the hook-and-line level variant.
enum class State { None = 0, MoveDown = 1, MoveUp = 2, Finish = 3 };

// Holds the one hook state shared by the drawer, the drawn line and the hook scripts; each scene starts at None.
class LuoiCauMorRong {
public:
    static inline eng::SceneValue<State, LuoiCauMorRong> state;
};

}  // namespace game
