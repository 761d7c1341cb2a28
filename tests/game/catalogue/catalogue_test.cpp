/*
 * Feeds small level and skin catalogues to their database components and checks both what is
 * stored and what is reported. CatalogueDir builds a temporary data folder, writes the catalogue
 * text into it and calls Load, which returns its problems as a list of messages and does not
 * throw. The refusal tests pin down one rule: reading a list stops at the first bad entry, and the
 * whole entries before it stay usable. A last test loads the shipped catalogues the same way.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::ETypeLevel;
using game::ETypeSkin;

// A throwaway data folder with two maps and two templates, and the catalogue text under test.
class CatalogueDir : public ::testing::Test {
protected:
    // An empty JSON object is enough for each map and template, because loading a catalogue with
    // these files raises no problem.
    void SetUp() override {
        fs::create_directories(dir_ / "levels");
        fs::create_directories(dir_ / "templates");
        for (const char* f : {"levels/a.tmj", "levels/b.tmj", "templates/Dog.json", "templates/Line.json"})
            std::ofstream(dir_ / f) << "{}";
    }

    std::string Write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load opens the file.
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    std::vector<std::string> LoadLevels(const std::string& text) {
        return levels_->Load(Write("levels.json", text), dir_.string());
    }
    std::vector<std::string> LoadSkins(const std::string& text) {
        return skins_->Load(Write("skins.json", text), dir_.string());
    }

    // Members are initialised in the order they are declared, so scene_ has to stay above the two
    // components created in it.
    testutil::TempDir dir_;
    eng::Scene scene_;
    game::LevelDatabaseController* levels_ =
        scene_.CreateObject("Levels")->AddComponent<game::LevelDatabaseController>();
    game::SkinDatabaseController* skins_ = scene_.CreateObject("Skins")->AddComponent<game::SkinDatabaseController>();
};

TEST_F(CatalogueDir, GoodLevelCatalogueGivesEveryModeItsLevelsByPosition) {
    auto problems = LoadLevels(R"({"normal": [{"id": 1, "map": "levels/a.tmj"}, {"id": 2, "map": "levels/b.tmj"}],
        "nightmare": [{"id": 1, "map": "levels/b.tmj"}], "beequeen": [], "lion": [{"id": 1, "map": "levels/a.tmj"}]})");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list. The same holds for the other checks written this way.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::NORMAL), 2);
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::NIGHTMARE), 1);
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::BEEQUEEN), 0);
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::LION), 1);
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::BONUS), 0);

    // Ids count separately in each mode: id 1 is b.tmj here but a.tmj in NORMAL.
    auto entry = levels_->GetLevelByID(1, ETypeLevel::NIGHTMARE);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, 1);
    EXPECT_EQ(entry->type, ETypeLevel::NORMAL) << "the copy leaves its type at NORMAL";
    // The stored path is the catalogue's relative one joined to the data folder passed to Load.
    EXPECT_EQ(fs::path(entry->levelPrefab), dir_ / "levels/b.tmj");
    // An id past the end, or a mode without a list, gives an empty result and no error.
    EXPECT_FALSE(levels_->GetLevelByID(3, ETypeLevel::NORMAL));
    EXPECT_FALSE(levels_->GetLevelByID(1, ETypeLevel::BONUS));
}

struct Refusal {
    const char* name;
    const char* text;
    int normalKept;         // entries of "normal" that survive
    const char* mustName;   // what the message must say besides the file
};

// CatalogueDir is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class LevelRefusal : public CatalogueDir, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LevelRefusal, IsNamedAndKeepsOnlyTheWholeEntriesBeforeIt) {
    auto problems = LoadLevels(GetParam().text);
    ASSERT_FALSE(problems.empty());
    // Only the first message is fixed by these cases; more may follow it.
    const std::string& first = problems.front();
    EXPECT_NE(first.find("levels.json"), std::string::npos) << first;
    EXPECT_NE(first.find(GetParam().mustName), std::string::npos) << first;
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::NORMAL), GetParam().normalKept);
    for (int id = 1; id <= GetParam().normalKept; ++id) {
        auto e = levels_->GetLevelByID(id, ETypeLevel::NORMAL);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->levelPrefab.empty());
    }
}

// An id must equal its place in the list, counted from 1. In MissingMap the third entry is good
// but is dropped along with the second, so one remains. BrokenJson keeps nothing, even though its
// first entry is complete, because the text fails to parse as a whole. UnknownMode is reported
// without costing the normal list its entry.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelRefusal,
    ::testing::Values(
        Refusal{"MissingMap", R"({"normal": [{"id": 1, "map": "levels/a.tmj"}, {"id": 2, "map": "levels/gone.tmj"},
            {"id": 3, "map": "levels/b.tmj"}]})", 1, "normal entry 2: map levels/gone.tmj does not exist"},
        Refusal{"IdOutOfOrder", R"({"normal": [{"id": 1, "map": "levels/a.tmj"}, {"id": 3, "map": "levels/b.tmj"}]})", 1,
                "normal entry 2: id 3 must be 2"},
        Refusal{"FirstIdNotOne", R"({"normal": [{"id": 0, "map": "levels/a.tmj"}]})", 0, "normal entry 1: id 0 must be 1"},
        Refusal{"IdNotANumber", R"({"normal": [{"id": "1", "map": "levels/a.tmj"}]})", 0, "\"id\" must be a whole number"},
        Refusal{"NoMap", R"({"normal": [{"id": 1, "map": "levels/a.tmj"}, {"id": 2}]})", 1, "normal entry 2: no \"map\""},
        Refusal{"EntryNotAnObject", R"({"normal": [{"id": 1, "map": "levels/a.tmj"}, 7]})", 1, "entry 2: must be an object"},
        Refusal{"ListNotAList", R"({"normal": {"id": 1}})", 0, "\"normal\" must be a list"},
        Refusal{"BrokenJson", R"({"normal": [{"id": 1, "map": "levels/a.tmj"})", 0, "not valid JSON"},
        Refusal{"NotAnObject", R"([1, 2])", 0, "must hold a JSON object"},
        Refusal{"UnknownMode", R"({"normal": [{"id": 1, "map": "levels/a.tmj"}], "bonus": [], "nightmare": [],
            "beequeen": [], "lion": []})", 1, "unknown mode \"bonus\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueDir, MissingLevelFileLeavesEveryModeEmptyWithOneMessage) {
    auto problems = levels_->Load((dir_ / "nothere.json").string(), dir_.string());
    // One unreadable file gives one message, not one for each mode.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("nothere.json: cannot be read"), std::string::npos) << problems[0];
    EXPECT_EQ(levels_->LevelCount(ETypeLevel::NORMAL), 0);
}

TEST_F(CatalogueDir, SkinCatalogueReadsEveryFieldOfBothLists) {
    auto problems = LoadSkins(R"({"character": [
          {"id": 1, "conditionUnlock": "COIN", "conditionCounts": 0, "dataSpine": "Dog", "skinPrefabs": "Dog"},
          {"id": 2, "conditionUnlock": "LOGGINREWARD", "conditionCounts": 7, "dataSpine": "Dog", "skinPrefabs": "Dog"}],
        "line": [{"id": 1, "conditionUnlock": "ADS", "conditionCounts": 3, "skinPrefabs": "Line", "iconSkin": "blue"}]})");
    // The line entry has no dataSpine and is still accepted, while a character without one is
    // refused in the cases further down.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(skins_->SkinIds(ETypeSkin::CHARACTER), (std::vector<int>{1, 2}));
    EXPECT_EQ(skins_->SkinIds(ETypeSkin::LINE), (std::vector<int>{1}));
    // Without a type the lookup goes to the characters.
    const game::SkinDB* c2 = skins_->GetSkinsByID(2);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->eTypeSkin, ETypeSkin::CHARACTER);
    EXPECT_EQ(c2->conditionUnlock, game::EConditionUnlock::LOGGINREWARD);
    EXPECT_EQ(c2->conditionCounts, 7);
    EXPECT_EQ(c2->dataSpine, "Dog");
    const game::SkinDB* l1 = skins_->GetSkinsByID(1, ETypeSkin::LINE);
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->eTypeSkin, ETypeSkin::LINE);
    EXPECT_EQ(l1->conditionUnlock, game::EConditionUnlock::ADS);
    EXPECT_EQ(l1->conditionCounts, 3);
    EXPECT_EQ(l1->skinPrefabs, "Line");
    EXPECT_EQ(l1->iconSkin, "blue");
    EXPECT_EQ(skins_->GetSkinsByID(2, ETypeSkin::LINE), nullptr);
    // A type value that has no list gives null, just as an unknown id does.
    EXPECT_EQ(skins_->GetSkinsByID(1, static_cast<ETypeSkin>(5)), nullptr);
}

struct SkinRefusal {
    const char* name;
    const char* character;  // the "character" list
    int kept;
    const char* mustName;
};

class SkinRefused : public CatalogueDir, public ::testing::WithParamInterface<SkinRefusal> {};

TEST_P(SkinRefused, IsNamedAndKeepsOnlyTheWholeEntriesBeforeIt) {
    // The tested text is placed after a good first character, so it is entry 2, the place the
    // messages must name.
    auto problems = LoadSkins(std::string(R"({"line": [], "character": [
        {"id": 1, "conditionUnlock": "COIN", "conditionCounts": 0, "dataSpine": "Dog", "skinPrefabs": "Dog"}, )") +
                              GetParam().character + "]}");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("skins.json: character entry 2: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().mustName), std::string::npos) << problems[0];
    // Builds a list of kept ones: 1 gives {1}, the id of the good first entry, and 0 would give an
    // empty list. It cannot describe two or more survivors, whose ids would differ.
    EXPECT_EQ(skins_->SkinIds(ETypeSkin::CHARACTER), std::vector<int>(GetParam().kept, 1));
}

// CountBeyond32Bits uses 99999999999, far above the 32-bit maximum of 2147483647. The message has
// to show the number unchanged, so the range must be checked before the value is narrowed to an
// int.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinRefused,
    ::testing::Values(
        SkinRefusal{"MissingTemplate", R"({"id": 2, "conditionUnlock": "ADS", "conditionCounts": 3, "dataSpine": "Dog",
            "skinPrefabs": "Cat"})", 1, "\"skinPrefabs\": template Cat does not exist"},
        SkinRefusal{"MissingModelData", R"({"id": 2, "conditionUnlock": "ADS", "conditionCounts": 3, "skinPrefabs": "Dog"})",
                    1, "no \"dataSpine\""},
        SkinRefusal{"IdOutOfOrder", R"({"id": 5, "conditionUnlock": "ADS", "conditionCounts": 3, "dataSpine": "Dog",
            "skinPrefabs": "Dog"})", 1, "id 5 must be 2"},
        SkinRefusal{"UnknownCondition", R"({"id": 2, "conditionUnlock": "GEMS", "conditionCounts": 3, "dataSpine": "Dog",
            "skinPrefabs": "Dog"})", 1, "must be COIN, ADS or LOGGINREWARD"},
        SkinRefusal{"NegativeCount", R"({"id": 2, "conditionUnlock": "COIN", "conditionCounts": -1, "dataSpine": "Dog",
            "skinPrefabs": "Dog"})", 1, "must be a whole number from 0 to 1000000"},
        SkinRefusal{"CountBeyond32Bits", R"({"id": 2, "conditionUnlock": "COIN", "conditionCounts": 99999999999,
            "dataSpine": "Dog", "skinPrefabs": "Dog"})", 1, "from 0 to 1000000, got 99999999999"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped catalogues read cleanly and give every mode levels, so each can be started.
TEST(ShippedCatalogues, ReadWithoutProblemsAndFillEveryMode) {
    eng::Scene scene;
    auto* levels = scene.CreateObject("Levels")->AddComponent<game::LevelDatabaseController>();
    auto* skins = scene.CreateObject("Skins")->AddComponent<game::SkinDatabaseController>();
    std::string data = BARKWELL_DATA_DIR;
    auto problems = levels->Load(data + "/levels.json", data);
    auto skinProblems = skins->Load(data + "/skins.json", data);
    // Joins both lists so that a single check covers the two catalogues.
    problems.insert(problems.end(), skinProblems.begin(), skinProblems.end());
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Counts the entries in the raw file, independently of the loader, so an entry dropped while
    // loading shows as a difference.
    auto listed = eng::ReadJsonFile(data + "/levels.json")["normal"].size();
    EXPECT_EQ(levels->LevelCount(ETypeLevel::NORMAL), static_cast<int>(listed));
    for (ETypeLevel m : {ETypeLevel::NIGHTMARE, ETypeLevel::BEEQUEEN, ETypeLevel::LION})
        EXPECT_GE(levels->LevelCount(m), 1) << game::ToString(m);
    EXPECT_GE(skins->SkinIds(ETypeSkin::CHARACTER).size(), 1u);
    EXPECT_GE(skins->SkinIds(ETypeSkin::LINE).size(), 1u);
}

}  // namespace
