// The player record through the real manager on a real settings file: what a run stores, what the next run
// reads back, how the record follows the catalogues, and which operations write it.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/online/TrackingClass.h"
#include "game/level/LevelController.h"
#include "game/progress/record_fixture.h"

namespace {

using game::ETypeLevel;
using game::ETypeSkin;
using testing_record::Catalogue;
using testing_record::MapText;
using testing_record::RecordTest;
using testing_record::SkinsText;

using PlayerRecord = RecordTest;

// This text is a file format: later versions of the game read it back. Change it only on purpose.
constexpr const char* kFirstRunText =
    R"({"coinCounts":0,"currentSkin":1,"currentSkinLine":1,"typeLevelCurrent":0,"currentLV":1,"currentLVNM":1,)"
    R"("currentLVQueen":1,"currentLVLion":1,"coutdownUnlockLvNmByAds":0,"coutdownShowSelectLVNM":0,"rated":false,)"
    R"("soundOn":true,"musicOn":true,"unlockModeBeeQueen":false,"unlockModeLion":false,"firstTimeLoggin":true,)"
    R"("lvCompleteCounts":0,"indexRewardToday":1,"dataLVs":{"1":0,"2":-1,"3":-1},"dataLVNightmare":{"1":0,"2":-1},)"
    R"("dataLVQueen":{},"dataLVLion":{"1":0},"dataSkins":[{"id":1,"isUnlock":true,"currentProgress":0},)"
    R"({"id":2,"isUnlock":false,"currentProgress":0}],"dataSkinLine":[{"id":1,"isUnlock":true,"currentProgress":0}],)"
    R"("dayLoggin":1,"sessionCount":1,"dataLoginReward":{"1":0,"2":-1,"3":-1,"4":-1,"5":-1,"6":-1,"7":-1},)"
    R"("noAdsPartTime":{"isActive":false,"watchCounts":0,"timeStart":"2026-12-26T01:00:00+01:00",)"
    R"("timeEnd":"2026-12-26T01:00:00+01:00","timeRemain":0},"lastTimeLogin":"0001-01-01T00:00:00",)"
    R"("acceptPrivacyPolicy":false,"completeAllLV":false,"tryNewSkin":{"isActive":false,"typeSkin":0,"idSkin":2},)"
    R"("nextSkinReward":{"isActive":false,"typeSkin":0,"idSkin":2}})";

// Compares the text byte for byte, member order included. The fixture's default catalogue shows in
// it: three normal levels, two nightmare levels, no queen level and one lion level. The first
// level of a mode is open at 0 and the rest are locked at -1.
TEST_F(PlayerRecord, FirstRunStoresTheWholeRecordInItsFixedForm) {
    Start();
    EXPECT_EQ(Stored(), kFirstRunText);
    EXPECT_TRUE(record().firstTimeLoggin);
    // What the text says is what the next run reads.
    Stop();
    Start();
    // The second start clears the first-run flag and counts a second session. With those two put
    // back by hand, the whole record must give the first text again.
    record().firstTimeLoggin = true;
    record().sessionCount = 1;
    EXPECT_EQ(record().ToJson(), kFirstRunText);
}

TEST_F(PlayerRecord, LaterRunsAreNotTheFirstAndCountSessions) {
    Start();
    Stop();
    Start();
    EXPECT_FALSE(record().firstTimeLoggin);
    EXPECT_EQ(record().sessionCount, 2);
    // No frame has run since Start, so the start itself has already stored the new values.
    EXPECT_NE(Stored().find(R"("firstTimeLoggin":false)"), std::string::npos);

    // A stored 0 gives 0 + 1 = 1, but -4 must give 1 as well and not -3, so a negative count is
    // not carried on.
    for (int stored : {0, -4}) {
        Stop();
        // The text is edited while no manager runs, because a running one could store its own
        // record over it. The ordered JSON type keeps the members in their stored order.
        auto j = nlohmann::ordered_json::parse(Stored());
        j["sessionCount"] = stored;
        Store(j.dump());
        Start();
        EXPECT_EQ(record().sessionCount, 1) << "stored " << stored;
    }
}

TEST_F(PlayerRecord, TheModeIsNormalAtEveryStartButTheStoredTextKeepsItUntilTheNextSave) {
    Start();
    pdm().ChangeDataLV(2, 0, ETypeLevel::NIGHTMARE);  // opened, as for coins
    // Besides the level, this makes nightmare the current mode, which is what the stored 1 below
    // stands for.
    pdm().ChangeCurrentLv(2, ETypeLevel::NIGHTMARE);
    Stop();
    Start();
    EXPECT_EQ(record().typeLevelCurrent, ETypeLevel::NORMAL);
    EXPECT_EQ(record().currentLVNM, 2);
    // The start puts the mode back in memory only; the text still has the value from before.
    EXPECT_NE(Stored().find(R"("typeLevelCurrent":1)"), std::string::npos);
    // SaveData writes at once, so no frame is needed before the next check.
    pdm().SaveData();
    EXPECT_NE(Stored().find(R"("typeLevelCurrent":0)"), std::string::npos);
}

TEST_F(PlayerRecord, MissingMembersKeepTheirDefaultsAndUnknownOnesAreDropped) {
    // Mixes one good member, two numbers below their range, a map that is null and a member the
    // record does not know.
    Store(R"({"coinCounts":7,"currentLVNM":0,"coutdownUnlockLvNmByAds":-3,"dataLVs":null,"fromTheFuture":[1,{"a":2}]})");
    Start();
    const game::PlayerData& d = record();
    EXPECT_EQ(d.coinCounts, 7);
    EXPECT_EQ(d.currentLVNM, 1) << "repaired";
    EXPECT_EQ(d.coutdownUnlockLvNmByAds, 0) << "repaired";
    EXPECT_EQ(d.currentLVQueen, 1);
    EXPECT_EQ(d.currentLVLion, 1);
    // Absent members take the plain member defaults, not the values of a first run, which starts
    // with level 1 and with the sound on. Zero is left as it is here, whereas the stored zero of
    // currentLVNM was raised to 1.
    EXPECT_EQ(d.currentLV, 0);
    EXPECT_FALSE(d.soundOn);
    EXPECT_EQ(d.tryNewSkin, game::TryNewSkin(false, ETypeSkin::CHARACTER, 2));
    EXPECT_EQ(d.nextSkinReward, game::TryNewSkin(false, ETypeSkin::CHARACTER, 2));
    EXPECT_EQ(d.lastTimeLogin, game::DateTime::MinValue());
    // A null map counts as missing and is built anew from the catalogue.
    EXPECT_EQ(MapText(d.dataLVs), "1:0 2:-1 3:-1");
    EXPECT_EQ(MapText(d.dataLoginReward), "1:0 2:-1 3:-1 4:-1 5:-1 6:-1 7:-1");
    // SkinsText writes the id, then + for an unlocked skin or - for a locked one, then the
    // progress.
    EXPECT_EQ(SkinsText(d.dataSkins), "1+0 2-0");
    EXPECT_EQ(Stored().find("fromTheFuture"), std::string::npos);
    EXPECT_EQ(Stored().find("null"), std::string::npos);
}

// ---- reconciliation with the catalogues

struct Reconcile {
    const char* name;
    // One run starts with the first catalogue and lets play alter its record; the next run starts
    // with the second, and check looks at the outcome. A null play leaves the first run's record
    // as it was made.
    Catalogue before, after;
    std::function<void(game::PlayerData&)> play;
    std::function<void(const game::PlayerData&)> check;
};

Catalogue Sized(int normal, int nightmare, int queen, int lion, int characters = 2, int lines = 1) {
    Catalogue c;
    c.normal = normal, c.nightmare = nightmare, c.queen = queen, c.lion = lion;
    c.characterSkins = characters, c.lineSkins = lines;
    return c;
}

// Values go to keys 1, 2, 3 and so on; keys past the end of the list keep what they hold. The map
// must be present, since it is used without a check.
void SetAll(std::optional<game::IdMap>& map, std::initializer_list<int> values) {
    int k = 1;
    for (int v : values) map->Set(k++, v);
}

TEST_F(PlayerRecord, EveryReconciliationCase) {
    // The rules differ by map. The normal map only gains locked keys and, when it grows,
    // completeAllLV is cleared. The other modes' maps put key 1 back to 0 when the catalogue's
    // size changes, keep the higher keys, and add new ones as -1; a map that was empty gets all
    // its keys locked, key 1 included. Skin lists follow the catalogue exactly, with owned state
    // and progress carried over by id.
    const Reconcile cases[] = {
        {"normal grows after all were won", Sized(10, 0, 0, 0), Sized(15, 0, 0, 0),
         [](game::PlayerData& d) {
             SetAll(d.dataLVs, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
             d.completeAllLV = true;
         },
         [](const game::PlayerData& d) {
             // Level 11 stays locked although level 10 was won, as growing opens nothing.
             EXPECT_EQ(MapText(d.dataLVs), "1:3 2:3 3:3 4:3 5:3 6:3 7:3 8:3 9:3 10:3 11:-1 12:-1 13:-1 14:-1 15:-1");
             EXPECT_FALSE(d.completeAllLV);
         }},
        {"normal shrinks: the old keys stay", Sized(5, 0, 0, 0), Sized(3, 0, 0, 0),
         [](game::PlayerData& d) { SetAll(d.dataLVs, {3, 2, 1, 0, -1}); },
         [](const game::PlayerData& d) { EXPECT_EQ(MapText(d.dataLVs), "1:3 2:2 3:1 4:0 5:-1"); }},
        {"nightmare grows: key 1 is open again without its stars", Sized(3, 2, 0, 0), Sized(3, 4, 0, 0),
         [](game::PlayerData& d) {
             SetAll(d.dataLVNightmare, {3, 2});
             d.completeAllLV = true;
         },
         [](const game::PlayerData& d) {
             EXPECT_EQ(MapText(d.dataLVNightmare), "1:0 2:2 3:-1 4:-1");
             EXPECT_TRUE(d.completeAllLV) << "only the normal catalogue resets it";
         }},
        {"lion grows by the same rule", Sized(3, 0, 0, 1), Sized(3, 0, 0, 3),
         [](game::PlayerData& d) { SetAll(d.dataLVLion, {2}); },
         [](const game::PlayerData& d) { EXPECT_EQ(MapText(d.dataLVLion), "1:0 2:-1 3:-1"); }},
        {"bee queen shrinks: key 1 reset, higher keys kept", Sized(3, 0, 3, 0), Sized(3, 0, 2, 0),
         [](game::PlayerData& d) { SetAll(d.dataLVQueen, {3, 1, 2}); },
         [](const game::PlayerData& d) { EXPECT_EQ(MapText(d.dataLVQueen), "1:0 2:1 3:2"); }},
        {"a mode that had no levels gets them all locked", Sized(3, 0, 0, 0), Sized(3, 0, 2, 0), nullptr,
         [](const game::PlayerData& d) { EXPECT_EQ(MapText(d.dataLVQueen), "1:-1 2:-1"); }},
        {"a character skin is added: owned skins carried by id", Sized(3, 0, 0, 0, 2, 1), Sized(3, 0, 0, 0, 3, 1),
         [](game::PlayerData& d) { (*d.dataSkins)[1] = game::DataSkin(2, true, 3); },
         [](const game::PlayerData& d) { EXPECT_EQ(SkinsText(d.dataSkins), "1+0 2+3 3-0"); }},
        {"skins leave the catalogue: their entries are dropped", Sized(3, 0, 0, 0, 3, 3), Sized(3, 0, 0, 0, 2, 1),
         [](game::PlayerData& d) {
             (*d.dataSkins)[2] = game::DataSkin(3, true, 9);
             (*d.dataSkinLine)[0].currentProgress = 4;
         },
         [](const game::PlayerData& d) {
             // Skin 3 was unlocked with progress 9 and still goes, while line skin 1 keeps its
             // progress of 4.
             EXPECT_EQ(SkinsText(d.dataSkins), "1+0 2-0");
             EXPECT_EQ(SkinsText(d.dataSkinLine), "1+4");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old run has to end before the wipe, since quitting may store its record again, and
        // the case would then not begin with a first run.
        Stop();
        settings().DeleteAll();
        Start(c.before);
        // Calling an empty std::function throws, and one case has no play step.
        if (c.play) c.play(record());
        Stop();
        Start(c.after);
        c.check(record());
        // The reconciled record is what is stored, and the next start changes nothing more.
        const std::string stored = Stored();
        // Start alone has stored the reconciled record, without a frame or a save in between.
        EXPECT_EQ(record().ToJson(), stored);
        Stop();
        Start(c.after);
        // Another start with the same catalogue may add a session and nothing else, so taking it
        // off again must give the stored text byte for byte.
        record().sessionCount--;
        EXPECT_EQ(record().ToJson(), stored);
    }
}

// ---- when the record is written

// No operation writes the stored text itself: each marks the record changed, and the end of the frame stores
// it, once however many changes the frame made. Pause, resume and quit store at once.
TEST_F(PlayerRecord, EveryChangeIsStoredAtTheEndOfItsFrameAndPauseAndQuitStoreAtOnce) {
    struct Case {
        const char* name;
        std::function<void(game::PlayerDataManager&)> op;
        // True when the operation stores the text itself, false when the text has to wait for the
        // end of the frame.
        bool atOnce;
    };
    // Some operations here leave the record's values as they are, such as a result that is no
    // better or an id that no skin has. They must still mark the record changed, or the raised
    // sessionCount would not reach the text.
    const Case cases[] = {
        {"ChangeCoinPlayer", [](auto& p) { p.ChangeCoinPlayer(-50); }, false},
        {"ChangeSound", [](auto& p) { p.ChangeSound(); }, false},
        {"ChangeMusic", [](auto& p) { p.ChangeMusic(); }, false},
        {"ChangeCompleteAllLV", [](auto& p) { p.ChangeCompleteAllLV(true); }, false},
        {"ChangeCompleteCount", [](auto& p) { p.ChangeCompleteCount(); }, false},
        {"ChangeDataLV normal, no better", [](auto& p) { p.ChangeDataLV(1, 0); }, false},
        {"ChangeDataLV normal, better", [](auto& p) { p.ChangeDataLV(1, 1); }, false},
        {"ChangeDataLV with a mode", [](auto& p) { p.ChangeDataLV(1, 2, ETypeLevel::LION); }, false},
        {"ChangeDataLV BONUS", [](auto& p) { p.ChangeDataLV(1, 3, ETypeLevel::BONUS); }, false},
        {"ChangeCurrentLv", [](auto& p) { p.ChangeCurrentLv(2); }, false},
        {"ChangeCurrentLv BONUS", [](auto& p) { p.ChangeCurrentLv(2, ETypeLevel::BONUS); }, false},
        {"ChangeTypeLevelCurrent", [](auto& p) { p.ChangeTypeLevelCurrent(ETypeLevel::NORMAL); }, false},
        {"ChangeCurrentSkin", [](auto& p) { p.ChangeCurrentSkin(2, ETypeSkin::LINE); }, false},
        {"ChangeDataTrySkin", [](auto& p) { p.ChangeDataTrySkin(true, ETypeSkin::LINE, 1); }, false},
        {"ChangeDataNextSkin", [](auto& p) { p.ChangeDataNextSkin(true, ETypeSkin::CHARACTER, 2); }, false},
        {"ChangeUnlockModeLion", [](auto& p) { p.ChangeUnlockModeLion(true); }, false},
        {"ChangeInvitationCountdown", [](auto& p) { p.ChangeInvitationCountdown(3); }, false},
        {"ChangeUnlockOfferTurn", [](auto& p) { p.ChangeUnlockOfferTurn(2); }, false},
        {"ChangeRated", [](auto& p) { p.ChangeRated(true); }, false},
        {"ChangeAcceptPrivacyPolicy", [](auto& p) { p.ChangeAcceptPrivacyPolicy(true); }, false},
        {"ChangeDataSkin of no such skin", [](auto& p) { p.ChangeDataSkin(99, 1, ETypeSkin::CHARACTER); }, false},
        {"UnlockSkin of no such skin", [](auto& p) { p.UnlockSkin(99, ETypeSkin::LINE); }, false},
        {"ChangeNoAdsPartTime", [](auto& p) { p.ChangeNoAdsPartTime(); }, false},
        {"ChangeTimeToOffNoAds", [](auto& p) { p.ChangeTimeToOffNoAds(0); }, false},
        {"ChangeDayLoggin", [](auto& p) { p.ChangeDayLoggin(); }, false},
        {"ChangeDataLogginReward", [](auto& p) { p.ChangeDataLogginReward(1, 1); }, false},
        {"pause", [](auto& p) { p.scene().SetPaused(true); }, true},
        {"resume", [](auto& p) { p.scene().SetPaused(false); }, true},
    };
    Start();
    // Flushes whatever the start left unsaved, so that each case below counts only its own writes.
    scene().Frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised directly in the record, behind the manager's back, so the new number appears in
        // the text only if the record was stored after this point. The comma in the marker keeps 2
        // from matching 20.
        record().sessionCount += 1;  // no operation touches it
        const std::string marker = "\"sessionCount\":" + std::to_string(record().sessionCount) + ",";
        const auto writes = settings().writeCount();
        c.op(pdm());
        EXPECT_EQ(Stored().find(marker) != std::string::npos, c.atOnce);
        scene().Frame();
        EXPECT_NE(Stored().find(marker), std::string::npos) << "stored at the frame's end";
        // For pause and resume this one write has already happened, and the frame must not add a
        // second.
        EXPECT_EQ(settings().writeCount(), writes + 1) << "in one write";
        EXPECT_EQ(Stored(), record().ToJson());
    }
    // A frame that changes nothing writes nothing.
    const auto writes = settings().writeCount();
    scene().Frame();
    EXPECT_EQ(settings().writeCount(), writes);
    // Quitting writes what the frame had not stored yet.
    pdm().ChangeSound();
    // The flag has flipped in memory, and with no frame in between the text must still show the
    // old value until Stop.
    const std::string sound = "\"soundOn\":" + std::string(record().soundOn ? "true" : "false") + ",";
    EXPECT_EQ(Stored().find(sound), std::string::npos);
    Stop();
    EXPECT_NE(Stored().find(sound), std::string::npos);
}

// A save of an unchanged record writes nothing, but a text changed or wiped behind the manager's back
// through the same settings is written again on the next save, and any change to the record is saved.
TEST_F(PlayerRecord, AnUnchangedRecordIsNotWrittenAgainUnlessTheStoredTextWasTouched) {
    Start();
    pdm().SaveData();
    const std::string saved = Stored();
    // Counted after a first save, so the three that follow find the record and its text already in
    // step.
    const auto writes = settings().writeCount();
    for (int i = 0; i < 3; ++i) pdm().SaveData();
    EXPECT_EQ(settings().writeCount(), writes);

    struct Case {
        const char* name;
        std::function<void()> touch;
    };
    // The first three touches remove or replace the record's text, which the next save must notice
    // and mend. The last leaves it alone, and the text must simply still be there.
    const Case cases[] = {
        {"text replaced", [&] { Store("{}"); }},
        {"key deleted", [&] { settings().DeleteKey(game::PlayerDataManager::kSettingsKey); }},
        {"everything wiped", [&] { settings().DeleteAll(); }},
        {"an unrelated key written", [&] { settings().SetInt("other", 1); }},
    };
    for (const auto& c : cases) {
        c.touch();
        pdm().SaveData();
        EXPECT_EQ(Stored(), saved) << c.name;
    }
    // Changed without any operation that would mark the record, so SaveData has to find the
    // difference in the contents.
    record().noAdsPartTime.timeRemain += 1;
    pdm().SaveData();
    EXPECT_NE(Stored(), saved);
}

// A save copies the level maps and skin lists from the text it wrote last when they have not changed: after
// each change, in them or beside them, one after another, what is stored is the record written afresh.
TEST_F(PlayerRecord, EachSavedTextIsTheRecordWrittenAfreshWhateverChanged) {
    Start(Sized(6, 3, 2, 2, 3, 2));
    pdm().SaveData();
    // The changes pile up in this order, and each is saved before the next. They cover parts of
    // the text that change in place, vanish or change length: the lion's map goes and comes back
    // with 12 keys instead of 2, and the session count grows from one digit to six. A part copied
    // from a wrong position or from an outdated text would show in the comparison.
    const struct {
        const char* name;
        std::function<void(game::PlayerData&)> change;
    } changes[] = {
        {"coins", [](game::PlayerData& d) { d.coinCounts += 7; }},
        {"a level's stars", [](game::PlayerData& d) { d.dataLVs->Set(1, 3); }},
        {"the countdown", [](game::PlayerData& d) { d.noAdsPartTime.timeRemain += 1; }},
        {"a skin unlocked", [](game::PlayerData& d) { (*d.dataSkins)[1].isUnlock = true; }},
        {"a line skin's progress", [](game::PlayerData& d) { (*d.dataSkinLine)[0].currentProgress += 2; }},
        {"a mode's map gone", [](game::PlayerData& d) { d.dataLVLion.reset(); }},
        {"the lion's map back, longer", [](game::PlayerData& d) {
             d.dataLVLion = game::IdMap();
             for (int i = 1; i <= 12; ++i) d.dataLVLion->Set(i, i == 1 ? 0 : -1);
         }},
        {"the queen's last level opened", [](game::PlayerData& d) { d.dataLVQueen->Set(2, 1); }},
        {"nothing", [](game::PlayerData&) {}},
        {"the session count", [](game::PlayerData& d) { d.sessionCount += 100000; }},
    };
    for (const auto& c : changes) {
        c.change(record());
        pdm().SaveData();
        // ToJson gives the text of the whole record as it now stands, which serves as the measure
        // for the stored one.
        EXPECT_EQ(Stored(), record().ToJson()) << "after " << c.name;
    }
}

// The fingerprint logged with each save names its text: 16 hex digits, and texts that differ anywhere (a
// byte changed, a byte more, a trailing zero byte) get different ones.
TEST(RecordFingerprint, TextsThatDifferAnywhereGetDifferentOnes) {
    const std::string base = R"({"coinCounts":120,"dataLVs":{"1":3,"2":2,"3":-1,"4":0},"dataSkins":[{"id":1,"isUnlock":true}],"x":1})";
    // A set, so that a text built twice counts once and the sizes can be compared at the end.
    std::set<std::string> texts;
    // Each prefix yields itself, itself with a zero byte added, and two changed copies for each of
    // its bytes. A prefix of 3 bytes thus gives 1 + 1 + 3 x 2 = 8 texts. The run starts with
    // length 0 and includes the full base.
    for (std::size_t n = 0; n <= base.size(); ++n) {
        const std::string prefix = base.substr(0, n);
        texts.insert(prefix);
        texts.insert(prefix + '\0');
        for (std::size_t i = 0; i < n; ++i)
            for (char flip : {'\x01', '\x80'}) {
                std::string changed = prefix;
                // The two flips change the lowest and the highest bit of the byte. The cast is
                // needed because the exclusive or yields an int.
                changed[i] = static_cast<char>(changed[i] ^ flip);
                texts.insert(changed);
            }
    }
    std::set<std::string> prints;
    for (const std::string& t : texts) {
        const std::string print = game::RecordFingerprint(t);
        ASSERT_EQ(print.size(), 16u);
        ASSERT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos) << print;
        prints.insert(print);
    }
    // The sets are equally large only if no two different texts share a fingerprint.
    EXPECT_EQ(prints.size(), texts.size());
    // The copy lies in a different buffer, so the result must depend on the bytes alone.
    EXPECT_EQ(game::RecordFingerprint(base), game::RecordFingerprint(std::string(base))) << "the same text, the same name";
}

// A level map finds every key whatever order the keys came in, each in its own place (key k at k - 1) or
// not, and so does a copy of it; a key set again keeps its place.
TEST(LevelMap, EveryKeyIsFoundInWhateverOrderTheKeysCame) {
    // Covers keys in place, reversed and partly in place, a gap before 100, keys below 1, a single
    // key that is not 1, and no keys.
    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4}, {4, 3, 2, 1}, {2, 1, 3, 4}, {5, 2, 3, 1}, {1, 2, 100, 3, 4}, {-1, 0, 1, 2}, {3}, {},
    };
    for (const auto& keys : orders) {
        std::string name;
        for (int k : keys) name += std::to_string(k) + " ";
        SCOPED_TRACE(name);
        game::IdMap map;
        for (int k : keys) map.Set(k, 10 * k);
        // The second pass overwrites: key 3 goes from 30 to 31, while count and positions must
        // stay as the first pass left them.
        for (int k : keys) map.Set(k, 10 * k + 1);
        const game::IdMap copy = map;
        for (const game::IdMap* m : std::initializer_list<const game::IdMap*>{&map, &copy}) {
            ASSERT_EQ(m->Count(), static_cast<int>(keys.size()));
            for (std::size_t i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(m->entries()[i], (game::IdMap::Entry{keys[i], 10 * keys[i] + 1}));
                EXPECT_EQ(m->Get(keys[i]), 10 * keys[i] + 1);
            }
            // Candidates lie below, between and just beside the keys, such as 99 and 101 around
            // 100. One that belongs to the current order is passed over.
            for (int missing : {-2, 1, 4, 6, 99, 101})
                if (std::find(keys.begin(), keys.end(), missing) == keys.end()) {
                    EXPECT_FALSE(m->Get(missing)) << missing;
                }
        }
    }
}

