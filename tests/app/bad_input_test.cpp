// The real program given bad outside input past the level maps, one table per reader: a copy of the shipped
// data with one file spoiled, a bad option, a bad script, a bad remote answer, a bad picture. Each row says
// how the run ends and what the message (on the terminal or in the log) names; none may crash or hang.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/storage/settings.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Deep(3) is "[[[]]]". The brackets balance, so the text is valid JSON and its depth is the one
// thing a reader can object to.
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string ReadAll(const fs::path& file) {
    // A file that cannot be opened reads as empty text. Run relies on this when the game ended
    // before it wrote a log.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the whole text is in the file before
// the game is started on it.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Replaces a file by a folder or a pipe of the same name.
void MakeFolder(const fs::path& file) {
    // The plain file has to go first, since a folder cannot be made over it. Removing a name that
    // does not exist is no error, which suits rows that spoil a file the data may not have.
    fs::remove(file);
    fs::create_directories(file);
}
void MakePipe(const fs::path& file) {
    fs::remove(file);
    // A failed assertion here returns from this helper only; the row still runs and is then judged
    // by its message.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

// Changes one value of a JSON file found by a JSON pointer.
void SetJson(const fs::path& file, const std::string& pointer, const nlohmann::json& value) {
    // The ordered kind of JSON keeps the members in their order when the file is written back. A
    // member that the pointer names but the object lacks is created, so a mistyped name adds a
    // field instead of failing.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(file));
    j[nlohmann::ordered_json::json_pointer(pointer)] = value;
    Write(file, j.dump(2));
}

// Edits the rows of the scene file's screen table.
void ScreenTable(const fs::path& data, const std::function<void(nlohmann::ordered_json&)>& edit) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(data / "scene.json"));
    for (auto& child : j["children"])
        if (child["name"] == "UIManager") edit(child["components"][0]["screens"]);
    Write(data / "scene.json", j.dump());
}

// A 1 x 1 PNG picture, whole.
std::string TinyPng() {
    const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00,
        0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
        0x0d, 0x0a, 0x2d, 0xb4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is given because the bytes contain zeros, and a string built from the pointer
    // alone would stop at the first one.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

struct Said {
    // Stays -1 unless the command ended by exiting, and no row expects that value.
    int exitCode = -1;
    std::string said;  // the terminal and the log together
};

// Each test gets its own temporary folder, holding the data copy in "data", the player's record
// and log in "home", and the terminal output in "out". Rows of one test share that folder, so
// FreshData has to run between them.
class BadInput : public ::testing::Test {
protected:

    // A fresh copy of the shipped data for the next row.
    fs::path FreshData() {
        // The old copy is removed rather than copied over, so a pipe, a folder or an extra file
        // left by the last row is gone. The home folder goes too: its log is part of what Run
        // returns, and an old message there could satisfy the next row.
        fs::remove_all(Data());
        fs::copy(BARKWELL_DATA_DIR, Data(), fs::copy_options::recursive);
        fs::remove_all(dir_ / "home");
        return Data();
    }
    fs::path Data() const { return dir_ / "data"; }

    // A short headless run on the data copy; `timeout` ends a run that hangs, which then fails the row.
    Said Run(const std::string& args) {
        const fs::path out = dir_ / "out";
        // The run starts inside the temporary folder, so relative names in a row, such as play.txt
        // or data/levels/piped.tmj, are found there. The paths are quoted but args is pasted in as
        // it stands, which lets one row pass several options. A run stopped by timeout exits with
        // 124, a code no row expects.
        const std::string cmd = "cd '" + dir_.string() + "' && timeout 60 '" BARKWELL_EXE "' --headless --data-path '" +
                                Data().string() + "' --data-dir '" + (dir_ / "home").string() + "' " + args + " > '" +
                                out.string() + "' 2>&1 < /dev/null";
        const int status = std::system(cmd.c_str());
        Said r;
        // A crash shows up as 128 plus the signal number, 139 for signal 11, or as -1 if the shell
        // itself was ended by a signal. Rows expect 0, 1 or 2, so either one fails.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.said = ReadAll(out) + ReadAll(dir_ / "home" / "barkwell.log");
        return r;
    }

    // One bad input and its expected end. An empty spoil leaves the data as shipped, for rows
    // whose fault is in the options; says has to appear somewhere in the output, not match it
    // whole.
    struct Row {
        const char* name;
        std::function<void(const fs::path& data)> spoil;
        std::string args;
        int exitCode;
        std::string says;
    };
    void Check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            // Puts the row's name into failure messages; without it the rows of a table could not
            // be told apart.
            SCOPED_TRACE(row.name);
            const fs::path data = FreshData();
            if (row.spoil) row.spoil(data);
            // The row's own options come after the short default, so a row can give --seconds
            // again, as SecondsBeyondAnyRun does.
            const Said r = Run("--seconds 1 " + row.args);
            // Expectations, not assertions, so one failed row does not hide the results of the
            // rows after it.
            EXPECT_EQ(r.exitCode, row.exitCode) << r.said;
            EXPECT_NE(r.said.find(row.says), std::string::npos) << "expected to be told: " << row.says << "\n" << r.said;
        }
    }

    testutil::TempDir dir_;
};

