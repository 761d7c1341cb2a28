#include "game/screens/CoinCounter.h"

#include <string>

#include "engine/interface/ui.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

void CoinCounter::OnUpdate() {
    auto* pdm = PlayerDataManager::Instance.get();
    auto* text = gameObject().GetComponent<eng::UIText>();
    if (!pdm || !text) return;
    const int coins = pdm->_playerData.coinCounts;
    if (set_ && coins == shown_) return;
    text->text = std::to_string(coins);
    shown_ = coins;
    set_ = true;
}

}  // namespace game
