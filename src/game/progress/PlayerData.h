#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/GameTypes.h"
#include "game/progress/DateTimeHelper.h"

namespace eng {
class Clock;
}

namespace game {

// The days of the login calendar (dataLoginReward holds one entry per day).
constexpr int kLoginDays = 7;
// How long the ad-free period that three watched videos start lasts, in seconds.
constexpr int kNoAdsSeconds = 1800;

// Level id (or login day) to value, in insertion order, which is also the order of the stored text.
class IdMap {
public:
    using Entry = std::pair<int, int>;

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Contains(int key) const { return Find(key) != nullptr; }
    // The value of a key, or nothing.
    std::optional<int> Get(int key) const;
    // Changes a key's value, or adds the key at the end.
    void Set(int key, int value);
    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const IdMap& other) const { return entries_ == other.entries_; }

private:
    const Entry* Find(int key) const;
    Entry* Find(int key) { return const_cast<Entry*>(static_cast<const IdMap*>(this)->Find(key)); }
    std::vector<Entry> entries_;
    // Key to position for the keys out of their place (key k at k - 1), so a map of any key order reads in linear time.
    std::unordered_map<int, std::size_t> index_;
};

// One skin's ownership and unlock progress.
struct DataSkin {
    int id = 0;
    bool isUnlock = false;
    int currentProgress = 0;

    DataSkin() = default;
    DataSkin(int id, bool isUnlock, int currentProgress) : id(id), isUnlock(isUnlock), currentProgress(currentProgress) {}
    bool operator==(const DataSkin&) const = default;
};

// A skin reference with a flag: the skin on trial for one level, or the one the reward bar leads to.
struct TryNewSkin {
    bool isActive = false;
    ETypeSkin typeSkin = ETypeSkin::CHARACTER;
    int idSkin = 2;

    TryNewSkin() = default;
    TryNewSkin(bool isActive, ETypeSkin typeSkin, int idSkin) : isActive(isActive), typeSkin(typeSkin), idSkin(idSkin) {}
    bool operator==(const TryNewSkin&) const = default;
};

// The ad-free period bought with rewarded ads.
struct NoAdsPartTime {
    bool isActive = false;
    int watchCounts = 0;
    DateTime timeStart;
    DateTime timeEnd;
    int timeRemain = 0;

    NoAdsPartTime() = default;
    NoAdsPartTime(bool isActive, int watchCounts, DateTime timeStart, DateTime timeEnd, int timeRemain)
        : isActive(isActive), watchCounts(watchCounts), timeStart(timeStart), timeEnd(timeEnd), timeRemain(timeRemain) {}
    bool operator==(const NoAdsPartTime&) const = default;
};

// The player record. Members are in the order of the stored text; maps and lists may be missing until the
// manager has built them.
struct PlayerData {
    int coinCounts = 0;
    int currentSkin = 0;
    int currentSkinLine = 0;
    ETypeLevel typeLevelCurrent = ETypeLevel::NORMAL;
    int currentLV = 0;
    int currentLVNM = 1;
    int currentLVQueen = 1;
    int currentLVLion = 1;
    int coutdownUnlockLvNmByAds = 0;
    int coutdownShowSelectLVNM = 0;
    bool rated = false;
    bool soundOn = false;
    bool musicOn = false;
    bool unlockModeBeeQueen = false;
    bool unlockModeLion = false;
    bool firstTimeLoggin = false;
    int lvCompleteCounts = 0;
    int indexRewardToday = 0;
    std::optional<IdMap> dataLVs;
    std::optional<IdMap> dataLVNightmare;
    std::optional<IdMap> dataLVQueen;
    std::optional<IdMap> dataLVLion;
    std::optional<std::vector<DataSkin>> dataSkins;
    std::optional<std::vector<DataSkin>> dataSkinLine;
    int dayLoggin = 0;
    int sessionCount = 0;
    std::optional<IdMap> dataLoginReward;
    NoAdsPartTime noAdsPartTime;
    DateTime lastTimeLogin;
    bool acceptPrivacyPolicy = false;
    bool completeAllLV = false;
    TryNewSkin tryNewSkin;
    TryNewSkin nextSkinReward;

    // The level map of a mode; BONUS has none.
    std::optional<IdMap>* MapOf(ETypeLevel type);
    const std::optional<IdMap>* MapOf(ETypeLevel type) const;
    // The level a mode's PLAY starts; BONUS has none.
    int* CurrentLevelOf(ETypeLevel type);
    const int* CurrentLevelOf(ETypeLevel type) const;
    // The current level of the mode in play, or 1 when that mode keeps none.
    int CurrentLevel() const {
        const int* n = CurrentLevelOf(typeLevelCurrent);
        return n ? *n : 1;
    }

    bool operator==(const PlayerData&) const = default;

    // The stored form: one JSON object, no whitespace, members in the order above.
    std::string ToJson() const;
    // The same text, written over `out` (whose room is reused).
    void WriteJson(std::string& out) const;
    // A text written before: its record and where its level maps and skin lists lie in it (they lie together
    // and are most of the text).
    struct WrittenText {
        const PlayerData* record = nullptr;
        const std::string* text = nullptr;
        std::size_t listsBegin = 0, listsEnd = 0;
    };
    // The same text again, its maps and lists copied from `before` when they are equal to its record's; says
    // where they lie in `out`, for the next one.
    WrittenText WriteJson(std::string& out, const WrittenText& before) const;

    // Missing members keep the defaults above and unknown ones are ignored; a date-time with an offset becomes
    // the same instant in the zone's local time. Linear in the length of the text.
    static struct PlayerDataRead FromJson(const std::string& text, const eng::Clock& zone);

    // Brings every value outside its field's meaning to the nearest sound one (negative coins, a counter at its
    // limit, stars beyond 3, an ad-free end far from now); returns what was changed, one text per field.
    // A clock set back before the record's own dates (a period started "later" than now) is not damage: the
    // period is laid from now with the seconds it had left, told in clockMoved instead.
    std::vector<std::string> Mend(const DateTime& now, std::vector<std::string>* clockMoved = nullptr);

    // Counters stop here rather than wrap: far more days or starts than a player ever makes.
    static constexpr int kMaxCounter = 1000000000;
};

// A skin's entry in the record by its catalogue id, or nothing.
const DataSkin* FindSkin(const PlayerData& d, int id, ETypeSkin kind);
// Every level of every mode won with at least one star.
bool AllLevelsWon(const PlayerData& d);

// What reading a stored text gave.
struct PlayerDataRead {
    std::optional<PlayerData> record;   // nothing when the text is no record at all
    std::vector<std::string> problems;  // what could not be read; those members keep their defaults
};

}  // namespace game