TEST_F(BadInput, ScreenLayoutsAndTheTheme) {
    Check({
        {"NestedTooDeep", [](const fs::path& d) { Write(d / "ui/UIBattle.json", Deep(5000)); }, "", 1,
         "UIBattle.json: nested more than 32 deep"},
        {"AFolder", [](const fs::path& d) { MakeFolder(d / "ui/UIBattle.json"); }, "", 1,
         "UIBattle.json: is a folder"},
        {"OrderBeyond32Bits", [](const fs::path& d) { SetJson(d / "ui/UIBattle.json", "/children/1/order", 99999999999); },
         "", 1, "'btnHome': order must be from -100000 to 100000, got 99999999999"},
        {"HugeSize", [](const fs::path& d) { SetJson(d / "ui/UIBattle.json", "/children/1/size", {1e30, 92}); }, "", 1,
         "'btnHome': size must be from 0 to 10000"},
        {"NegativeFontSize", [](const fs::path& d) { SetJson(d / "ui/theme.json", "/fonts/timer/fontSize", -58); }, "", 1,
         "fontSize must be from 1 to 400, got -58"},
        // Told against the theme that holds it, not the first layout that uses it.
        {"ColourBeyondOne", [](const fs::path& d) { SetJson(d / "ui/theme.json", "/colors/shadow", {7, 0, 0}); }, "", 1,
         "theme.json: colors.shadow: colour parts must be from 0 to 1, got [7,0,0]"},
    });
}

// Sets a field of the widget of that name, wherever it is in the layout.
void SetWidgetField(const fs::path& layout, const std::string& widget, const std::string& field, const nlohmann::json& value) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(layout));
    std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& w) {
        if (w.value("name", "") == widget) w[field] = value;
        if (w.contains("children"))
            for (auto& c : w["children"]) walk(c);
    };
    walk(j);
    Write(layout, j.dump());
}

