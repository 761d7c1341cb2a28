#pragma once
#include "engine/scene/object.h"

namespace eng {
class UIText;
}  // namespace eng

namespace game {

// The "coins" text of a layout: it shows the record's coins and follows them by itself, on whatever
// screen it stands.
class CoinCounter : public eng::Component {
public:
    void OnUpdate() override;

private:
    int shown_ = -1;
    bool set_ = false;
};

}  // namespace game
