/*
 * Exercises the dog's puppet model in a level and on interface screens, then the puppet data it is
 * built from. The level tests add a dog to a LevelFixture, step once, drive it mostly through
 * ObjProtectedController and read the result back from the DobboAnimController on its child
 * object. The interface tests call that controller directly on a plain object. The last tests
 * leave the controllers out and read PuppetData from templates and from JSON text, including text
 * that must be refused.
 */
#include <gtest/gtest.h>

#include "engine/drawing/puppet.h"
#include "game/level/DobboAnimController.h"
#include "game/level/ObjProtectedController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/level_fixture.h"

using eng::Vec2;
using game::DobboAnimController;
using game::EStateSkinDobbo;
using testing_game::LevelFixture;

namespace {

// Looks the controller up afresh on each call and checks nothing on the way, so a dog without this
// child stops the run instead of failing an expectation.
DobboAnimController* AnimOf(eng::GameObject* dog) {
    return dog->FindChild("dobboprite")->GetComponent<DobboAnimController>();
}

// The model of a skin on an interface screen, hosted by a plain object.
DobboAnimController* UIHost(LevelFixture& f) {
    // There is no dog and no ObjProtectedController here, so callers must set the skin and pose on
    // the returned controller themselves.
    return f.scene.CreateObject("SkinShopItem")->AddComponent<DobboAnimController>();
}

}  // namespace

TEST(Dobbo, EachPoseShowsItsSkinInALevel) {
    LevelFixture f;
    eng::GameObject* dog = f.AddDog({0, 0});
    f.Step();
    auto* c = dog->GetComponent<game::ObjProtectedController>();
    // The values 7 and -1 lie outside the poses 0 to 3 and must fall back to "defaut". All entries
    // run on the same dog, and 7 follows 3 on purpose: if an unknown pose were simply ignored, the
    // model would still show "scary" and the check would fail.
    const std::pair<int, const char*> poses[] = {{0, "defaut"}, {1, "happy"}, {2, "lose"}, {3, "scary"}, {7, "defaut"},
                                                 {-1, "defaut"}};
    for (auto [pose, skin] : poses) {
        c->SetStateAnim(static_cast<EStateSkinDobbo>(pose));
        EXPECT_EQ(AnimOf(dog)->levelModel()->skin(), skin) << "pose " << pose;
        EXPECT_EQ(AnimOf(dog)->levelModel()->initialSkinName, skin) << "pose " << pose;
    }
}

TEST(Dobbo, SkinChangeRebuildsTheModelInItsIdlePose) {
    LevelFixture f;
    eng::GameObject* dog = f.AddDog({0, 0});
    f.Step();
    auto* c = dog->GetComponent<game::ObjProtectedController>();
    c->SetStateAnim(EStateSkinDobbo::PLAYING);
    // Held as a Ref because it is tested after the object is gone: it then reads as false, while a
    // raw pointer would stay non-null.
    eng::Ref<eng::GameObject> old = AnimOf(dog)->objAnim;
    c->ChangeSkin(2);
    // The checks that the old model is gone and that one child remains hold only after this step,
    // which lets the replaced object's destruction finish.
    f.Step();
    EXPECT_FALSE(old);
    DobboAnimController* anim = AnimOf(dog);
    ASSERT_TRUE(anim->objAnim);
    EXPECT_EQ(anim->objAnim->name, "DobboSkin2");
    EXPECT_EQ(anim->objAnim->parent(), &anim->gameObject());
    EXPECT_EQ(anim->levelModel()->skin(), "defaut");
    EXPECT_EQ(anim->levelModel()->animation(), "idle");
    EXPECT_EQ(anim->levelRenderer()->sortingLayer, "Object");
    EXPECT_EQ(anim->levelRenderer()->sortingOrder, 10);
    // Exactly one child proves that the new model replaced the old one and was not added beside
    // it.
    EXPECT_EQ(dog->FindChild("dobboprite")->children().size(), 1u);
}

TEST(Dobbo, MissingSkinLeavesNoModel) {
    LevelFixture f;
    eng::GameObject* dog = f.AddDog({0, 0});
    f.Step();
    // No skin has the id 42. The false asks for the level model; the interface test below passes
    // true.
    AnimOf(dog)->SetSkinDobboByID(42, false);
    f.Step();
    EXPECT_FALSE(AnimOf(dog)->objAnim);
    EXPECT_EQ(AnimOf(dog)->levelModel(), nullptr);
    dog->GetComponent<game::ObjProtectedController>()->SetStateAnim(EStateSkinDobbo::LOSE);  // no model, no harm
}