// What a layout may ask of drawing is bounded: a frame that draws it ends, so nothing it holds can hang the game.
TEST_F(BadInput, ALayoutCannotAskForADrawingWithoutEnd) {
    auto backdrop = [](const char* field, nlohmann::json value) {
        return [=](const fs::path& d) { SetWidgetField(d / "ui/PopupWin.json", "Backdrop", field, value); };
    };
    Check({
        {"TileOfAHundredthOfAPixel", backdrop("tile", {0.01, 0.01}), "", 1, "'Backdrop': tile must be from 8 to 10000, got [0.01,0.01]"},
        {"TileOfATenth", backdrop("tile", {0.1, 0.1}), "", 1, "'Backdrop': tile must be from 8 to 10000"},
        {"TilesWithoutNumber",
         [](const fs::path& d) {
             SetWidgetField(d / "ui/PopupWin.json", "fxWin", "tile", {8, 8});
             SetWidgetField(d / "ui/PopupWin.json", "fxWin", "size", {10000, 10000});
         },
         "", 1, "'fxWin': tile [8, 8] over [10000, 10000] draws 1565001 pictures; at most 4096"},
        {"SliceBorderOfAThousandMillion", backdrop("slice", 1e9), "", 1, "'Backdrop': slice must be from 0 to 4096"},
        {"TextOfTenThousandLetters",
         [](const fs::path& d) { SetWidgetField(d / "ui/PopupWin.json", "txtTitle", "text", std::string(10000, 'W')); },
         "", 1, "'txtTitle': text is 10000 characters long; at most 1000"},
        {"AThousandAndOneWidgets",
         [](const fs::path& d) {
             nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(d / "ui/PopupWin.json"));
             for (int i = 0; i < 1001; ++i)
                 j["children"].push_back({{"name", "dot" + std::to_string(i)}, {"kind", "image"}, {"size", {1, 1}}});
             Write(d / "ui/PopupWin.json", j.dump());
         },
         "", 1, "a layout holds at most 1000 widgets"},
    });
}

TEST_F(BadInput, TheSceneFileAndObjectTemplates) {
    Check({
        {"SceneNestedTooDeep", [](const fs::path& d) { Write(d / "scene.json", Deep(100000)); }, "", 1,
         "scene.json: nested more than 32 deep"},
        {"SceneAPipe", [](const fs::path& d) { MakePipe(d / "scene.json"); }, "", 1,
         "scene.json: is not a plain file"},
        // A template is needed when the level is built: the level is refused, the game goes on.
        {"TemplateNestedTooDeep", [](const fs::path& d) { Write(d / "templates/Dobbo.json", Deep(100000)); }, "--level normal:1", 0,
         "Dobbo.json: nested more than 32 deep"},
        // The screen table: a row the scene or the layouts cannot honour, and a layout naming an operation the
        // table lacks, each stop the start naming the file.
        {"SceneScreenRowWithoutLayout",
         [](const fs::path& d) {
             ScreenTable(d, [](nlohmann::ordered_json& rows) {
                 rows.push_back({{"screen", "PopupNowhere"}, {"controller", "PopupBase"}, {"show", "ShowNowhere"}, {"close", "CloseNowhere"}});
             });
         },
         "", 1, "the screen 'PopupNowhere' has no layout"},
        {"SceneScreenRowOfNoController",
         [](const fs::path& d) { ScreenTable(d, [](nlohmann::ordered_json& rows) { rows[12]["controller"] = "PopupNobody"; }); },
         "", 1, "scene.json: Game/UIManager/UIManager: field 'screens': 'PopupSetting' names the controller 'PopupNobody', which is not a component type"},
        {"SceneScreenRowOfAnotherController",
         [](const fs::path& d) { ScreenTable(d, [](nlohmann::ordered_json& rows) { rows[12]["controller"] = "PopupRattingController"; }); },
         "", 1, "scene.json: UIManager: screens: 'PopupSetting' has no PopupRattingController, the controller its row names"},
        {"SceneScreenRowOfUnknownField",
         [](const fs::path& d) { ScreenTable(d, [](nlohmann::ordered_json& rows) { rows[12]["zoomed"] = true; }); },
         "", 1, "field 'screens': row 13 has an unknown field 'zoomed'"},
        // The managers every screen leans on are the scene file's: one missing stops the start, naming it.
        {"SceneWithoutItsClock",
         [](const fs::path& d) {
             nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(d / "scene.json"));
             auto& children = j["children"];
             for (auto it = children.begin(); it != children.end(); ++it)
                 if ((*it)["name"] == "TimeManager") {
                     children.erase(it);
                     break;
                 }
             Write(d / "scene.json", j.dump());
         },
         "", 1, "scene.json: the scene has no TimeManager, which every game scene needs"},
        {"LayoutNamesAScreenTheTableLacks",
         [](const fs::path& d) {
             ScreenTable(d, [](nlohmann::ordered_json& rows) { rows.erase(12); });  // the setting popup's row
         },
         "", 1, "ui/HomeUI.json: 'btnSetting': unknown operation 'ShowPopupSetting'"},
        // A day of the login calendar naming a skin the catalogue lacks gives its coins alone, and says so.
        {"LoginRewardOfNoSkin",
         [](const fs::path& d) {
             nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(d / "scene.json"));
             for (auto& child : j["children"])
                 if (child["name"] == "PopupLogginReward") child["components"][1]["rewardLoggins"][4]["idSkin"] = 99999;
             Write(d / "scene.json", j.dump());
         },
         "", 0, "rewardLoggins day 5: idSkin 99999 is no character skin of the catalogue"},
        {"ScreenObjectWithoutAName",
         [](const fs::path& d) {
             nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(d / "scene.json"));
             j["children"].push_back({{"layer", "UI"}, {"active", false}, {"components", {{{"type", "UIScreen"}}}}});
             Write(d / "scene.json", j.dump());
         },
         "", 1, "the scene file: the screen object has no name, so it has no layout"},
        {"SceneFieldBeyondAFloat",
         [](const fs::path& d) { SetJson(d / "scene.json", "/children/8/components/1/speed", 1e300); }, "", 1,
         "'speed': expected a number from -1e30 to 1e30, got 1e+300"},
    });
}

