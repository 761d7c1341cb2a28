#pragma once
#include "engine/scene/object.h"

namespace game {

// The no-connection popup, in its no-internet or no-ad form. Its content comes later; it only
// remembers the form it was opened in.
class PopupNoConnectControl : public eng::Component {
public:
    bool isNullAds = false;
    void Init(bool nullAds) { isNullAds = nullAds; }
    void ClosePopup() { gameObject().SetActive(false); }
};

}  // namespace game
