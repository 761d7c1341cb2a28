#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/scene/instance.h"
#include "engine/scene/object.h"
#include "game/core/GameTypes.h"
#include "game/progress/PlayerData.h"

namespace eng {
class Clock;
class Settings;
}  // namespace eng

namespace game {

class LevelDatabaseController;
class SkinDatabaseController;

// Owns the one player record of the run: loads, repairs and reconciles it with the catalogues at creation, and
// keeps it as one JSON text under the settings key "PlayerData".
class PlayerDataManager : public eng::Component {
public:
    static constexpr const char* kSettingsKey = "PlayerData";

    static inline eng::SceneInstance<PlayerDataManager> Instance;
    // The record, to read. It changes only through the operations below (or Edit), each of which marks it
    // changed; the end of the frame stores a changed record once. Pause, resume, quit and the start store at once.
    const PlayerData& _playerData = record_;
    eng::Ref<LevelDatabaseController> _levelDatabaseController;
    eng::Ref<SkinDatabaseController> _skinDatabaseController;

    PlayerDataManager();
    ~PlayerDataManager() override;
    void OnCreate() override;
    void OnDestroy() override;           // the application quits: the record is written
    void OnPause(bool paused) override;  // paused or back: the record is written

    // Stores the record now. The operations leave that to the end of their frame.
    void SaveData();
    // The record to change as a whole, for set-ups that no operation covers (tests, tools): marked changed.
    PlayerData& Edit();
    void LoadData();
    void CheckNullData();
    void CheckDiffData();

    void ChangeCoinPlayer(int coin);
    void ChangeCurrentLv(int idLV);
    void ChangeCurrentLv(int idLV, ETypeLevel eTypeLevel);
    // The mode of the level in play; the normal mode again when a level is left for the menus.
    void ChangeTypeLevelCurrent(ETypeLevel mode);
    void ChangeCurrentSkin(int idSkin, ETypeSkin eTypeSkin);
    void ChangeSound();
    void ChangeMusic();
    void ChangeDataLV(int idLV, int score);
    void ChangeDataLV(int idLV, int score, ETypeLevel eTypeLevel);
    void ChangeCompleteCount();
    void ChangeNoAdsPartTime();
    void ChangeTimeToOffNoAds(int seccons);
    void ChangeDataLogginReward(int day, int state);
    void ChangeDayLoggin();
    void ChangeDataSkin(int idSkins, int progress, ETypeSkin eTypeSkin);
    void UnlockSkin(int idSkins, ETypeSkin eTypeSkin);
    void ChangeCompleteAllLV(bool state);
    void ChangeDataTrySkin(bool active, ETypeSkin eTypeSkin, int idSkin);
    void ChangeDataNextSkin(bool active, ETypeSkin eTypeSkin, int idSkin);
    void ChangeUnlockModeLion(bool unlock);
    // Completed levels left until the next invitation to another mode (coutdownShowSelectLVNM).
    void ChangeInvitationCountdown(int levels);
    // The mode-unlock popup's turn between its two offer forms (coutdownUnlockLvNmByAds).
    void ChangeUnlockOfferTurn(int turn);
    void ChangeRated(bool rated);
    void ChangeAcceptPrivacyPolicy(bool accepted);

    int GetLevelCompleteCounts() const;
    int GetIndexLVNMMax() const;
    // The stored value of a level: -1 locked, 0 open, 1..3 stars; -1 with a log line for a level the map lacks.
    int GetScoreLevel(int id, ETypeLevel typeLevel) const;
    bool IsCompeleteAllLevel() const;
    // Whether the player has opened that level: its mode is open to them (the wins the nightmare and bee-queen
    // modes ask for, the lion bought) and its map entry is open or won.
    bool IsLevelOpen(int id, ETypeLevel mode) const;
    // Whether a mode is open to the player: the normal levels won that it asks for, or its flag (the lion bought).
    bool IsModeOpen(ETypeLevel mode) const;
    const DataSkin* GetDataSkinByID(int ID) const;
    const DataSkin* GetDataSkinByID(int ID, ETypeSkin eTypeSkin) const;

    // Where the record is kept: the scene's settings, or the manager's own in-memory ones when the scene has none.
    eng::Settings& settings();
    // The local clock of the run.
    const eng::Clock& clock() const;

private:
    void MarkChanged() { changed_ = true; }
    PlayerData record_;
    bool changed_ = false;  // since the record was last stored
    int LevelCount(ETypeLevel type) const;
    int SkinCount(ETypeSkin type) const;
    void FillNewPlayer();
    void KeepUnreadableText(const std::string& text, const std::string& why);
    // Only the last few kept-aside texts and file copies stay: a record mended at every start would
    // otherwise fill the disk.
    void DropOldKeptAside();
    bool holdSaves_ = false;  // while the start fits a copy of the record to the catalogues
    // The current levels and skins in use against the catalogues, once the maps and lists fit them: a
    // current level the catalogue lacks or the player has not opened, a skin in use the player does not own, a
    // lent or promised skin the catalogue lacks. What was mended, one line each.
    std::vector<std::string> MendAgainstCatalogues();
    void UnlockAndSelect(DataSkin& skin, ETypeSkin type);

    std::unique_ptr<eng::Settings> ownSettings_;
    // The record as last saved, its text as stored then and the settings' write count then: a save of an
    // unchanged record into untouched settings (every frame of the ad-free countdown) builds nothing, and a
    // changed one into untouched settings need not read the stored text back to compare.
    std::optional<PlayerData> saved_;
    std::string savedText_;
    std::pair<std::size_t, std::size_t> savedLists_;  // where the maps and lists lie in savedText_
    std::string textScratch_;  // where the next text is written, its room kept
    std::uint64_t savedAtWrite_ = 0;
};

// A short stable name of a record text (a 64-bit hash in 16 hex digits), logged with each save that reached the disk.
std::string RecordFingerprint(const std::string& text);

// The running game's record, or nothing before the manager is made.
inline const PlayerData* CurrentRecord() {
    auto* pdm = PlayerDataManager::Instance.get();
    return pdm ? &pdm->_playerData : nullptr;
}

}  // namespace game