// Sets a field of a component of a scene object in the scene file.
void SetSceneField(const fs::path& data, const std::string& object, const std::string& component,
                   const std::string& field, const nlohmann::json& value) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(data / "scene.json"));
    for (auto& child : j["children"])
        if (child["name"] == object)
            for (auto& c : child["components"])
                if (c["type"] == component) c[field] = value;
    Write(data / "scene.json", j.dump());
}

// Row and item templates are built once at start like the screens, and every widget a screen's controller binds
// is required of its layout: a broken one stops the start naming it, never a crash when its list opens.
TEST_F(BadInput, RowAndItemTemplatesAndTheWidgetsControllersNeed) {
    auto row = [](const char* object, const char* component, const char* field, const char* file) {
        return [=](const fs::path& d) { SetSceneField(d, object, component, field, file); };
    };
    Check({
        {"RowTemplateMissing", row("PopupSelectLV", "PopupListLVController", "rowLVPrefab", "Nope.json"), "", 1,
         "PopupSelectLV: rowLVPrefab 'Nope.json' (named in the scene file): "},
        {"RowTemplateAWholeScreen", row("PopupSelectLV", "PopupListLVController", "rowLVPrefab", "PopupWin.json"), "", 1,
         "PopupWin.json: 'btnHome': unknown operation 'BackToHome'"},
        {"SkinItemALevelRow", row("PopupSkins", "PopupSkinsController", "itemSkinPrefab", "RowLV.json"), "", 1,
         "PopupSkins: itemSkinPrefab 'RowLV.json' (named in the scene file): "},
        {"DayTemplateOutsideTheFolder", row("PopupLogginReward", "PopupLogginRewardController", "itemLoggin", "../scene.json"),
         "", 1, "itemLoggin '../scene.json' (named in the scene file): names a layout file of the layout folder"},
        {"RowButtonNotARowOperation",
         [](const fs::path& d) { SetJson(d / "ui/RowLV.json", "/children/0/onTap", "NextLV"); }, "", 1,
         "RowLV.json: 'normal': unknown operation 'NextLV'"},
        {"RowWithoutItsStars",
         [](const fs::path& d) { Write(d / "ui/ItemLvNM.json", R"({"name": "ItemLvNM", "size": [100, 100]})"); }, "", 1,
         "itemLv 'ItemLvNM.json' (named in the scene file): the item needs widgets the template lacks: 'normal', "},
        {"EmptyWinPopup", [](const fs::path& d) { Write(d / "ui/PopupWin.json", "{}"); }, "", 1,
         "PopupWin.json: the screen needs widgets the layout lacks: 'imgScore0' (an image or panel)"},
        {"HomeLevelNotAText",
         [](const fs::path& d) {
             nlohmann::ordered_json j = nlohmann::ordered_json::parse(ReadAll(d / "ui/HomeUI.json"));
             std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& w) {
                 if (w.value("name", "") == "txtLevel") w = {{"name", "txtLevel"}, {"kind", "group"}, {"size", {10, 10}}};
                 if (w.contains("children"))
                     for (auto& c : w["children"]) walk(c);
             };
             walk(j);
             Write(d / "ui/HomeUI.json", j.dump());
         },
         "", 1, "HomeUI.json: the screen needs widgets the layout lacks: 'txtLevel' is not a text"},
    });
}

