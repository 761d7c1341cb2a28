#pragma once
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace game {

// One flying coin: it draws back, shoots into the target and pays its value there.
class CoinMove : public eng::Component {
public:
    static constexpr float kFlightSeconds = 1.0f;
    void CoinMoveToTarget(eng::Vec2 target, int value);
};

}  // namespace game
