/*
 * Polls the coin count on each update, but writes the text only when the number differs from the
 * last one written or nothing has been written yet.
 */
#include "game/screens/CoinCounter.h"

#include <string>

#include "engine/interface/ui.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/SceneManagers.h"

namespace game {

void CoinCounter::OnUpdate() {
    auto* text = gameObject().GetComponent<eng::UIText>();
    if (!text) return;
    const int coins = Managers(*this).record._playerData.coinCounts;
    if (set_ && coins == shown_) return;
    text->text = std::to_string(coins);
    shown_ = coins;
    set_ = true;
}

}  // namespace game