TEST_F(BadInput, CataloguesSoundsAndBuildSettings) {
    // Each of these files can be refused without stopping the game, so the rows expect 0 and look
    // for the message alone.
    Check({
        {"LevelsNestedTooDeep", [](const fs::path& d) { Write(d / "levels.json", Deep(100000)); }, "", 0,
         "levels.json: nested more than 32 deep; the catalogue is empty"},
        {"SkinPriceBeyond32Bits",
         [](const fs::path& d) { SetJson(d / "skins.json", "/character/1/conditionCounts", 99999999999); }, "", 0,
         "\"conditionCounts\" must be a whole number from 0 to 1000000, got 99999999999"},
        {"SoundOfAnAgeLong", [](const fs::path& d) { SetJson(d / "sounds.json", "/clips/0/duration", 1e30); }, "", 0,
         "'duration': must be above 0 and at most 60 seconds"},
        {"SoundsAPipe", [](const fs::path& d) { MakePipe(d / "sounds.json"); }, "", 0, "sounds.json: is not a plain file"},
        {"TimeoutThatWouldOverflow",
         [](const fs::path& d) { SetJson(d / "build_settings.json", "/remote_config/timeout_seconds", 1e300); }, "", 0,
         "\"timeout_seconds\" must be a number above 0 and at most 60, got 1e+300"},
        {"BuildSettingsAFolder", [](const fs::path& d) { MakeFolder(d / "build_settings.json"); }, "", 0,
         "build_settings.json: is a folder"},
    });
}

// A catalogue the game goes on without (a list left short or empty) is told on the terminal, not only in the log.
TEST_F(BadInput, ABrokenCatalogueIsToldOnTheTerminal) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string says;
    } rows[] = {
        {"SkinsEmpty", [](const fs::path& d) { Write(d / "skins.json", ""); }, "skins.json: "},
        {"SkinIdTwice", [](const fs::path& d) { SetJson(d / "skins.json", "/character/2/id", 2); },
         "skins.json: character entry 3: id 2 must be 3"},
        {"NegativePrice", [](const fs::path& d) { SetJson(d / "skins.json", "/character/1/conditionCounts", -5); },
         "\"conditionCounts\" must be a whole number from 0 to 1000000, got -5"},
        {"LevelIdOutOfPlace", [](const fs::path& d) { SetJson(d / "levels.json", "/normal/1/id", 7); },
         "levels.json: normal entry 2: id 7 must be 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil(FreshData());
        EXPECT_EQ(Run("--seconds 1").exitCode, 0);
        const std::string terminal = ReadAll(dir_ / "out");
        EXPECT_NE(terminal.find("barkwell: "), std::string::npos) << terminal;
        EXPECT_NE(terminal.find(row.says), std::string::npos) << terminal;
    }
}

TEST_F(BadInput, AdProfiles) {
    // The profile is asked for on the command line, and the rows expect 2, the same code as for a
    // bad option. Each row makes ads/odd.json itself, in the place where the name "odd" is looked
    // up.
    Check({
        {"AFolder", [](const fs::path& d) { MakeFolder(d / "ads/odd.json"); }, "--ads odd", 2, "ads/odd.json: is a folder"},
        {"NameOfTheWrongKind", [](const fs::path& d) { Write(d / "ads/odd.json", R"({"name": 5})"); }, "--ads odd", 2,
         "ads/odd.json: \"name\" must be a text"},
        {"MemberOfTheWrongKind", [](const fs::path& d) { Write(d / "ads/odd.json", R"({"fill_rate": [1]})"); }, "--ads odd",
         2, "\"fill_rate\" must be a number"},
        {"NestedTooDeep", [](const fs::path& d) { Write(d / "ads/odd.json", Deep(100000)); }, "--ads odd", 2,
         "nested more than 32 deep"},
    });
}

