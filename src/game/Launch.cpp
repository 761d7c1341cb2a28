/*
 * Starts the game from command-line options and later sums up the run as JSON. Launch parses the
 * stroke and reads the level file first, then loads the sounds, creates the game scene and starts
 * the level if one was given. The level's path stays on a component in the scene, where Report
 * finds it again. Report takes its other values from the UI manager, the line drawer and the level
 * controller, and falls back to plain defaults when one of them is absent.
 */
#include "game/Launch.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "game/GameScene.h"
#include "game/StrokeDriver.h"
#include "game/TrackingClass.h"
#include "game/controller/DrawLine.h"
#include "game/controller/LevelController.h"
#include "game/controller/Line.h"
#include "game/controller/SpawnBeeController.h"
#include "game/database/TiledLevelLoader.h"
#include "game/manager/PlayerDataManager.h"
#include "game/manager/UIManager.h"

namespace game {

namespace {

// Which level the command line started, for the report.
class LaunchedLevel : public eng::Component {
public:
    std::string file;
};

// "level07.tmj" is level 7; a name without a number is level 1.
int LevelNumberOf(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    // Walks back from the end of the stem, so just the trailing digits count: "level07" stops at
    // index 5 and leaves "07", which gives 7.
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    // More than six digits also means level 1, which keeps std::stoi within the range of int.
    if (digits == stem.size() || stem.size() - digits > 6) return 1;
    int n = std::stoi(stem.substr(digits));
    return n > 0 ? n : 1;
}

void StartLevelFile(eng::Scene& scene, const TiledLevel& level) {
    // The player data is filled in before the tracking call below, which reads the level number
    // and mode from it.
    if (auto* data = PlayerDataManager::Instance.get()) {
        data->_playerData.typeLevelCurrent = ETypeLevel::NORMAL;
        data->_playerData.currentLV = LevelNumberOf(level.file);
    }
    TiledLevelLoader::Build(scene, level);
    if (auto* ui = UIManager::Instance.get()) ui->ShowUIBattle();
    TrackingClass::LevelStartTracking();
}

// A win is looked for first, so it takes precedence if both popups have been counted.
const char* ResultOf() {
    auto* ui = UIManager::Instance.get();
    if (ui && ui->popupWinCount > 0) return "win";
    if (ui && ui->popupLoseCount > 0) return "lose";
    return "none";
}

// Points of the last line that was finished (the one being drawn does not count).
int FinishedLinePoints(eng::Scene& scene) {
    auto* drawer = scene.FindObjectOfType<DrawLine>(true);
    if (!drawer) return 0;
    // Goes from the newest line to the oldest, passing over empty references as well as the line
    // in progress.
    for (auto it = drawer->listLine.rbegin(); it != drawer->listLine.rend(); ++it)
        if (*it && !(*it == drawer->currentLine)) return (*it)->pointsCount;
    return 0;
}

int BeesReleased(const LevelController& level) {
    int bees = 0;
    for (const auto& hive : level.listTargetSpawbBee)
        if (auto* spawn = hive ? hive->GetComponent<SpawnBeeController>() : nullptr)
            bees += static_cast<int>(spawn->beeList.size());
    return bees;
}

// The JSON type depends on the source: a launched file gives a string such as "level07.tmj",
// otherwise the value is the current level as a number.
nlohmann::json LevelName(eng::Scene& scene) {
    if (auto* launched = scene.FindObjectOfType<LaunchedLevel>(true))
        return std::filesystem::path(launched->file).filename().string();
    auto* data = PlayerDataManager::Instance.get();
    return data ? data->_playerData.currentLV : 1;
}

// The clips every sound source plays from; a broken or missing file leaves the game silent, not stopped.
void LoadSoundBank(const std::string& dataDir) {
    // Static because the audio sources are handed its address, which has to stay valid after this
    // function returns.
    static eng::SoundBank bank;
    try {
        bank.Load(dataDir + "/sounds.json");
    } catch (const eng::DataError& e) {
        eng::log::Error(std::string("sound is off: ") + e.what());
    }
    eng::AudioSource::SetBank(&bank);
}

}  // namespace

void Launch(eng::Scene& scene, eng::Settings&, const LaunchOptions& options) {
    std::string dataDir = options.dataDir.empty() ? std::string(BARKWELL_DATA_DIR) : options.dataDir;
    scene.templates().SetDirectory(dataDir + "/templates");
    // Bad input is refused before anything is built.
    std::vector<eng::Vec2> stroke = options.stroke.empty() ? std::vector<eng::Vec2>{} : StrokeDriver::Parse(options.stroke);
    std::optional<TiledLevel> level;
    if (!options.levelFile.empty()) level = TiledLevelLoader::Read(options.levelFile);
    if (level && options.stroke == "hint" && level->HintPoints().empty())
        throw eng::DataError(options.levelFile + ": --stroke hint: the level has no Hint");

    LoadSoundBank(dataDir);
    CreateGameScene(scene);
    eng::GameObject* host = scene.CreateObject("Launch");
    if (level) {
        host->AddComponent<LaunchedLevel>()->file = options.levelFile;
        StartLevelFile(scene, *level);
    }
    // Added last, once any level has been built. The points are moved out here, so stroke is not
    // to be used afterwards.
    if (!options.stroke.empty()) host->AddComponent<StrokeDriver>()->points = std::move(stroke);
}

nlohmann::json Report(eng::Scene& scene) {
    nlohmann::json out = {{"level", LevelName(scene)}, {"result", ResultOf()}, {"points", FinishedLinePoints(scene)}};
    auto* level = LevelController::Instance.get();
    // With no level controller the state is "none" and the figures below are zero, so the report
    // has the same keys either way.
    out["state"] = level ? ToString(level->lvState) : "none";
    out["stars"] = level ? level->score : 0;
    out["ink"] = level ? level->lineLenghtCurrent : 0.0f;
    out["bees"] = level ? BeesReleased(*level) : 0;
    out["time_left"] = level ? level->timeToEndLv : 0.0f;
    return out;
}

}  // namespace game
