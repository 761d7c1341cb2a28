#pragma once
#include "engine/scene/object.h"

namespace game {

// Marks the object that drawn pieces of the hook variant are gathered under; it does nothing itself.
class ParentDraw : public eng::Component {};

}  // namespace game
