/*
 * Fills the play area's bounds, one whole number and the stage scores from a template's fields,
 * with the values already held as the fallbacks.
 */
#include "game/level/CGameManager.h"

#include "engine/scene/template.h"

namespace game {

void CGameManager::Load(const eng::FieldReader& f) {
    maxX = f.Float("maxX", maxX);
    minX = f.Float("minX", minX);
    maxY = f.Float("maxY", maxY);
    minY = f.Float("minY", minY);
    typeLuoiCau = f.Int("typeLuoiCau", typeLuoiCau);
    if (!f.Has("scoreLevels")) return;
    const auto& v = f.raw()["scoreLevels"];
    if (!v.is_array()) f.Fail("scoreLevels", "expected a list of whole numbers");
    // A list that is present replaces the old one whole, even when it is empty.
    scoreLevels.clear();
    for (const auto& n : v) {
        if (!n.is_number_integer()) f.Fail("scoreLevels", "expected a list of whole numbers");
        scoreLevels.push_back(n.get<int>());
    }
}

}  // namespace game
