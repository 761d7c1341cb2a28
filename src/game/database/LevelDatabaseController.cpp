/*
 * Starts the normal list with eight numbered maps and registers the component when it is created.
 */
#include "game/database/LevelDatabaseController.h"

#include <cstdio>

namespace game {

LevelDatabaseController::LevelDatabaseController() {
    constexpr int kShippedNormalLevels = 8;
    for (int i = 1; i <= kShippedNormalLevels; ++i) {
        char name[32];
        // Two digits with a leading zero: i = 3 gives "levels/level03.tmj".
        std::snprintf(name, sizeof name, "levels/level%02d.tmj", i);
        listLV.push_back({i, name});
    }
}

void LevelDatabaseController::OnCreate() { Instance.Register(*this); }

}  // namespace game
