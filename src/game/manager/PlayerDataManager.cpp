/*
 * Keeps the best stars of each level in the map that belongs to its mode. Looking a score up adds
 * nothing to the map, while storing one creates the entry when it is missing.
 */
#include "game/manager/PlayerDataManager.h"

namespace game {

void PlayerDataManager::OnCreate() { Instance.Register(*this); }

namespace {

// The level map of a mode; BONUS has none.
template <class Data>
auto* MapOf(Data& d, ETypeLevel type) {
    switch (type) {
        case ETypeLevel::NORMAL: return &d.dataLVs;
        case ETypeLevel::NIGHTMARE: return &d.dataLVNightmare;
        case ETypeLevel::BEEQUEEN: return &d.dataLVQueen;
        case ETypeLevel::LION: return &d.dataLVLion;
        case ETypeLevel::BONUS: break;
    }
    // Gives null the same pointer type as the cases, const or not, as the deduced return type
    // demands.
    return static_cast<decltype(&d.dataLVs)>(nullptr);
}

}  // namespace

int PlayerDataManager::GetScoreLevel(int id, ETypeLevel type) const {
    auto* map = MapOf(_playerData, type);
    if (!map) return 0;
    auto it = map->find(id);
    return it == map->end() ? 0 : it->second;
}

void PlayerDataManager::ChangeDataLV(int idLV, int score, ETypeLevel type) {
    auto* map = MapOf(_playerData, type);
    if (!map) return;
    // A new level starts at 0, so even a score of 0 leaves an entry; a 2 after a 3 keeps the 3.
    int& stored = (*map)[idLV];
    if (score > stored) stored = score;
}

}  // namespace game