// ---- level results

TEST_F(PlayerRecord, ChangeDataLVInEveryMode) {
    struct Case {
        const char* name;
        ETypeLevel mode;
        std::initializer_list<int> before;
        int id, score;
        const char* after;
        // Levels with at least one star after the call: 1:3 2:3 3:1 gives 3. Only the played
        // mode's map can contribute, because the other maps are those of a first run.
        int completeCount;
    };
    // A result replaces only a lower one. In the normal, queen and lion modes at least one star
    // also turns a locked next level from -1 to 0, but leaves one that is already open or won.
    // Nightmare levels do not open their successor. A score of 0 on a locked level still beats -1,
    // so that level becomes open and the one after it stays locked.
    const Case cases[] = {
        {"normal: no better result changes nothing", ETypeLevel::NORMAL, {3, 3, 3, 3, 3}, 5, 2, "1:3 2:3 3:3 4:3 5:3", 5},
        {"normal: better stars open the next level", ETypeLevel::NORMAL, {3, 2, -1, -1, -1}, 2, 3, "1:3 2:3 3:0 4:-1 5:-1", 2},
        {"normal: an open next level stays as it is", ETypeLevel::NORMAL, {3, 2, 1, -1, -1}, 2, 3, "1:3 2:3 3:1 4:-1 5:-1", 3},
        {"normal: the last level has no next", ETypeLevel::NORMAL, {3, 3, 3, 3, 0}, 5, 1, "1:3 2:3 3:3 4:3 5:1", 5},
        {"normal: no stars open nothing", ETypeLevel::NORMAL, {3, -1, -1, -1, -1}, 2, 0, "1:3 2:0 3:-1 4:-1 5:-1", 1},
        {"nightmare never opens the next", ETypeLevel::NIGHTMARE, {0, -1, -1}, 1, 2, "1:2 2:-1 3:-1", 1},
        {"nightmare keeps the better result", ETypeLevel::NIGHTMARE, {3, -1, -1}, 1, 1, "1:3 2:-1 3:-1", 1},
        {"bee queen opens the next", ETypeLevel::BEEQUEEN, {0, -1, -1}, 1, 2, "1:2 2:0 3:-1", 1},
        {"lion opens the next", ETypeLevel::LION, {2, -1, -1}, 1, 3, "1:3 2:0 3:-1", 1},
        {"lion: the last level has no next", ETypeLevel::LION, {2, 2, 0}, 3, 1, "1:2 2:2 3:1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        settings().DeleteAll();
        Start(Sized(5, 3, 3, 3));
        // A reference into the live record, so the checks below see what the manager changed.
        std::optional<game::IdMap>& map = *record().MapOf(c.mode);
        SetAll(map, c.before);
        // Normal levels go through the form without a mode, the others through the form that takes
        // one.
        if (c.mode == ETypeLevel::NORMAL) pdm().ChangeDataLV(c.id, c.score);
        else pdm().ChangeDataLV(c.id, c.score, c.mode);
        EXPECT_EQ(MapText(map), c.after);
        // Read before the explicit recount, to show that ChangeDataLV has already updated the
        // count. Only the first case is exempt: a normal result that is no better leaves the old
        // count, which is out of date because SetAll filled the map directly. The nightmare case
        // with no better result is recounted all the same.
        const int recounted = record().lvCompleteCounts;
        pdm().ChangeCompleteCount();
        if (std::string(c.name).find("changes nothing") == std::string::npos) {
            EXPECT_EQ(recounted, c.completeCount);
        }
        EXPECT_EQ(record().lvCompleteCounts, c.completeCount);
        EXPECT_EQ(pdm().GetScoreLevel(c.id, c.mode), map->Get(c.id).value());
    }
}

TEST_F(PlayerRecord, LevelQueries) {
    Start(Sized(3, 4, 1, 1));
    EXPECT_EQ(pdm().GetIndexLVNMMax(), 1);
    // Levels 3 and 4 are both open, and the lower one is expected.
    SetAll(record().dataLVNightmare, {2, -1, 0, 0});
    EXPECT_EQ(pdm().GetIndexLVNMMax(), 3);
    SetAll(record().dataLVNightmare, {2, -1, 1, 3});
    EXPECT_EQ(pdm().GetIndexLVNMMax(), 1) << "none open";
    SetAll(record().dataLVs, {3, 0, 1});
    // Levels 1 and 3 have stars, while level 2 is only open. The nightmare stars set above do not
    // count here.
    EXPECT_EQ(pdm().GetLevelCompleteCounts(), 2);
    EXPECT_FALSE(pdm().IsCompeleteAllLevel());
    // From here each mode is filled in turn, since the answer turns true only when every level of
    // all four maps has a star.
    SetAll(record().dataLVs, {3, 1, 1});
    SetAll(record().dataLVNightmare, {1, 1, 1, 1});
    SetAll(record().dataLVQueen, {2});
    EXPECT_FALSE(pdm().IsCompeleteAllLevel()) << "lion level 1 is only open";
    SetAll(record().dataLVLion, {3});
    EXPECT_TRUE(pdm().IsCompeleteAllLevel());
    EXPECT_EQ(pdm().GetScoreLevel(9, ETypeLevel::NORMAL), -1) << "a level the catalogue lacks reads as locked";
    // A result for an unknown level is ignored and must not add a key.
    pdm().ChangeDataLV(9, 3);
    EXPECT_FALSE(record().dataLVs->Contains(9));
}

// ---- ad-free period, login calendar, skins

TEST_F(PlayerRecord, ThreeRewardedAdsBuyAThirtyMinutePeriod) {
    Start();
    pdm().ChangeNoAdsPartTime();
    pdm().ChangeNoAdsPartTime();
    // Refers to the live record, so the later checks see each change.
    const game::NoAdsPartTime& n = record().noAdsPartTime;
    EXPECT_EQ(n.watchCounts, 2);
    EXPECT_FALSE(n.isActive);
    // Moves the clock from 01:00 to 02:00, so the period can be seen to start with the third ad
    // and not with the first.
    clock.Advance(3600);
    pdm().ChangeNoAdsPartTime();
    EXPECT_EQ(n.watchCounts, 0);
    EXPECT_TRUE(n.isActive);
    // Thirty minutes in seconds, matching the distance between timeStart and timeEnd.
    EXPECT_EQ(n.timeRemain, 1800);
    EXPECT_EQ(n.timeStart.ToString(), "2026-12-26T02:00:00+01:00");
    EXPECT_EQ(n.timeEnd.ToString(), "2026-12-26T02:30:00+01:00");
    scene().Frame();
    EXPECT_NE(Stored().find(R"("noAdsPartTime":{"isActive":true,"watchCounts":0,"timeStart":"2026-12-26T02:00:00+01:00","timeEnd":"2026-12-26T02:30:00+01:00","timeRemain":1800})"),
              std::string::npos);
    pdm().ChangeTimeToOffNoAds(12);
    EXPECT_TRUE(n.isActive);
    EXPECT_EQ(n.timeRemain, 12);
    // A remaining time below zero ends the period and is stored as 0, not as -7.
    pdm().ChangeTimeToOffNoAds(-7);
    EXPECT_FALSE(n.isActive);
    EXPECT_EQ(n.timeRemain, 0);
}

TEST_F(PlayerRecord, TheLoginCalendarOpensADayOnlyAfterAClaimedOne) {
    Start();
    game::PlayerData& d = record();
    // The day counter rises with each call, whether or not a calendar day opens: three calls take
    // it from 1 to 4.
    pdm().ChangeDayLoggin();
    EXPECT_EQ(d.dayLoggin, 2);
    EXPECT_EQ(MapText(d.dataLoginReward), "1:0 2:-1 3:-1 4:-1 5:-1 6:-1 7:-1") << "day 1 is open, not claimed";

    clock.Advance(90);
    // The claim also sets lastTimeLogin to the clock's time, 90 seconds after 01:00.
    pdm().ChangeDataLogginReward(1, 1);
    EXPECT_EQ(d.lastTimeLogin.ToString(), "2026-12-26T01:01:30+01:00");
    pdm().ChangeDayLoggin();
    EXPECT_EQ(MapText(d.dataLoginReward), "1:1 2:0 3:-1 4:-1 5:-1 6:-1 7:-1");
    EXPECT_EQ(d.indexRewardToday, 2);
    pdm().ChangeDayLoggin();
    EXPECT_EQ(d.dayLoggin, 4);
    EXPECT_EQ(MapText(d.dataLoginReward), "1:1 2:0 3:-1 4:-1 5:-1 6:-1 7:-1") << "day 2 not claimed yet";

    clock.Advance(60);
    pdm().ChangeDataLogginReward(1, 1);
    EXPECT_EQ(d.lastTimeLogin.ToString(), "2026-12-26T01:01:30+01:00") << "a claimed day is not claimed again";
    // Each round claims a day and logs in again, which opens the next one. After day 7 the index
    // stays at 7, hence the min.
    for (int day = 2; day <= 7; ++day) {
        pdm().ChangeDataLogginReward(day, 1);
        pdm().ChangeDayLoggin();
        EXPECT_EQ(d.indexRewardToday, std::min(day + 1, 7));
    }
    EXPECT_EQ(MapText(d.dataLoginReward), "1:1 2:1 3:1 4:1 5:1 6:1 7:1");
    // With all days claimed the calendar stays as it is and does not begin again.
    pdm().ChangeDayLoggin();
    EXPECT_EQ(MapText(d.dataLoginReward), "1:1 2:1 3:1 4:1 5:1 6:1 7:1");
}

TEST_F(PlayerRecord, SkinProgressUnlocksAtThePriceAndSelectsTheSkin) {
    Catalogue c;
    c.characterSkins = 3;
    c.lineSkins = 2;
    Start(c);
    pdm().ChangeDataSkin(2, 2, ETypeSkin::CHARACTER);
    EXPECT_EQ(SkinsText(record().dataSkins), "1+0 2-2 3-0");
    // Progress adds up, and 2 + 1 = 3 reaches the price: the skin unlocks and becomes the current
    // one.
    pdm().ChangeDataSkin(2, 1, ETypeSkin::CHARACTER);
    EXPECT_EQ(SkinsText(record().dataSkins), "1+0 2+3 3-0");
    EXPECT_EQ(record().currentSkin, 2);
    EXPECT_TRUE(game::TrackingClass::Events().empty()) << "no level: no shop event for a character skin";

    // Five goes past the price in one step, and the surplus stays in the stored progress. Unlike
    // the character skin, a line skin sends its shop event with no level in the scene.
    pdm().ChangeDataSkin(2, 5, ETypeSkin::LINE);
    EXPECT_EQ(SkinsText(record().dataSkinLine), "1+0 2+5");
    EXPECT_EQ(record().currentSkinLine, 2);
    ASSERT_EQ(game::TrackingClass::Events().size(), 1u);
    EXPECT_EQ(game::TrackingClass::Events()[0].name, "shop");
    EXPECT_EQ(game::TrackingClass::Events()[0].params[1].second, "line_2");

    // With a level controller in the scene, unlocking a character skin sends its event as well.
    scene().CreateObject("Level")->AddComponent<game::LevelController>();
    // Unlocks without any progress, which stays 0, and selects the skin as well.
    pdm().UnlockSkin(3, ETypeSkin::CHARACTER);
    EXPECT_EQ(SkinsText(record().dataSkins), "1+0 2+3 3+0");
    EXPECT_EQ(record().currentSkin, 3);
    ASSERT_EQ(game::TrackingClass::Events().size(), 2u);
    EXPECT_EQ(game::TrackingClass::Events()[1].params[0].second, "skin_snoof");
    EXPECT_EQ(game::TrackingClass::Events()[1].params[1].second, "skin_3");

    // The lookup returns a pointer to the entry in the record's own list, not to a copy. An id
    // that the chosen list lacks gives a null pointer.
    EXPECT_EQ(pdm().GetDataSkinByID(3), &(*record().dataSkins)[2]);
    EXPECT_EQ(pdm().GetDataSkinByID(2, ETypeSkin::LINE), &(*record().dataSkinLine)[1]);
    EXPECT_EQ(pdm().GetDataSkinByID(3, ETypeSkin::LINE), nullptr);
    EXPECT_EQ(pdm().GetDataSkinByID(9), nullptr);
}

// ---- damaged texts and date-times

TEST_F(PlayerRecord, AnUnreadableTextIsKeptAsideAndANewRecordStarts) {
    // The second text is valid JSON but not an object, and is refused like the ones that do not
    // parse.
    const std::string texts[] = {"{\"coinCounts\":12,", "[1,2,3]", "", "\x01\xff garbage"};
    for (const std::string& damaged : texts) {
        SCOPED_TRACE(damaged);
        Stop();
        settings().DeleteAll();
        // The clock stands still between passes, so a copy left from the last one would occupy the
        // name that the next is expected to get.
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) std::filesystem::remove(e.path());
        Store(damaged);
        Start();
        EXPECT_TRUE(record().firstTimeLoggin) << "a new record";
        EXPECT_EQ(record().sessionCount, 1);
        const std::string aside = std::string("PlayerData.unreadable.") + std::to_string(testing_record::k26Dec2026);
        EXPECT_EQ(settings().GetString(aside, "<none>"), damaged);
        // The settings file as it was is copied beside the original.
        const std::string copy = SettingsPath() + ".unreadable-" + std::to_string(testing_record::k26Dec2026);
        ASSERT_TRUE(std::filesystem::exists(copy));
        // Opening the copy as a settings file shows that it is a complete one and not just the
        // damaged text.
        EXPECT_EQ(eng::Settings::Open(copy)->GetString("PlayerData", "<none>"), damaged);
    }
    // A second damage the same second keeps the first one too.
    Stop();
    Store("{oops");
    Start();
    const std::string stamp = std::to_string(testing_record::k26Dec2026);
    // The clock has not moved, so the plain name is taken and the second text gets the suffix -2.
    EXPECT_EQ(settings().GetString("PlayerData.unreadable." + stamp + "-2", "<none>"), "{oops");
    EXPECT_TRUE(std::filesystem::exists(SettingsPath() + ".unreadable-" + stamp + "-2"));
}