// A skin id with the scale and offset its interface model must end up with.
struct UICase {
    int id;
    Vec2 scale, localPosition;
};

class UIModelTest : public ::testing::TestWithParam<UICase> {};

TEST_P(UIModelTest, InterfaceModelIsPlacedBySkinAndAlwaysHappy) {
    LevelFixture f;
    auto& catalogue = game::SkinDatabaseController::Instance->listSkin;
    // Skins drawn bigger than the others carry their interface scale and offset in the catalogue.
    for (int id : {9, 10, 11}) {
        // Grows the list until the id has an entry. An entry's id is its index plus one, so with 8
        // entries the copy gets id 9 and lands at index 8, where the lines below look for it.
        // Copying the first entry gives the new one a puppet template that exists.
        while (static_cast<int>(catalogue.size()) < id) {
            game::SkinDB more = catalogue[0];
            more.id = static_cast<int>(catalogue.size()) + 1;
            catalogue.push_back(more);
        }
        catalogue[id - 1].uiScale = 1.2f;
        catalogue[id - 1].uiOffset = {0, -57};
    }
    DobboAnimController* host = UIHost(f);
    host->SetSkinDobboByID(GetParam().id, true);
    // Fatal, since the lines below dereference the model.
    ASSERT_TRUE(host->objAnim);
    EXPECT_EQ(host->objAnim->local().localScale, GetParam().scale);
    EXPECT_EQ(host->objAnim->local().localPosition, GetParam().localPosition);
    ASSERT_NE(host->uiModel(), nullptr);
    EXPECT_FALSE(host->uiModel()->empty()) << "the interface model got the skin's data";
    // The requested pose must not matter in interface mode: pose 2, which shows "lose" in a level,
    // still has to show "happy" here.
    for (int pose = 0; pose < 4; ++pose) {
        host->SetInitialSkin(static_cast<EStateSkinDobbo>(pose), true);
        EXPECT_EQ(host->uiModel()->skin(), "happy") << "pose " << pose;
    }
}

// Skins 1 and 2 keep scale 1 and no offset, which shows that the placement comes from the skin's
// own entry; 9 to 11 expect the values written in the test.
INSTANTIATE_TEST_SUITE_P(Skins, UIModelTest,
                         ::testing::Values(UICase{1, {1, 1}, {0, 0}}, UICase{2, {1, 1}, {0, 0}},
                                           UICase{9, {1.2f, 1.2f}, {0, -57}}, UICase{10, {1.2f, 1.2f}, {0, -57}},
                                           UICase{11, {1.2f, 1.2f}, {0, -57}}));

TEST(Dobbo, HurtSoundsPlayOnceEachAndHonourTheSwitch) {
    for (bool soundOn : {true, false}) {
        LevelFixture f;
        // Set before the dog exists, so the switch is already in place whenever the controller
        // reads it.
        f.record().soundOn = soundOn;
        eng::GameObject* dog = f.AddDog({0, 0});
        f.Step();
        auto* c = dog->GetComponent<game::ObjProtectedController>();
        c->PlaySoundGetHit();
        // One hit starts both sounds. With the switch off the sources must still exist but stay
        // silent, hence the fatal null check in both rounds.
        for (auto* s : {c->soundGetHit, c->soundGetHit2}) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->isPlaying(), soundOn);
            if (soundOn) {
                EXPECT_FLOAT_EQ(s->volume, 0.8f);
            }
            EXPECT_FALSE(s->loop);
        }
        if (!soundOn) continue;
        // A second hit while both still play leaves them alone.
        c->soundGetHit->SetVolume(0.3f);
        // The volume serves as a marker: a restart would bring it back to 0.8, so 0.3 surviving
        // the call shows the playing sound was not touched.
        c->PlaySoundGetHit();
        EXPECT_FLOAT_EQ(c->soundGetHit->volume, 0.3f);
    }
}

