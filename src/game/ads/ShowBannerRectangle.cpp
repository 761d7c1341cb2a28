#include "game/ads/ShowBannerRectangle.h"

#include "engine/scene/scene.h"
#include "game/ads/AppBannerRectangleAdManager.h"
#include "game/manager/UIManager.h"

namespace game {

void ShowBannerRectangle::OnEnable() {
    if (auto* m = AppBannerRectangleAdManager::Instance()) m->ShowBannerRectangle();
}

void ShowBannerRectangle::OnDisable() {
    // The level-complete popup keeps the rectangle while popups above it come and go.
    UIManager* ui = UIManager::Instance.get();
    if (!ui || ui->CompletePopupActive()) return;
    if (auto* m = AppBannerRectangleAdManager::Instance()) m->HideBannerRectangle();
}

}  // namespace game