TEST_F(PlayerRecord, AMistypedMemberKeepsItsDefaultAndTheTextIsKeptAside) {
    // Each bad member fails differently: text for a number, a key that is not a number, a number
    // for a flag, and a skin kind that does not exist. Only currentLV is well typed.
    const std::string text = R"({"coinCounts":"lots","currentLV":4,"dataLVs":{"1":3,"x":1},"soundOn":1,"tryNewSkin":{"isActive":true,"typeSkin":9,"idSkin":3}})";
    Store(text);
    Start(Sized(5, 0, 0, 0));
    EXPECT_FALSE(record().firstTimeLoggin) << "the rest of the record is the player's";
    EXPECT_EQ(record().coinCounts, 0);
    // One bad key discards the whole map, so the three stars of level 1 go too and the map is
    // built from the catalogue.
    EXPECT_EQ(MapText(record().dataLVs), "1:0 2:-1 3:-1 4:-1 5:-1");
    // What the defaults leave is then held against the catalogues: level 4 is not open, skin kind 9 is none.
    EXPECT_EQ(record().currentLV, 1);
    // The object falls back as a whole, although its other two members were well typed.
    EXPECT_EQ(record().tryNewSkin, game::TryNewSkin());
    EXPECT_EQ(settings().GetString("PlayerData.unreadable." + std::to_string(testing_record::k26Dec2026)), text);
}

