#pragma once
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/GameTypes.h"

namespace game {

// One skin of the catalogue.
struct SkinDB {
    int id = 0;
    ETypeSkin eTypeSkin = ETypeSkin::CHARACTER;
    EConditionUnlock conditionUnlock = EConditionUnlock::COIN;
    int conditionCounts = 0;
    std::string dataSpine;    // character skins: the template holding the model data
    std::string skinPrefabs;  // the template: a drawn line, or the character's model
};

// The skin catalogue; the entry at position i has id i + 1, and entry 1 is owned by every player.
class SkinDatabaseController : public eng::Component {
public:
    static inline eng::SceneInstance<SkinDatabaseController> Instance;
    std::vector<SkinDB> listSkin;
    std::vector<SkinDB> listSkinLine;

    SkinDatabaseController();
    void OnCreate() override;

    // The entry, or nullptr after logging "can't find skin".
    const SkinDB* GetSkinsByID(int id, ETypeSkin type) const;
    // A character skin.
    const SkinDB* GetSkinsByID(int id) const { return GetSkinsByID(id, ETypeSkin::CHARACTER); }
};

}  // namespace game
