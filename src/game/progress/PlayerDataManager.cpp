/*
 * Keeps the player's record in memory, loads and mends it at creation, and writes it back to the
 * settings as one JSON text. Loading parses the stored text, mends its values, fits maps and skin
 * lists to the level and skin catalogues, and keeps the old text aside when something was wrong
 * with it. The small Change methods edit the record and mark it changed; a hook at the end of the
 * frame then calls SaveData, which compares record and text with the last save so that equal data
 * is not written again. The catalogues must be found before loading, because their counts size the
 * maps and lists.
 */
#include "game/progress/PlayerDataManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/Modes.h"

namespace game {

namespace {

// Copies the bytes instead of casting the pointer, so the text may start at any alignment. The
// word follows the machine's byte order, and so does the fingerprint.
std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// One step of a lane: an odd multiply and a shift, both invertible, so one changed word always changes the lane.
std::uint64_t Mix(std::uint64_t lane, std::uint64_t word) {
    // The product wraps modulo 2^64, which is well defined for unsigned types. A multiply carries
    // a change only towards higher bits, so the shift on the next line brings some of it back
    // down.
    lane = (lane ^ word) * 0x9e3779b97f4a7c15ull;
    return lane ^ (lane >> 29);
}

// Spreads every bit over the whole word.
std::uint64_t Finish(std::uint64_t h) {
    // Shifts fold the high half into the low one and the multiplies carry it up again. Zero stays
    // zero, so an empty text gets its value from the lanes alone.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

}  // namespace

// Gives 16 lowercase hex digits for the log line of a save; whether to write is decided by
// comparing the texts themselves, not by this value. A text of 45 bytes goes in as one block of 32
// over the four lanes, one word of 8 into lane 0, and the last 5 bytes, padded with zeros, into
// lane 3.
std::string RecordFingerprint(const std::string& text) {
    // Eight bytes a step in four independent lanes: a record is hashed at every save, so this stays a
    // sliver of the save instead of a multiply for every byte.
    std::uint64_t lanes[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull};
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 32; p += 32, n -= 32)
        for (int i = 0; i < 4; ++i) lanes[i] = Mix(lanes[i], Load8(p + 8 * i));
    // Fewer than 32 bytes are left here, so at most three whole words: i stays within 0 to 2 and
    // lane 3 is left for the tail.
    for (int i = 0; n >= 8; p += 8, n -= 8, ++i) lanes[i] = Mix(lanes[i], Load8(p));
    char tail[8] = {};
    // n is now 0 to 7, so the copy fits and the rest of the tail stays zero. With no bytes left
    // the zero word is still mixed in.
    std::memcpy(tail, p, n);
    lanes[3] = Mix(lanes[3], Load8(tail));
    // Starting from the length tells apart texts that the zero padding makes alike, such as one
    // that ends in a zero byte and the same one without it.
    std::uint64_t h = Finish(text.size());
    // Each lane goes through the result of the lanes before it, so swapping the contents of two
    // lanes gives another hash, which a plain xor of the lanes would not.
    for (std::uint64_t lane : lanes) h = Finish(h ^ lane);
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

namespace {

constexpr int kAdsForNoAdsPeriod = 3;

// Keys 1..count: the first open (0), the rest locked (-1).
IdMap FirstOpen(int count) {
    IdMap m;
    // A count of 3 gives {1: 0, 2: -1, 3: -1}; a count of 0 gives an empty map, which still counts
    // as present.
    for (int i = 0; i < count; ++i) m.Set(i + 1, i == 0 ? 0 : -1);
    return m;
}

// Ids run from 1 to count in list order, with no progress. firstOwned unlocks id 1 for a new
// player; ResizedSkins passes false, so that ownership comes only from the old list.
std::vector<DataSkin> NewSkinList(int count, bool firstOwned) {
    std::vector<DataSkin> list;
    for (int i = 0; i < count; ++i) list.emplace_back(i + 1, firstOwned && i == 0, 0);
    return list;
}

// Counts won levels: 0 is open but not won and -1 is locked, so neither adds to the sum. A missing
// map counts as none won.
int CountAbove0(const std::optional<IdMap>& map) {
    int n = 0;
    if (map)
        for (const auto& e : map->entries()) n += e.second > 0;
    return n;
}

// A map rebuilt for a catalogue of `count` levels, keeping the old values of keys `from`..old count.
IdMap Resized(const IdMap& old, int count, int from) {
    // All catalogue keys start locked and the old values are laid over them, so levels added to
    // the catalogue stay at -1: {1: 3, 2: 0} resized to 4 from key 1 becomes {1: 3, 2: 0, 3: -1,
    // 4: -1}. A key missing from the old map also stays locked.
    IdMap m;
    for (int k = 1; k <= count; ++k) m.Set(k, -1);
    for (int k = from; k <= old.Count(); ++k)
        if (auto v = old.Get(k)) m.Set(k, *v);
    return m;
}

// Matches entries by id, not by position. Skins new to the list start locked with no progress, and
// an old entry whose id is above count is dropped.
std::vector<DataSkin> ResizedSkins(const std::vector<DataSkin>& old, int count) {
    std::vector<DataSkin> list = NewSkinList(count, false);
    for (const auto& o : old)
        for (auto& n : list)
            if (n.id == o.id) {
                n.isUnlock = o.isUnlock;
                n.currentProgress = o.currentProgress;
                break;
            }
    return list;
}

const SkinDB* CatalogueEntry(const SkinDatabaseController* db, int id, ETypeSkin type) {
    return db ? db->GetSkinsByID(id, type) : nullptr;
}

}  // namespace

PlayerDataManager::PlayerDataManager() = default;
PlayerDataManager::~PlayerDataManager() = default;

// The order matters: both catalogues are looked up before LoadData, which takes the number of
// levels and skins from them.
void PlayerDataManager::OnCreate() {
    Instance.Register(*this);
    if (!_levelDatabaseController) _levelDatabaseController = LevelDatabaseController::Instance;
    if (!_skinDatabaseController) _skinDatabaseController = SkinDatabaseController::Instance;
    LoadData();
    // In memory only: the stored text keeps the mode played last until the next change is stored.
    record_.typeLevelCurrent = ETypeLevel::NORMAL;
    // Whatever a frame changed is stored once at its end, before it is drawn: nothing the player saw is lost
    // however the run ends, and a frame of many changes writes once.
    scene().AddFrameEndHook([self = ref<PlayerDataManager>()] {
        // The reference is resolved again at each run instead of capturing a raw pointer, and a
        // frame that changed nothing does not call SaveData at all.
        if (PlayerDataManager* pdm = self.get(); pdm && pdm->changed_) pdm->SaveData();
    });
}

// Saves without looking at changed_; SaveData itself returns early when neither the record nor the
// settings have moved since the last save.
void PlayerDataManager::OnDestroy() { SaveData(); }

// Saves for either value of the argument, so both when the pause starts and when it ends.
void PlayerDataManager::OnPause(bool) { SaveData(); }

// A scene without settings gets a store in memory, made once on first use and then kept, so later
// loads and saves of this manager meet the same data.
eng::Settings& PlayerDataManager::settings() {
    if (eng::Settings* s = scene().settings()) return *s;
    if (!ownSettings_) ownSettings_ = eng::Settings::InMemory();
    return *ownSettings_;
}

// The scene's clock comes first. The system clock is a function static because a reference is
// returned and must stay valid after the call.
const eng::Clock& PlayerDataManager::clock() const {
    static const eng::SystemClock machine;
    const eng::Clock* c = scene().clock();
    return c ? *c : machine;
}

// A missing catalogue reads as 0 levels, which MendAgainstCatalogues takes as nothing to check
// against.
int PlayerDataManager::LevelCount(ETypeLevel type) const {
    const LevelDatabaseController* db = _levelDatabaseController.get();
    return db ? db->LevelCount(type) : 0;
}

// Every type other than CHARACTER is counted as a line skin, so a caller with a type read from
// stored text must check it first, as MendAgainstCatalogues does.
int PlayerDataManager::SkinCount(ETypeSkin type) const {
    const SkinDatabaseController* db = _skinDatabaseController.get();
    if (!db) return 0;
    return static_cast<int>(type == ETypeSkin::CHARACTER ? db->listSkin.size() : db->listSkinLine.size());
}

// ---- storage

PlayerData& PlayerDataManager::Edit() {
    // Marked before the caller has written anything, which works because the frame's end stores
    // the record later. A reference kept beyond that frame would change the record without a mark.
    MarkChanged();
    return record_;
}

// Works in three stages: fill in members the record lacks, return if nothing moved, then build the
// text and write it if it differs. While holdSaves_ is set it returns at once and leaves changed_
// as it was.
void PlayerDataManager::SaveData() {
    if (holdSaves_) return;
    // Cleared before the work, so that the failure branch below can set it again for another try.
    changed_ = false;
    PlayerData& d = record_;
    eng::Settings& s = settings();
    // A save can come while the level map or the login calendar is still missing from the record.
    // They are taken from the stored text first, or writing would replace the player's progress
    // with nothing.
    if ((!d.dataLVs || !d.dataLoginReward) && s.HasKey(kSettingsKey)) {
        auto stored = PlayerData::FromJson(s.GetString(kSettingsKey), clock());
        if (stored.record && !d.dataLVs) d.dataLVs = stored.record->dataLVs;
        if (stored.record && !d.dataLoginReward) d.dataLoginReward = stored.record->dataLoginReward;
    }
    // Both tests are needed: the equal record shows that memory has not changed, the equal write
    // count that the settings have not. This way out also skips building the text.
    if (saved_ && savedAtWrite_ == s.writeCount() && *saved_ == d) return;
    try {
        // The ad-free countdown saves every frame but changes the text once a second: an equal text is not
        // written again. It is compared with what is stored: the text we wrote last while the settings have
        // had no write since, else the stored one read back, so a text changed behind our back is still replaced.
        std::string& text = textScratch_;
        // The level maps and skin lists, most of the text, are copied from the text written last when they
        // have not changed since.
        const PlayerData::WrittenText before{saved_ ? &*saved_ : nullptr, &savedText_, savedLists_.first, savedLists_.second};
        // Reads from savedText_ while writing into textScratch_. They must be two buffers, since
        // the lists are copied out of the old text while the new one is built.
        const PlayerData::WrittenText written = d.WriteJson(text, before);
        // Must be worked out before saved_ is assigned below; afterwards saved_ always holds a
        // value and a first save would be compared with an empty savedText_ instead of the stored
        // text.
        const bool untouched = saved_ && savedAtWrite_ == s.writeCount();
        // The copy of the record kept, and the line naming the save, are made before the commit, while the
        // record and its text are still in the processor's cache: after the commit's sync, on a busy machine,
        // they are not. A commit that fails drops the copy, so the next save compares with what is stored.
        saved_ = d;
        if (untouched ? savedText_ != text : s.GetString(kSettingsKey) != text) {
            std::string line = "player record saved (" + RecordFingerprint(text) + ")";
            s.SetString(kSettingsKey, text);
            // A line for each save that reached the disk, so a crash can be held against what was saved before it.
            s.WhenDurable([line = std::move(line)] { eng::log::Info(line); });
        }
        std::swap(savedText_, text);  // the text kept; the one before gives its room to the next save
        savedLists_ = {written.listsBegin, written.listsEnd};
        // Read after SetString, so this save's own write is not taken for a foreign one next time.
        savedAtWrite_ = s.writeCount();
    } catch (const eng::SettingsError& e) {
        // Without saved_ the next save hands WriteJson a null record and so copies nothing from
        // savedText_, and it compares its text with the stored one.
        saved_.reset();
        // The game goes on; the record stays in memory and the next frame's end tries again.
        changed_ = true;
        eng::log::Error(std::string("the player record was not saved: ") + e.what());
    }
}

namespace {

// Applied separately to the settings keys and to the file copies, so up to five of each remain.
constexpr std::size_t kKeptAside = 5;

// How old a kept-aside name is: its time stamp, then its count ("1780308000-3"), the first without one.
std::pair<long long, long long> AgeOf(const std::string& suffix) {
    // "1780308000" gives {1780308000, 1} and "1780308000-3" gives {1780308000, 3}.
    // KeepUnreadableText numbers repeats from 2, so a bare stamp sorts just before its "-2". A
    // suffix without leading digits gives stamp 0 and counts as the oldest.
    long long stamp = 0, n = 1;
    std::size_t at = 0;
    while (at < suffix.size() && std::isdigit(static_cast<unsigned char>(suffix[at]))) stamp = stamp * 10 + (suffix[at++] - '0');
    if (at < suffix.size() && suffix[at] == '-') {
        n = 0;
        for (++at; at < suffix.size() && std::isdigit(static_cast<unsigned char>(suffix[at])); ++at) n = n * 10 + (suffix[at] - '0');
    }
    return {stamp, n};
}

// The names past the newest `keep`, by age.
std::vector<std::string> OldestBeyond(std::vector<std::string> names, std::size_t prefix, std::size_t keep) {
    // Newest first. The ages are compared as numbers, because as text "-10" would come before
    // "-9". Each name must be at least prefix characters long, or substr throws; both callers
    // select names by that prefix.
    std::sort(names.begin(), names.end(), [prefix](const std::string& a, const std::string& b) {
        return AgeOf(a.substr(prefix)) > AgeOf(b.substr(prefix));
    });
    // Needed before the iterator sum below, which would run past the end of a shorter list. Of 7
    // names with keep at 5, the 2 oldest are returned.
    if (names.size() <= keep) return {};
    return {names.begin() + static_cast<std::ptrdiff_t>(keep), names.end()};
}

}  // namespace

// Prunes the kept-aside keys first, then the file copies beside the settings file. A settings
// error in the first part is only logged, and the second part still runs.
void PlayerDataManager::DropOldKeptAside() {
    eng::Settings& s = settings();
    const std::string keyPrefix = std::string(kSettingsKey) + ".unreadable.";
    try {
        for (const std::string& key : OldestBeyond(s.KeysStartingWith(keyPrefix), keyPrefix.size(), kKeptAside)) {
            s.DeleteKey(key);
            eng::log::Info("an old kept-aside player record is dropped: " + key);
        }
    } catch (const eng::SettingsError& e) {
        eng::log::Warning(std::string("cannot drop old kept-aside player records: ") + e.what());
    }
    // A store in memory has no file, so there is no directory to search for copies.
    if (s.path().empty() || s.path() == ":memory:") return;
    namespace fs = std::filesystem;
    const fs::path file(s.path());
    const std::string filePrefix = file.filename().string() + ".unreadable-";
    // Names are gathered before any file is removed: the age order needs them all, and the
    // directory is not changed while it is being listed.
    std::vector<std::string> copies;
    std::error_code ec;
    // A bare file name has an empty parent path, so the current directory is listed instead. If
    // the directory cannot be opened, ec is set and the loop has nothing to visit.
    for (const auto& e : fs::directory_iterator(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec))
        if (e.path().filename().string().rfind(filePrefix, 0) == 0) copies.push_back(e.path().filename().string());
    for (const std::string& old : OldestBeyond(copies, filePrefix.size(), kKeptAside)) {
        fs::remove(file.parent_path() / old, ec);
        eng::log::Info("an old copy of the settings file is dropped: " + old);
    }
}

// Finds a free name, copies the settings file, stores the text under its own key, logs the reason
// and then prunes. A settings error is logged and not passed on, so loading continues.
void PlayerDataManager::KeepUnreadableText(const std::string& text, const std::string& why) {
    eng::Settings& s = settings();
    const std::string stamp = std::to_string(clock().Now().unixSeconds);
    std::string keyStem = kSettingsKey;  // appended in place: GCC 12 warns falsely on the chain of +
    keyStem += ".unreadable.";
    keyStem += stamp;
    std::string key = keyStem;
    // Two texts kept within the same second must not overwrite each other: if the key ending in
    // 1780308000 exists, the next one ends in 1780308000-2. AgeOf reads this form back.
    for (int n = 2; s.HasKey(key); ++n) key = keyStem + "-" + std::to_string(n);
    std::string copy;
    try {
        if (!s.path().empty() && s.path() != ":memory:") {
            copy = s.path() + ".unreadable-" + stamp;
            for (int n = 2; std::filesystem::exists(copy); ++n) copy = s.path() + ".unreadable-" + stamp + "-" + std::to_string(n);
            // Copied before the new key is set, so the copy holds the file as it was found.
            s.CopyTo(copy);
        }
        s.SetString(key, text);
    } catch (const eng::SettingsError& e) {
        eng::log::Error(std::string("cannot keep the unreadable player record aside: ") + e.what());
    }
    eng::log::Error("the stored player record (settings key \"" + std::string(kSettingsKey) + "\") " + why +
                    "; its text is kept under the key \"" + key + "\"" +
                    (copy.empty() ? std::string() : " and the settings file is copied to " + copy));
    // Comes last, so that the key and copy just made count towards the limit.
    DropOldKeptAside();
}

// Expects a freshly reset record: members not set here keep their defaults, and the maps and skin
// lists stay missing until CheckNullData builds them.
void PlayerDataManager::FillNewPlayer() {
    PlayerData& d = record_;
    d.coutdownUnlockLvNmByAds = 0;
    d.coutdownShowSelectLVNM = 0;
    d.lvCompleteCounts = 0;
    d.currentLV = 1;
    d.currentLVNM = 1;
    d.soundOn = true;
    d.musicOn = true;
    d.dayLoggin = 1;
    d.coinCounts = 0;
    d.currentSkin = 1;
    d.currentSkinLine = 1;
    d.typeLevelCurrent = ETypeLevel::NORMAL;
    const DateTime now = DateTimeHelper::Now(clock());
    // Start and end are the same moment, an inactive period of no length.
    d.noAdsPartTime = NoAdsPartTime(false, 0, now, now, 0);
    d.rated = false;
    // Agrees with the calendar that FirstOpen builds, where day 1 is the only open one.
    d.indexRewardToday = 1;
    d.sessionCount = 1;
    d.firstTimeLoggin = true;
    d.acceptPrivacyPolicy = false;
}

// Goes from stored text to a record ready for play: parse, mend, fit to the catalogues, save. With
// no stored text, or one that gives no record, loaded stays false and a new player is filled in.
void PlayerDataManager::LoadData() {
    record_ = PlayerData();
    eng::Settings& s = settings();
    bool loaded = false;
    std::string keptText, why;  // the stored text, and what was wrong with it
    if (s.HasKey(kSettingsKey)) {
        const std::string text = s.GetString(kSettingsKey);
        PlayerDataRead read = PlayerData::FromJson(text, clock());
        std::string problems;
        for (const auto& p : read.problems) problems += (problems.empty() ? "" : "; ") + p;
        if (!read.record) {
            KeepUnreadableText(text, "cannot be read (" + problems + "); a new record is started");
        } else {
            std::string mended;
            std::vector<std::string> clockMoved;
            for (const auto& m : read.record->Mend(DateTimeHelper::Now(clock()), &clockMoved))
                mended += (mended.empty() ? "" : "; ") + m;
            // A clock set back before the record's dates is the clock moving, not damage.
            for (const auto& c : clockMoved) eng::log::Warning("the clock is earlier than the player record's dates: " + c);
            if (!read.problems.empty()) why = "has members that cannot be read, which keep their defaults (" + problems + ")";
            if (!mended.empty())
                why += (why.empty() ? "" : ", and ") + std::string("has values outside their meaning, mended (") + mended + ")";
            // Held back until the trial below, because a text that parses and mends without remark
            // can still disagree with the catalogues.
            keptText = text;
            record_ = std::move(*read.record);
            record_.firstTimeLoggin = false;
            int& sessions = record_.sessionCount;
            // Counts this start: 0 or less becomes 1, and 41 becomes 42. At kMaxCounter the sum
            // still fits an int and min brings it back to the limit.
            sessions = sessions <= 0 ? 1 : std::min(sessions + 1, PlayerData::kMaxCounter);
            loaded = true;
        }
    }
    if (!loaded) FillNewPlayer();
    // Put right here because MendAgainstCatalogues passes over a current level of 0 or less.
    if (record_.currentLVNM <= 0) record_.currentLVNM = 1;
    if (record_.coutdownUnlockLvNmByAds < 0) record_.coutdownUnlockLvNmByAds = 0;
    if (loaded) {
        // The record fitted to the catalogues on a trial, saving nothing, so the text as it was is kept aside
        // (and the file copied) before anything is written.
        const PlayerData asRead = record_;
        // CheckNullData ends in SaveData, which without this hold would replace the stored text
        // before it is kept aside.
        holdSaves_ = true;
        CheckNullData();
        CheckDiffData();
        std::string mended;
        for (const auto& m : MendAgainstCatalogues()) mended += (mended.empty() ? "" : "; ") + m;
        holdSaves_ = false;
        // Back to the record as read, so the real pass below makes the same repairs from the same
        // start, this time with saving allowed.
        record_ = asRead;
        if (!mended.empty())
            why += (why.empty() ? "" : ", and ") + std::string("names what the catalogues do not have or the player has not got, mended (") +
                   mended + ")";
        if (!why.empty()) KeepUnreadableText(keptText, why);
    }
    // Building comes before resizing, so a missing map is made at the right size at once, and the
    // mending comes last because it looks things up in the finished maps and lists.
    CheckNullData();
    CheckDiffData();
    // A new record needs no such check: it points at level 1 and skin 1, which the steps above
    // have just opened.
    if (loaded) MendAgainstCatalogues();
    // CheckNullData saved before the resizing and mending, so their results still have to be
    // stored.
    SaveData();
}

// Checks the current levels, the selected skins and the two skin references in turn, and returns
// one text per value it reports. It expects maps and lists already built and fitted, and it edits
// the record without marking or saving it; LoadData does the saving.
std::vector<std::string> PlayerDataManager::MendAgainstCatalogues() {
    std::vector<std::string> m;
    PlayerData& d = record_;
    for (const ModeRow& mode : Modes()) {
        const int n = LevelCount(mode.mode);
        int* current = &(d.*mode.current);
        const char* name = mode.currentField;
        std::optional<IdMap>* map = &(d.*mode.levels);
        if (n <= 0 || !*map) continue;  // no catalogue to hold it against
        if (*current <= 0) continue;  // the spawn's own repair makes it level 1
        // A missing key reads as -1 and so as locked. The range is tested as well, because Resized
        // copies values up to the old count and the map may hold keys past the catalogue.
        auto open = [&](int id) { return id >= 1 && id <= n && (*map)->Get(id).value_or(-1) >= 0; };
        if (open(*current)) continue;
        // The furthest level the player has opened; the first when the mode has none open yet.
        int to = n;
        while (to > 1 && !open(to)) --to;
        // Reached when level 1 is current but not open: the value stays, so there is nothing to
        // report.
        if (to == *current) continue;
        m.push_back(std::string(name) + " " + std::to_string(*current) + " is " +
                    (*current > n ? "past the catalogue's " + std::to_string(n) + " levels" : std::string("a level not opened")) +
                    " and became " + std::to_string(to));
        *current = to;
    }
    const std::pair<ETypeSkin, const char*> kinds[] = {{ETypeSkin::CHARACTER, "currentSkin"}, {ETypeSkin::LINE, "currentSkinLine"}};
    for (const auto& [kind, name] : kinds) {
        std::optional<std::vector<DataSkin>>& list = kind == ETypeSkin::CHARACTER ? d.dataSkins : d.dataSkinLine;
        int& current = kind == ETypeSkin::CHARACTER ? d.currentSkin : d.currentSkinLine;
        if (SkinCount(kind) <= 0 || !list || list->empty()) continue;
        auto owned = [&](int id) {
            return std::any_of(list->begin(), list->end(), [id](const DataSkin& s) { return s.id == id && s.isUnlock; });
        };
        if (owned(current)) continue;
        auto first = std::find_if(list->begin(), list->end(), [](const DataSkin& s) { return s.isUnlock; });
        // The list is not empty, as tested above, so begin() is a real entry. Selecting it alone
        // would leave the player with a skin not owned, hence the unlock.
        if (first == list->end()) {
            first = list->begin();  // the free first skin, owned again
            first->isUnlock = true;
        }
        // 0 is what a record without the member reads as: set, not mended.
        if (current > 0)
            m.push_back(std::string(name) + " " + std::to_string(current) + " is no skin the player owns and became " +
                        std::to_string(first->id));
        current = first->id;
    }
    const std::pair<TryNewSkin*, const char*> lent[] = {{&d.tryNewSkin, "tryNewSkin"}, {&d.nextSkinReward, "nextSkinReward"}};
    for (const auto& [skin, name] : lent) {
        if (!skin->isActive) continue;
        const SkinDatabaseController* db = _skinDatabaseController.get();
        // A type that is neither of the two gives an empty id list, so the reference is put out
        // below. Without a catalogue it is left alone instead.
        const bool kind = skin->typeSkin == ETypeSkin::CHARACTER || skin->typeSkin == ETypeSkin::LINE;
        if (!db || (kind && SkinCount(skin->typeSkin) <= 0)) continue;
        const std::vector<int> ids = kind ? db->SkinIds(skin->typeSkin) : std::vector<int>{};
        if (std::find(ids.begin(), ids.end(), skin->idSkin) != ids.end()) continue;
        // The message is built before the reset, which overwrites idSkin.
        m.push_back(std::string(name) + " names skin " + std::to_string(skin->idSkin) +
                    ", which the catalogue does not have, and is put out");
        *skin = TryNewSkin();
    }
    return m;
}

// Builds only what is missing; a map or list that is present but empty is left to CheckDiffData.
void PlayerDataManager::CheckNullData() {
    PlayerData& d = record_;
    for (const ModeRow& mode : Modes())
        if (std::optional<IdMap>& map = d.*mode.levels; !map) map = FirstOpen(LevelCount(mode.mode));
    if (!d.dataLoginReward) d.dataLoginReward = FirstOpen(kLoginDays);
    if (!d.dataSkins) d.dataSkins = NewSkinList(SkinCount(ETypeSkin::CHARACTER), true);
    if (!d.dataSkinLine) d.dataSkinLine = NewSkinList(SkinCount(ETypeSkin::LINE), true);
    SaveData();
}

// Compares only the number of entries, so a catalogue that changed without changing size leaves
// the record as it is. Nothing is saved here; the caller does that.
void PlayerDataManager::CheckDiffData() {
    PlayerData& d = record_;
    if (const int n = LevelCount(ETypeLevel::NORMAL); d.dataLVs && d.dataLVs->Count() != n) {
        // The flag spoke for the old set of levels, and added ones start out not won.
        d.completeAllLV = false;
        d.dataLVs = Resized(*d.dataLVs, n, 1);
    }
    for (const ModeRow& mode : Modes()) {
        if (mode.mode == ETypeLevel::NORMAL) continue;  // done above: its stars are all kept
        std::optional<IdMap>& map = d.*mode.levels;
        const int n = LevelCount(mode.mode);
        if (!map || map->Count() == n) continue;
        // The first level is always open again, with no stars carried over.
        IdMap resized = Resized(*map, n, 2);
        // Resized was told to start at key 2, so key 1 is still locked here. An old {1: 3, 2: 2}
        // grown to 3 levels ends as {1: 0, 2: 2, 3: -1}.
        if (map->Count() > 0) resized.Set(1, 0);
        map = std::move(resized);
    }
    if (const int n = SkinCount(ETypeSkin::CHARACTER); d.dataSkins && static_cast<int>(d.dataSkins->size()) != n)
        d.dataSkins = ResizedSkins(*d.dataSkins, n);
    if (const int n = SkinCount(ETypeSkin::LINE); d.dataSkinLine && static_cast<int>(d.dataSkinLine->size()) != n)
        d.dataSkinLine = ResizedSkins(*d.dataSkinLine, n);
}

// ---- simple changes

void PlayerDataManager::ChangeCoinPlayer(int coin) {
    // The amount is signed, so spending is a negative number. The balance is not limited here; a
    // caller that spends must compare it with the price first.
    record_.coinCounts += coin;
    MarkChanged();
}

// Also switches the mode in play to NORMAL, unlike ChangeTypeLevelCurrent, which leaves the level
// numbers alone.
void PlayerDataManager::ChangeCurrentLv(int idLV) {
    record_.typeLevelCurrent = ETypeLevel::NORMAL;
    record_.currentLV = idLV;
    MarkChanged();
}

void PlayerDataManager::ChangeCurrentLv(int idLV, ETypeLevel eTypeLevel) {
    PlayerData& d = record_;
    // A mode without a current level, such as BONUS, gives null, and then the mode in play stays
    // as it was too.
    if (int* current = d.CurrentLevelOf(eTypeLevel)) {
        *current = idLV;
        d.typeLevelCurrent = eTypeLevel;
    }
    MarkChanged();
}

void PlayerDataManager::ChangeTypeLevelCurrent(ETypeLevel mode) {
    record_.typeLevelCurrent = mode;
    MarkChanged();
}

// Only selects: ownership is neither checked nor given. UnlockAndSelect does both steps together.
void PlayerDataManager::ChangeCurrentSkin(int idSkin, ETypeSkin eTypeSkin) {
    (eTypeSkin == ETypeSkin::CHARACTER ? record_.currentSkin : record_.currentSkinLine) = idSkin;
    MarkChanged();
}

void PlayerDataManager::ChangeSound() {
    record_.soundOn = !record_.soundOn;
    MarkChanged();
}

void PlayerDataManager::ChangeMusic() {
    record_.musicOn = !record_.musicOn;
    MarkChanged();
}

void PlayerDataManager::ChangeCompleteAllLV(bool state) {
    record_.completeAllLV = state;
    MarkChanged();
}

void PlayerDataManager::ChangeDataTrySkin(bool active, ETypeSkin eTypeSkin, int idSkin) {
    record_.tryNewSkin = TryNewSkin(active, eTypeSkin, idSkin);
    MarkChanged();
}

void PlayerDataManager::ChangeDataNextSkin(bool active, ETypeSkin eTypeSkin, int idSkin) {
    record_.nextSkinReward = TryNewSkin(active, eTypeSkin, idSkin);
    MarkChanged();
}

void PlayerDataManager::ChangeUnlockModeLion(bool unlock) {
    record_.unlockModeLion = unlock;
    MarkChanged();
}

void PlayerDataManager::ChangeInvitationCountdown(int levels) {
    record_.coutdownShowSelectLVNM = levels;
    MarkChanged();
}

void PlayerDataManager::ChangeUnlockOfferTurn(int turn) {
    record_.coutdownUnlockLvNmByAds = turn;
    MarkChanged();
}

void PlayerDataManager::ChangeRated(bool rated) {
    record_.rated = rated;
    MarkChanged();
}

void PlayerDataManager::ChangeAcceptPrivacyPolicy(bool accepted) {
    record_.acceptPrivacyPolicy = accepted;
    MarkChanged();
}

// ---- levels

void PlayerDataManager::ChangeDataLV(int idLV, int score) {
    IdMap* map = record_.dataLVs ? &*record_.dataLVs : nullptr;
    const std::optional<int> stored = map ? map->Get(idLV) : std::nullopt;
    if (!stored) {
        eng::log::Error("can't find level");
        return;
    }
    // Only a better score is kept, so replaying a level with fewer or equal stars changes nothing.
    if (*stored >= score) return;
    map->Set(idLV, score);
    // Opens the next level only after a real win, within the catalogue and while it is still
    // locked, so its own score is never reset. From {1: 0, 2: -1}, winning level 1 with 2 stars
    // gives {1: 2, 2: 0}.
    if (auto next = map->Get(idLV + 1); score > 0 && LevelCount(ETypeLevel::NORMAL) >= idLV + 1 && next && *next < 0)
        map->Set(idLV + 1, 0);
    ChangeCompleteCount();
    MarkChanged();
}

// The same best-score rule for any mode, with NORMAL handed to the other overload. A mode without
// a map keeps no score, though the record is still marked and recounted.
void PlayerDataManager::ChangeDataLV(int idLV, int score, ETypeLevel eTypeLevel) {
    if (eTypeLevel == ETypeLevel::NORMAL) {
        ChangeDataLV(idLV, score);
    } else if (std::optional<IdMap>* slot = record_.MapOf(eTypeLevel); slot && *slot) {
        IdMap& map = **slot;
        const std::optional<int> stored = map.Get(idLV);
        if (!stored) eng::log::Error("can't find level");
        if (ModeOf(eTypeLevel)->opensOneByOne) {
            // Such levels are opened one by one from the mode's list, never by winning.
            if (stored && *stored < score && map.Count() >= idLV) map.Set(idLV, score);
        } else if (stored && *stored < score) {
            map.Set(idLV, score);
            if (auto next = map.Get(idLV + 1); score > 0 && LevelCount(eTypeLevel) >= idLV + 1 && next && *next < 0)
                map.Set(idLV + 1, 0);
        }
    }
    MarkChanged();
    ChangeCompleteCount();
}

// Recounted from all the maps instead of added to, so a level won again with more stars is not
// counted twice. It must run after the map has been changed.
void PlayerDataManager::ChangeCompleteCount() {
    int won = 0;
    for (const ModeRow& mode : Modes()) won += CountAbove0(record_.*mode.levels);
    record_.lvCompleteCounts = won;
    MarkChanged();
}

// Normal levels only, unlike lvCompleteCounts, which sums all the modes. IsModeOpen compares this
// number with a mode's threshold.
int PlayerDataManager::GetLevelCompleteCounts() const { return CountAbove0(record_.dataLVs); }

// Gives the lowest nightmare level that is open but not won: {1: 3, 2: 0, 3: 0} gives 2. Without
// one, or without a map, it gives 1.
int PlayerDataManager::GetIndexLVNMMax() const {
    if (const auto& map = record_.dataLVNightmare)
        for (int id = 1; id <= map->Count(); ++id)
            if (map->Get(id) == 0) return id;
    return 1;
}

// -1 is returned for a locked level and for an unknown one alike; only the unknown one is logged.
int PlayerDataManager::GetScoreLevel(int id, ETypeLevel typeLevel) const {
    const std::optional<IdMap>* slot = record_.MapOf(typeLevel);
    const std::optional<int> v = slot && *slot ? (*slot)->Get(id) : std::nullopt;
    if (!v) {
        eng::log::Error("can't find level");
        return -1;
    }
    return *v;
}

// Both must hold: the level's own value is 0 or more, and its mode is open. An opened level is
// therefore closed again to the caller while its mode is not available.
bool PlayerDataManager::IsLevelOpen(int id, ETypeLevel mode) const {
    const std::optional<IdMap>* slot = record_.MapOf(mode);
    const std::optional<int> v = slot && *slot ? (*slot)->Get(id) : std::nullopt;
    if (!v || *v < 0) return false;
    return IsModeOpen(mode);
}

bool PlayerDataManager::IsModeOpen(ETypeLevel mode) const {
    const ModeRow* row = ModeOf(mode);
    if (!row) return false;
    // A row without this function asks for no normal wins, and one without the unlocked member
    // below needs no flag. A mode with both must pass both.
    if (row->normalWinsToOpen && GetLevelCompleteCounts() < row->normalWinsToOpen()) return false;
    return !row->unlocked || record_.*row->unlocked;
}

bool PlayerDataManager::IsCompeleteAllLevel() const { return AllLevelsWon(record_); }

// ---- ad-free period and login calendar

void PlayerDataManager::ChangeNoAdsPartTime() {
    // Two videos only raise the count; the third sets it back to 0 and starts the period.
    // Completing another round during a period starts it afresh from now and does not add to the
    // time left.
    NoAdsPartTime& n = record_.noAdsPartTime;
    n.watchCounts += 1;
    if (n.watchCounts >= kAdsForNoAdsPeriod) {
        n.watchCounts = 0;
        n.isActive = true;
        n.timeRemain = kNoAdsSeconds;
        n.timeStart = DateTimeHelper::Now(clock());
        // The end is reckoned in Unix seconds and turned back into a date-time, so it lies 1800
        // elapsed seconds after the start.
        const std::int64_t start = DateTimeHelper::ToUnixTimestamp(n.timeStart, &clock());
        n.timeEnd = DateTimeHelper::UnixTimeStampToDateTime(static_cast<double>(start + kNoAdsSeconds), clock());
    }
    MarkChanged();
}

// Takes the seconds left, not the seconds passed. At 0 or below the period ends; the videos
// counted towards the next one are kept.
void PlayerDataManager::ChangeTimeToOffNoAds(int seccons) {
    NoAdsPartTime& n = record_.noAdsPartTime;
    n.timeRemain = seccons;
    if (seccons <= 0) {
        n.timeRemain = 0;
        n.isActive = false;
    }
    MarkChanged();
}

void PlayerDataManager::ChangeDataLogginReward(int day, int state) {
    if (!record_.dataLoginReward) return;
    IdMap& days = *record_.dataLoginReward;
    const std::optional<int> v = days.Get(day);
    // A day with a value above 0 has been collected and cannot be changed again, and lastTimeLogin
    // then stays as it was.
    if (!v || *v > 0) return;
    days.Set(day, state);
    record_.lastTimeLogin = DateTimeHelper::Now(clock());
    MarkChanged();
}

void PlayerDataManager::ChangeDayLoggin() {
    PlayerData& d = record_;
    // The limit is applied before adding, so a counter at kMaxCounter stays there.
    d.dayLoggin = std::min(d.dayLoggin, PlayerData::kMaxCounter - 1) + 1;
    if (d.dataLoginReward) {
        IdMap& days = *d.dataLoginReward;
        for (int i = 0; i < kLoginDays; ++i) {
            // Skips days beyond the login count and days already open or collected. A missing day
            // reads as 0 and is skipped too.
            if (i >= d.dayLoggin || days.Get(i + 1).value_or(0) >= 0) continue;
            // A day opens only after the one before it was collected. On login day 2 with {1: 1,
            // 2: -1}, day 2 opens and indexRewardToday becomes 2; with day 1 still at 0 nothing
            // opens. The break below limits it to one day per call.
            if (days.Get(i).value_or(0) <= 0) continue;
            days.Set(i + 1, 0);
            d.indexRewardToday = i + 1;
            break;
        }
    }
    MarkChanged();
}

// ---- skins

const DataSkin* PlayerDataManager::GetDataSkinByID(int ID) const { return FindSkin(record_, ID, ETypeSkin::CHARACTER); }

// A missing character skin returns null without a log line, any other kind is logged. Callers must
// test for null either way.
const DataSkin* PlayerDataManager::GetDataSkinByID(int ID, ETypeSkin eTypeSkin) const {
    const DataSkin* skin = FindSkin(record_, ID, eTypeSkin);
    if (!skin && eTypeSkin != ETypeSkin::CHARACTER) eng::log::Error("can't find data skin player");
    return skin;
}

// Expects an entry of the record's own list, since it writes through the reference. It does not
// mark the record changed; both callers do that at their end.
void PlayerDataManager::UnlockAndSelect(DataSkin& skin, ETypeSkin type) {
    skin.isUnlock = true;
    const std::string id = std::to_string(skin.id);
    if (type == ETypeSkin::CHARACTER) {
        record_.currentSkin = skin.id;
        // The selection is already stored when ChangeSkinDobbo runs. With no level controller the
        // skin is still unlocked and selected, but neither the change of look nor the tracking
        // happens.
        if (auto* level = LevelController::Instance.get()) {
            level->ChangeSkinDobbo();
            TrackingClass::ItemShopTracking("skin_snoof", "skin_" + id);
        }
    } else {
        record_.currentSkinLine = skin.id;
        TrackingClass::ItemShopTracking("skin_line", "line_" + id);
    }
}

// Adds progress to what is there and unlocks at the catalogue's threshold: with conditionCounts at
// 3 and progress at 2, adding 1 unlocks and selects the skin.
void PlayerDataManager::ChangeDataSkin(int idSkins, int progress, ETypeSkin eTypeSkin) {
    DataSkin* skin = nullptr;
    if (auto& list = eTypeSkin == ETypeSkin::CHARACTER ? record_.dataSkins : record_.dataSkinLine)
        for (auto& s : *list)
            if (s.id == idSkins) {
                skin = &s;
                break;
            }
    if (skin) {
        skin->currentProgress += progress;
        const SkinDB* entry = CatalogueEntry(_skinDatabaseController.get(), idSkins, eTypeSkin);
        // Without a catalogue entry there is no threshold to meet, so the progress is only stored.
        if (entry && skin->currentProgress >= entry->conditionCounts) UnlockAndSelect(*skin, eTypeSkin);
    }
    MarkChanged();
}

// Unlocks and selects whatever the progress is, and leaves currentProgress as it stands. An id not
// in the list changes no skin.
void PlayerDataManager::UnlockSkin(int idSkins, ETypeSkin eTypeSkin) {
    if (auto& list = eTypeSkin == ETypeSkin::CHARACTER ? record_.dataSkins : record_.dataSkinLine)
        for (auto& s : *list)
            if (s.id == idSkins) {
                UnlockAndSelect(s, eTypeSkin);
                break;
            }
    MarkChanged();
}

}  // namespace game
