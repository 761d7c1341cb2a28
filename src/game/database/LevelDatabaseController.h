#pragma once
#include <string>
#include <vector>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"

namespace game {

// One level of the catalogue: its id (list position + 1) and its map.
struct LevelDB {
    int id = 0;
    std::string map;
};

// The level catalogue, one list per mode. Until the catalogue file is read, the normal list names the
// shipped maps and the other modes have none.
class LevelDatabaseController : public eng::Component {
public:
    static inline eng::SceneInstance<LevelDatabaseController> Instance;
    std::vector<LevelDB> listLV, listLVNightmare, listLVBeeQueen, listLVLion;

    LevelDatabaseController();
    void OnCreate() override;
};

}  // namespace game
