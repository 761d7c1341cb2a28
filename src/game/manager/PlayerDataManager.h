#pragma once
#include <map>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/GameTypes.h"

namespace game {

// A skin reference with a flag: the skin on trial for one level.
struct TryNewSkin {
    bool isActive = false;
    ETypeSkin typeSkin = ETypeSkin::CHARACTER;
    int idSkin = 2;
};

// The player record, as far as level play reads and writes it.
struct PlayerData {
    int coinCounts = 0;
    int currentSkin = 1;
    int currentSkinLine = 1;
    ETypeLevel typeLevelCurrent = ETypeLevel::NORMAL;
    int currentLV = 1;
    int currentLVNM = 1;
    int currentLVQueen = 1;
    int currentLVLion = 1;
    bool soundOn = true;
    bool musicOn = true;
    std::map<int, int> dataLVs, dataLVNightmare, dataLVQueen, dataLVLion;  // level id -> best stars
    TryNewSkin tryNewSkin;
};

// Owns the one player record of the run. For now the record lives in memory only.
class PlayerDataManager : public eng::Component {
public:
    static inline eng::SceneInstance<PlayerDataManager> Instance;
    PlayerData _playerData;

    void OnCreate() override;

    // Stars stored for a level; 0 when it was never won.
    int GetScoreLevel(int id, ETypeLevel type) const;
    // Keeps the better result.
    void ChangeDataLV(int idLV, int score, ETypeLevel type);
    // In memory; saved with the next save.
    void ChangeCoinPlayer(int value) { _playerData.coinCounts += value; }
};

}  // namespace game
