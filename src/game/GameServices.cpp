#include "game/GameServices.h"

namespace game {

GameServices& Services() {
    static GameServices services;
    return services;
}

}  // namespace game