TEST(DogModel, EveryCharacterSkinHasTheFourPosesAndABreathingIdle) {
    LevelFixture f;
    for (const auto& skin : game::SkinDatabaseController::Instance->listSkin) {
        auto data = eng::PuppetData::FromTemplate(f.scene.templates().Get(skin.dataSpine));
        ASSERT_NE(data, nullptr) << skin.dataSpine;
        eng::PuppetModel model;
        model.Build(data);
        // Chosen before the skins and not advanced until all four looks are taken, so any
        // difference between them comes from the skin alone.
        ASSERT_TRUE(model.SetAnimation("idle"));
        std::vector<std::vector<eng::PuppetModel::Piece>> looks;
        for (const char* name : {"defaut", "happy", "lose", "scary"}) {
            ASSERT_TRUE(model.SetSkin(name)) << skin.dataSpine << " lacks " << name;
            looks.push_back(model.Pose());
        }
        for (std::size_t i = 1; i < looks.size(); ++i) {
            bool differs = looks[i].size() != looks[0].size();
            // Pieces are compared only when both looks have the same number of them; otherwise
            // differs is already true and the loop never indexes past the shorter list.
            for (std::size_t k = 0; !differs && k < looks[i].size(); ++k) differs = looks[i][k].outline != looks[0][k].outline;
            EXPECT_TRUE(differs) << skin.dataSpine << ": pose " << i << " looks like the plain one";
        }
        // The model still wears "scary", the last skin of the loop. Only time passes between the
        // two poses, so a changed outline is the animation's doing.
        auto before = model.Pose();
        model.Update(0.4f);
        EXPECT_NE(model.Pose()[0].outline, before[0].outline) << "idle moves the model";
    }
}

// A skin's model is read from its template once and shared; a copy of the template that is then changed is
// read afresh.
TEST(DogModel, ATemplatesModelIsReadOnceAndAChangedCopyReadsItsOwn) {
    LevelFixture f;
    const std::string name = game::SkinDatabaseController::Instance->listSkin.at(0).dataSpine;
    const eng::Template& kept = f.scene.templates().Get(name);
    const auto first = eng::PuppetData::FromTemplate(kept);
    ASSERT_NE(first, nullptr);
    // Compares the pointers, not the contents: the second read must return the very same object.
    EXPECT_EQ(eng::PuppetData::FromTemplate(kept), first);
    ASSERT_TRUE(first->HasSkin("happy"));

    eng::Template changed = kept;
    for (auto& [type, fields] : changed.root_.components)
        if (fields.contains("skins")) fields["skins"].erase("happy");
    const auto own = eng::PuppetData::FromTemplate(changed);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->HasSkin("happy"));
    // Reading the changed copy must neither alter nor replace what is held for the original.
    EXPECT_TRUE(eng::PuppetData::FromTemplate(kept)->HasSkin("happy"));
}

// Puppet JSON with one mistake, and the word the error message must contain.
struct BadPuppet {
    const char* json;
    const char* field;
};

class BadPuppetTest : public ::testing::TestWithParam<BadPuppet> {};

TEST_P(BadPuppetTest, IsRefusedNamingTheField) {
    try {
        eng::PuppetData::FromJson(nlohmann::json::parse(GetParam().json), "dog.json");
        // FAIL returns from the test without throwing, so the handler below sees only what
        // FromJson throws. An exception of another type escapes it and GoogleTest reports a
        // failure.
        FAIL() << "accepted";
    } catch (const eng::DataError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("dog.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(GetParam().field), std::string::npos) << msg;
    }
}

// Each entry breaks one rule: a polygon of two points, a repeated part name, a nameless part, an
// unknown shape, a skin for a part "b" that is not defined, a colour given as a word, a duration
// of zero, and a track for a missing part "z".
INSTANTIATE_TEST_SUITE_P(
    Data, BadPuppetTest,
    ::testing::Values(BadPuppet{R"({"parts": [{"name": "a", "shape": "polygon", "points": [[0, 0], [1, 0]]}]})", "points"},
                      BadPuppet{R"({"parts": [{"name": "a"}, {"name": "a"}]})", "name"},
                      BadPuppet{R"({"parts": [{"shape": "box"}]})", "name"},
                      BadPuppet{R"({"parts": [{"name": "a", "shape": "star"}]})", "shape"},
                      BadPuppet{R"({"parts": [{"name": "a"}], "skins": {"happy": {"b": {}}}})", "b"},
                      BadPuppet{R"({"parts": [{"name": "a"}], "skins": {"happy": {"a": {"color": "red"}}}})", "color"},
                      BadPuppet{R"({"parts": [{"name": "a"}], "animations": {"idle": {"duration": 0}}})", "duration"},
                      BadPuppet{R"({"parts": [{"name": "a"}], "animations": {"idle": {"tracks": [{"part": "z"}]}}})",
                                "part"}));