TEST_F(BadInput, PicturesAreWarnedOfAndTheGameGoesOn) {
    auto usePicture = [](const fs::path& d, const std::string& file, const std::string& bytes) {
        // The picture is written first, then the layout is pointed at it. The icon's name is
        // relative to the images folder, so "ui/cut.png" is the file images/ui/cut.png.
        Write(d / "images" / file, bytes);
        SetJson(d / "ui/UIBattle.json", "/children/1/icon", file);  // the home button's icon
    };
    // Pictures are read when first drawn: the level's screen, saved as a picture.
    const std::string kShot = "--level normal:1 --screenshot shot.png";
    const std::string png = TinyPng();
    std::string wide = png;
    // Byte 16 is the highest of the four that hold the width, so 1 becomes 1 + 0x7f000000 =
    // 2130706433, which the message shows as 2.13071e+09.
    wide[16] = '\x7f';  // a width of two thousand million pixels
    Check({
        {"SvgOfAnAbsurdSize",
         [](const fs::path& d) {
             std::string svg = ReadAll(d / "images/ui/bg_gameplay.svg");
             // The 11 characters replaced are exactly width="720". If the shipped picture no
             // longer has that text, find gives npos and replace throws, so the row cannot pass on
             // an unspoiled picture.
             svg.replace(svg.find("width=\"720\""), 11, "width=\"100000000\"");
             Write(d / "images/ui/bg_gameplay.svg", svg);
         },
         kShot, 0, "bg_gameplay.svg: it declares a size of 1e+08 x 1280"},
        {"SvgWithoutAnySize", [&](const fs::path& d) { usePicture(d, "ui/bare.svg", "<svg><rect/></svg>"); }, kShot, 0,
         "bare.svg: it declares no width and height"},
        {"PngCutShort", [&](const fs::path& d) { usePicture(d, "ui/cut.png", png.substr(0, png.size() - 12)); }, kShot, 0,
         "cut.png: it is cut short"},
        {"PngOfAnAbsurdSize", [&](const fs::path& d) { usePicture(d, "ui/wide.png", wide); }, kShot, 0,
         "wide.png: it declares a size of 2.13071e+09 x 1"},
    });
}

TEST_F(BadInput, ScriptsAndTheCommandLine) {
    auto script = [this](const std::string& text) {
        // The text is captured by value because the returned function runs later, inside Check,
        // when the argument is gone. It writes beside the data copy, where the run starts, so the
        // data path is ignored.
        return [this, text](const fs::path&) { Write(dir_ / "play.txt", text); };
    };
    // Scripts and options that cannot be used end with 2, a level map that cannot be read with 1.
    // The script "." is the temporary folder itself, as the run starts there.
    Check({
        {"ScriptAFolder", nullptr, "--script .", 2, "script .: is a folder"},
        {"ScriptAnEndlessDevice", nullptr, "--script /dev/zero", 2, "script /dev/zero: is not a plain file"},
        {"ScriptTimeBeyondAnyRun", script("at 1e300 back\n"), "--script play.txt", 2,
         "line 1 \"at 1e300 back\": the time must be at most 604800 seconds"},
        {"ScriptTiltNotANumber", script("at 0.5 tilt nan\n"), "--script play.txt", 2,
         "\"at 0.5 tilt nan\": tilt needs one number from -1 to 1"},
        {"SecondsBeyondAnyRun", nullptr, "--seconds 1e300", 2, "option --seconds must be at most 604800"},
        {"LevelMapAPipe", [](const fs::path& d) { MakePipe(d / "levels" / "piped.tmj"); }, "--level data/levels/piped.tmj",
         1, "data/levels/piped.tmj: is not a plain file"},
    });
}

