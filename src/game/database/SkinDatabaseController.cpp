/*
 * Starts with a small built-in set of character and line skins and finds them by kind and id.
 */
#include "game/database/SkinDatabaseController.h"

#include "engine/platform/log.h"

namespace game {

SkinDatabaseController::SkinDatabaseController() {
    listSkin = {
        {1, ETypeSkin::CHARACTER, EConditionUnlock::COIN, 0, "DobboSkin1", "DobboSkin1"},
        {2, ETypeSkin::CHARACTER, EConditionUnlock::ADS, 3, "DobboSkin2", "DobboSkin2"},
    };
    // Ids start at 1 again here, so id 2 is either a character skin or the 300-coin line,
    // depending on the kind.
    listSkinLine = {
        {1, ETypeSkin::LINE, EConditionUnlock::COIN, 0, "", "Line"},
        {2, ETypeSkin::LINE, EConditionUnlock::COIN, 300, "", "LineBlue"},
    };
}

void SkinDatabaseController::OnCreate() { Instance.Register(*this); }

const SkinDB* SkinDatabaseController::GetSkinsByID(int id, ETypeSkin type) const {
    const auto& list = type == ETypeSkin::CHARACTER ? listSkin : listSkinLine;
    for (const auto& s : list)
        if (s.id == id) return &s;
    eng::log::Error("can't find skin");
    return nullptr;
}

}  // namespace game
