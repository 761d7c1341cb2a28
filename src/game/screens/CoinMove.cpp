#include "game/screens/CoinMove.h"

#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

void CoinMove::CoinMoveToTarget(eng::Vec2 target, int value) {
    eng::GameObject& coin = gameObject();
    // The tween dies with the coin, so a coin destroyed on the way pays nothing.
    scene().tweens().Move(coin, target, kFlightSeconds)->SetEase(eng::EaseType::InBack).OnComplete([&coin, value] {
        if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(value);
        if (auto* audio = AudioManager::Instance.get()) audio->PlayCoinSound();
        coin.Destroy();
    });
}

}  // namespace game
