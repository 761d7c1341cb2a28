#pragma once
#include <string>
#include <vector>

#include "engine/drawing/puppet.h"
#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

// One skin of the catalogue.
struct SkinDB {
    int id = 0;
    ETypeSkin eTypeSkin = ETypeSkin::CHARACTER;
    EConditionUnlock conditionUnlock = EConditionUnlock::COIN;
    int conditionCounts = 0;  // coins, ads or login rewards needed
    std::string dataSpine;    // character skins: the template holding the model data
    std::string skinPrefabs;  // the template: a drawn line, or the character's model
    std::string iconSkin;     // the picture shown for a line skin
    // Character skins: the coat recolours parts of the model by name, extras are parts drawn on top
    // (hats, glasses); on screens the model is scaled and moved by uiScale and uiOffset (pixels, y down).
    std::vector<std::pair<std::string, eng::Color>> coat;
    std::vector<eng::PuppetPart> extras;
    float uiScale = 1.0f;
    eng::Vec2 uiOffset;
};

// The skin catalogue, read from one file of the data folder ("skins.json") with the lists "character"
// and "line"; each entry: {"id", "conditionUnlock" ("COIN", "ADS", "LOGGINREWARD"), "conditionCounts",
// "dataSpine" (character skins), "skinPrefabs", "iconSkin", and for character skins the optional "coat"
// ({"part": [r, g, b]}), "extras" (model parts) "uiScale" and "uiOffset"}. Templates are named as in
// data/templates; icons are pictures under data/images.
// The entry at position i has id i + 1, and entry 1 is owned by every player.
class SkinDatabaseController : public eng::Component {
public:
    static inline eng::SceneInstance<SkinDatabaseController> Instance;
    static constexpr const char* kFileName = "skins.json";
    std::vector<SkinDB> listSkin;
    std::vector<SkinDB> listSkinLine;

    void OnCreate() override;

    using eng::Component::Load;  // the scene file's fields, beside the catalogue file below
    // Replaces both lists with what the file holds. Returns the problems found (also logged), each
    // naming the file and the entry; a list keeps every entry read before a refused one.
    std::vector<std::string> Load(const std::string& file, const std::string& dataDir);

    // The entry, or nullptr after logging "can't find skin". Read-only: the catalogue never changes in play.
    const SkinDB* GetSkinsByID(int id, ETypeSkin type) const;
    // A character skin.
    const SkinDB* GetSkinsByID(int id) const { return GetSkinsByID(id, ETypeSkin::CHARACTER); }
    // The ids of a kind, in list order (1..n).
    std::vector<int> SkinIds(ETypeSkin type) const;
};

}  // namespace game
