/*
 * Registers the component as the scene's GamePlayManager when it is created.
 */
#include "game/manager/GamePlayManager.h"

namespace game {

void GamePlayManager::OnCreate() { Instance.Register(*this); }

}  // namespace game