// Outside input that reaches a message (a script's line, a --level path) reaches the terminal and the log with
// its control characters written out, never as escape sequences.
TEST_F(BadInput, EscapeSequencesInInputNeverReachTheTerminalRaw) {
    const struct {
        const char* name;
        std::string script, args, says;
    } rows[] = {
        {"ScriptLine", "at 0.5 tap \x1b[31mRED\x1b[0m\n", "--script play.txt", "tap \\x1b[31mRED\\x1b[0m"},
        {"LevelPath", "", "--level 'x\x1b]0;title\x07.tmj'", "x\\x1b]0;title\\x07.tmj"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FreshData();
        if (!row.script.empty()) Write(dir_ / "play.txt", row.script);
        const Said r = Run("--seconds 1 " + row.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.said.find(row.says), std::string::npos) << r.said;
        EXPECT_EQ(r.said.find('\x1b'), std::string::npos) << r.said;
        EXPECT_EQ(r.said.find('\x07'), std::string::npos) << r.said;
    }
}

// A picture that cannot be written is an error with the path and the reason, never "saved".
TEST_F(BadInput, PicturesThatCannotBeWrittenEndTheRunWithTheReason) {
    Check({
        {"ScreenshotOnAFullDisk", nullptr, "--screenshot /dev/full", 1,
         "option --screenshot: cannot save /dev/full: No space left on device"},
        {"ScreenshotInNoFolder", nullptr, "--screenshot nowhere/shot.png", 1,
         "cannot save nowhere/shot.png: No such file or directory"},
        {"ScriptScreenshotOnAFullDisk", [this](const fs::path&) { Write(dir_ / "play.txt", "at 0.5 screenshot /dev/full\n"); },
         "--script play.txt", 1, "\"at 0.5 screenshot /dev/full\": cannot save the picture /dev/full: No space left on device"},
    });
    for (const char* said : {"screenshot saved to /dev/full", "screenshot saved to nowhere"})
        EXPECT_EQ(Run("--seconds 0.5 --screenshot /dev/full").said.find(said), std::string::npos);
}

TEST_F(BadInput, RemoteAnswersAreLoggedAndTheGameGoesOn) {
    Write(dir_ / "huge.json", "{\"turnOnAds\": \"" + std::string(100000, 'x') + "\"}");
    Write(dir_ / "deep.json", "{\"turnOnAds\": " + Deep(1000) + "}");
    Write(dir_ / "wild.json", R"({"firstLVShowPopupRate": 99999999999, "forceAdsCountdown": -5,
        "completeLVToPlayNightmare": 1e300, "numberLevelToShowPopupRate": 3})");
    Write(dir_ / "typed.json", R"({"forceAdsCountdown": "5", "turnOnAds": "no"})");
    Check({
        {"AnEndlessDevice", nullptr, "--remote-config file:/dev/zero", 0, "/dev/zero: is not a plain file"},
        {"AFolder", nullptr, "--remote-config file:.", 0, ".: is a folder"},
        {"TooLarge", nullptr, "--remote-config file:huge.json", 0, "more than the limit of 65536"},
        {"NestedTooDeep", nullptr, "--remote-config file:deep.json", 0, "deep.json: nested more than 32 deep"},
        {"ANumberAsText", nullptr, "--remote-config file:typed.json", 0,
         "remote value \"forceAdsCountdown\" is the text \"5\", not a number; keeping 50"},
        {"ASwitchAsText", nullptr, "--remote-config file:typed.json", 0,
         "remote value \"turnOnAds\" is the text \"no\", not true or false; keeping true"},
        {"IntegerBeyond32Bits", nullptr, "--remote-config file:wild.json", 0,
         "remote value \"firstLVShowPopupRate\" is 99999999999, outside 0 to 10000; keeping 7"},
        {"NegativeCountdown", nullptr, "--remote-config file:wild.json", 0,
         "remote value \"forceAdsCountdown\" is -5.000000, outside 0 to 3600; keeping 50"},
    });
    // The values in range are still taken, and nothing refused reaches the cache.
    auto prefs = eng::Settings::Open((dir_ / "home/settings.sqlite3").string());
    EXPECT_EQ(prefs->GetInt("firstLVShowPopupRate"), 7);
    EXPECT_EQ(prefs->GetFloat("forceAdsCountdown"), 50.0f);
    EXPECT_EQ(prefs->GetInt("completeLVToPlayNightmare"), 10);
    EXPECT_EQ(prefs->GetInt("CountDownShowRate"), 4);
}