TEST_F(PlayerRecord, DateTimesAreReadAsTheSameInstantInTheLocalZone) {
    struct Case {
        const char* stored;
        int localOffset;
        const char* read;
    };
    // A time with an offset keeps its instant and takes the local zone, which may move the date:
    // 00:30 at +01:00 is 23:30 UTC the day before, and 18:30 at -05:00. Times in UTC and times
    // without a zone stay as they were written.
    const Case cases[] = {
        {"2026-03-01T10:00:00+05:00", 60, "2026-03-01T06:00:00+01:00"},
        {"2026-03-01T00:30:00+01:00", -300, "2026-02-28T18:30:00-05:00"},
        {"2024-02-29T23:59:59.1234567-03:30", 330, "2024-03-01T08:59:59.1234567+05:30"},
        {"2026-12-31T23:00:00Z", 120, "2026-12-31T23:00:00Z"},
        {"2026-06-15T08:15:00.5", 120, "2026-06-15T08:15:00.5"},
        {"0001-01-01T00:00:00", 60, "0001-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Stop();
        settings().DeleteAll();
        // Set before Start, because the record is read and converted during the start.
        clock.SetUtcOffset(c.localOffset);
        Store(std::string(R"({"lastTimeLogin":")") + c.stored + R"(","noAdsPartTime":{"timeEnd":")" + c.stored + "\"}}");
        Start();
        EXPECT_EQ(record().lastTimeLogin.ToString(), c.read);
        EXPECT_EQ(record().noAdsPartTime.timeEnd.ToString(), c.read);
        // The start also stores the converted form, with no frame needed.
        EXPECT_NE(Stored().find(std::string(R"("lastTimeLogin":")") + c.read + "\""), std::string::npos);
    }
}

}  // namespace
