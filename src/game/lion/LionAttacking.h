#pragma once
#include "engine/scene/object.h"

namespace game {

class LionController;

// The lion's jaws: a solid shape and a trigger area on a child of the lion. A dog touched dies;
// the line touched makes the lion bite at it.
class LionAttacking : public eng::Component {
public:
    void OnContact(const eng::Collision& c) override { React(c, false); }
    void OnTrigger(const eng::Collision& c) override { React(c, true); }

    bool CheckAnimAttack() const { return checkAnimAttack; }

private:
    void React(const eng::Collision& c, bool trigger);
    LionController* Lion() const;
    bool checkAnimAttack = true;  // the bite at the line is still to come
};

}  // namespace game