// A server that takes the request and then says nothing: a polite stop still ends the run at once, and the
// record is saved on the way out.
TEST_F(BadInput, ASignalEndsARunWhoseRemoteAnswerNeverComes) {
    httplib::Server server;
    // Shared between the server's thread, which reads it, and this one, which sets it; hence
    // atomic.
    std::atomic<bool> stop{false};
    server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        // The provider is called again as long as it returns true, so a space arrives about every
        // 100 ms and the answer keeps moving without being complete. Once stop is set it returns
        // false and the request ends.
        res.set_chunked_content_provider("application/json", [&](std::size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return !stop && sink.write(" ", 1);  // a drip, for ever
        });
    });
    // Bound before the thread starts, so the port number is known when the game's address is put
    // together.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    FreshData();
    // The request may take 60 seconds, well past the 20 second bound below, so a quick exit cannot
    // be the request timing out by itself.
    SetJson(Data() / "build_settings.json", "/remote_config/timeout_seconds", 60);
    // Started directly instead of through Run, so the signal goes to the game and not to a shell
    // or to timeout around it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string data = Data().string(), home = (dir_ / "home").string();
        const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/config";
        execl(BARKWELL_EXE, BARKWELL_EXE, "--headless", "--seconds", "600", "--data-path", data.c_str(), "--data-dir",
              home.c_str(), "--remote-config", address.c_str(), static_cast<char*>(nullptr));
        // Reached only if the program could not be started. It leaves without running the test
        // program's own exit handlers, and 9 fails the check for 0.
        _exit(9);
    }
    // Time for the game to start and send its request, so the signal comes while the answer is
    // still dripping in.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto asked = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    int status = 0;
    // Bounded, so a run that hangs fails the test instead of stalling it.
    while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - asked < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(20)) {
        // A run still alive after 20 seconds is killed and then waited for, so no process is left
        // behind. Its status then says it was ended by a signal, and the WIFEXITED check fails the
        // test.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // Taken before the server is shut down, so the time that takes does not count against the
    // game.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    // The flag comes first so the drip ends and the server's thread can finish. The join comes
    // before the assertions, because a failed one returns at once and destroying a thread that was
    // not joined ends the whole test program.
    stop = true;
    server.stop();
    serving.join();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, 5.0) << "the run waited on the network";
    auto prefs = eng::Settings::Open((dir_ / "home/settings.sqlite3").string());
    EXPECT_TRUE(prefs->HasKey("PlayerData"));
}

// The clock at the calendar's edge, far east: the game writes dates it reads back, so no later start puts the
// record aside.
TEST_F(BadInput, AClockAtTheEdgeOfTheCalendarLeavesARecordTheNextStartReads) {
    // Called once for both runs, so the second start finds the record the first one left in the
    // home folder.
    FreshData();
    // One minute before the end of 9999 in UTC is 13:59 on 1 January 10000 at +14:00, so the local
    // date needs a five-digit year.
    const std::string args = "--seconds 0.2 --now 9999-12-31T23:59:00Z --tz +14:00";
    ASSERT_EQ(Run(args).exitCode, 0);
    const Said second = Run(args);
    ASSERT_EQ(second.exitCode, 0) << second.said;
    EXPECT_EQ(second.said.find("unreadable"), std::string::npos) << second.said;
}

}  // namespace
