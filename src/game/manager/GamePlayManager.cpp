#include "game/manager/GamePlayManager.h"

namespace game {

void GamePlayManager::OnCreate() { Instance = ref<GamePlayManager>(); }

void GamePlayManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

}  // namespace game
