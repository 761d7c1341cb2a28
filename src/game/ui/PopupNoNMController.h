#pragma once
#include "engine/scene/object.h"
#include "game/GameTypes.h"

namespace game {

// The popup that offers a locked mode. Its content comes later; it only remembers what it was opened for.
class PopupNoNMController : public eng::Component {
public:
    ETypeLevel typeLevel = ETypeLevel::NIGHTMARE;
    bool fromLVNM = false;
    void Init(ETypeLevel type, bool fromNightmareLevel) {
        typeLevel = type;
        fromLVNM = fromNightmareLevel;
    }
    void ClosePopup() { gameObject().SetActive(false); }
};

}  // namespace game
