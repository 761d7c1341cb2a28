#include "game/boot/Launch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/sound/audio.h"
#include "engine/platform/log.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/boot/DataPath.h"
#include "game/boot/GameScene.h"
#include "game/level/StrokeDriver.h"
#include "game/online/TrackingClass.h"
#include "game/level/DrawLine.h"
#include "game/level/LevelController.h"
#include "game/level/Line.h"
#include "game/lion/LionController.h"
#include "game/lion/LionMovement.h"
#include "game/bees/SpawnBeeController.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIBattleController.h"

namespace game {

namespace {

// Which level the command line started, for the report.
class LaunchedLevel : public eng::Component {
public:
    std::string file;
    int winsBefore = 0;  // win popups asked before this level started, so its own win can be told
};

// The stem of "level07.tmj" split into "level" and "07"; no trailing digits gives an empty number.
std::pair<std::string, std::string> SplitNumber(const std::string& stem) {
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    return {stem.substr(0, digits), stem.substr(digits)};
}

// "level07.tmj" is level 7; a name without a number is level 1.
int LevelNumberOf(const std::string& path) {
    std::string number = SplitNumber(std::filesystem::path(path).stem().string()).second;
    if (number.empty() || number.size() > 6) return 1;
    int n = std::stoi(number);
    return n > 0 ? n : 1;
}

// The lowest numbered map of a folder, by file name when numbers tie.
std::string FirstLevelOf(const std::filesystem::path& folder, const std::string& fallback) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string best = fallback;
    auto key = [](const fs::path& p) { return std::make_pair(LevelNumberOf(p.string()), p.filename().string()); };
    for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        fs::path candidate = folder / e.path().filename();
        if (e.is_regular_file(ec) && candidate.extension() == ".tmj" && key(candidate) < key(best))
            best = candidate.string();
    }
    return best;
}

// The map after this one: the next number beside it, else the folder's first, so the last level loops round.
std::string NextLevelFile(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path path(file);
    auto [prefix, number] = SplitNumber(path.stem().string());
    std::string next = std::to_string(LevelNumberOf(file) + 1);
    if (next.size() < number.size()) next.insert(0, number.size() - next.size(), '0');
    fs::path candidate = path.parent_path() / (prefix + next + path.extension().string());
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
    return FirstLevelOf(path.parent_path(), file);
}

// Swaps the finished level for the next map beside it (won) or a fresh copy of it (lost).
void ContinueLevel(LaunchedLevel& launched, bool won) {
    std::string file = won ? NextLevelFile(launched.file) : launched.file;
    std::optional<TiledLevel> level;
    try {
        level = TiledLevelLoader::Read(file);
    } catch (const eng::DataError& e) {
        eng::log::Error(std::string("cannot go on: ") + e.what());
        return;
    }
    if (auto* hud = UIBattleController::Instance.get()) hud->rePlay = !won;
    launched.file = file;
    if (auto* gpm = GamePlayManager::Instance.get()) gpm->SpawnLevelFile(*level, LevelNumberOf(file));
    if (auto* ui = UIManager::Instance.get()) launched.winsBefore = ui->popupWinCount;
}

int CurrentNumberOf(const PlayerData& d, ETypeLevel mode) {
    const int* n = d.CurrentLevelOf(mode);
    return n ? *n : d.currentLV;
}

enum class Outcome { None, Playing, Win, Lose };

// How the level that is up stands. A loss shows its popup only after a pause, so a finished level that
// asked for no win popup of its own is lost.
Outcome OutcomeOf(eng::Scene& scene) {
    auto* level = LevelController::Instance.get();
    if (!level) return Outcome::None;
    if (level->lvState != ELevelState::FINISH) return Outcome::Playing;
    auto* launched = scene.FindObjectOfType<LaunchedLevel>(true);
    auto* ui = UIManager::Instance.get();
    bool won = ui && ui->popupWinCount > (launched ? launched->winsBefore : 0);
    return won ? Outcome::Win : Outcome::Lose;
}

const char* ResultName(Outcome o) {
    switch (o) {
        case Outcome::Playing: return "playing";
        case Outcome::Win: return "win";
        case Outcome::Lose: return "lose";
        case Outcome::None: break;
    }
    return "none";
}

// The stars the level gave: none after a loss, three for a win bought with an ad.
int StarsOf(Outcome outcome, const LevelController* level) {
    if (!level || outcome == Outcome::Lose) return 0;
    auto* ui = UIManager::Instance.get();
    if (outcome == Outcome::Win && ui && ui->lastWinUseAds) return 3;
    return level->score;
}

// Points of the last line that was finished (the one being drawn does not count).
int FinishedLinePoints(eng::Scene& scene) {
    auto* drawer = scene.FindObjectOfType<DrawLine>(true);
    if (!drawer) return 0;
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

// Where each lion of the level is and whether it has started its run.
nlohmann::json Lions(eng::Scene& scene) {
    nlohmann::json out = nlohmann::json::array();
    for (auto* lion : scene.FindObjectsOfType<LionController>()) {
        eng::Vec2 at = lion->gameObject().position();
        bool running = lion->movement && lion->movement->move;
        const char* state = lion->dead() ? "dead" : !lion->started() ? "waiting" : running ? "running" : "stopped";
        out.push_back({{"x", at.x}, {"y", at.y}, {"state", state}});
    }
    return out;
}

nlohmann::json LevelName(eng::Scene& scene) {
    if (auto* launched = scene.FindObjectOfType<LaunchedLevel>(true))
        return std::filesystem::path(launched->file).filename().string();
    if (auto* gpm = GamePlayManager::Instance.get(); gpm && gpm->playingTrial()) return gpm->levelFileNumber();
    auto* data = PlayerDataManager::Instance.get();
    return data ? CurrentNumberOf(data->_playerData, data->_playerData.typeLevelCurrent) : 1;
}

// The clips every sound source plays from; a broken or missing file leaves the game silent, not stopped.
void LoadSoundBank(eng::Scene& scene, const std::string& dataDir) {
    try {
        scene.sounds().Load(dataDir + "/sounds.json");
    } catch (const eng::DataError& e) {
        eng::log::Error(std::string("sound is off: ") + e.what());
    }
}

}  // namespace

namespace {

void AddStroke(eng::GameObject& host, const LaunchOptions& options, std::vector<eng::Vec2> stroke) {
    if (!options.stroke.empty()) host.AddComponent<StrokeDriver>()->points = std::move(stroke);
}

}  // namespace

bool ParseCatalogueLevel(const std::string& text, ETypeLevel& mode, int& number, std::string& error) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::optional<ETypeLevel> m = LevelDatabaseController::ModeOfKey(text.substr(0, colon));
    if (!m) return false;
    std::string digits = text.substr(colon + 1);
    bool ok = !digits.empty() && digits.size() <= 6 &&
              std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
    number = ok ? std::stoi(digits) : 0;
    mode = *m;
    error = number > 0 ? "" : "the level number after " + text.substr(0, colon + 1) + " must be a whole number from 1 up";
    return true;
}

void Launch(eng::Scene& scene, eng::Settings& settings, const LaunchOptions& options) {
    DataPathSearch search = FindDataPath(options.dataDir);
    if (search.found.empty()) throw eng::DataError(search.error);
    const std::string& dataDir = search.found;
    // Bad input is refused before anything is built.
    std::vector<eng::Vec2> stroke = options.stroke.empty() ? std::vector<eng::Vec2>{} : StrokeDriver::Parse(options.stroke);
    std::optional<TiledLevel> level;
    if (!options.levelFile.empty()) level = TiledLevelLoader::Read(options.levelFile);

    LoadSoundBank(scene, dataDir);
    scene.SetSettings(&settings);
    GameServices& services = scene.Local<GameServices>();
    services = options.services;
    if (!services.settings) services.settings = &settings;
    CreateGameScene(scene, dataDir);
    // Every analytics line carries the user properties, the first one included.
    TrackingClass::UpdateAndPushUserProperties();
    auto* gpm = GamePlayManager::Instance.get();
    std::string named = options.levelFile;
    if (options.levelNumber > 0) {
        named = std::string(LevelDatabaseController::KeyOf(options.levelMode)) + ":" + std::to_string(options.levelNumber);
        std::optional<Level> entry = gpm->levelDatabase->GetLevelByID(options.levelNumber, options.levelMode);
        if (!entry)
            throw eng::DataError("--level " + named + ": the catalogue has " +
                                 std::to_string(gpm->levelDatabase->LevelCount(options.levelMode)) + " levels of that mode");
        level = TiledLevelLoader::Read(entry->levelPrefab);
    }
    if (level && options.stroke == "hint" && level->HintPoints().empty())
        throw OptionError("--stroke hint: the level " + named + " has no Hint to draw");

    eng::GameObject* host = scene.CreateObject("Launch");
    auto* ui = UIManager::Instance.get();
    // A level named on the command line starts at once; otherwise the registry opens the run's first screen.
    ui->showFirstScreen = options.levelFile.empty() && options.levelNumber <= 0 && !options.startCurrentLevel;
    if (!options.levelFile.empty()) {
        auto* launched = host->AddComponent<LaunchedLevel>();
        launched->file = options.levelFile;
        gpm->SpawnLevelFile(*level, LevelNumberOf(options.levelFile), options.levelFileMode);
        launched->winsBefore = ui->popupWinCount;
        ui->onContinue = [ref = launched->ref<LaunchedLevel>()](bool won) {
            if (auto* l = ref.get()) ContinueLevel(*l, won);
        };
    } else {
        // A named level the player has opened becomes the mode's current one, so its stars are stored under its
        // own number; one not yet open is played as a trial, which stores nothing the player has not earned.
        auto* pdm = PlayerDataManager::Instance.get();
        if (pdm && options.levelNumber > 0 && !options.namedLevelIsCurrent &&
            !pdm->IsLevelOpen(options.levelNumber, options.levelMode)) {
            eng::log::Info("--level " + named + ": not open to this player yet; played as a trial that stores nothing");
            gpm->SpawnTrialLV(options.levelNumber, options.levelMode);
            return AddStroke(*host, options, std::move(stroke));
        }
        if (pdm && options.levelNumber > 0) {
            pdm->ChangeCurrentLv(options.levelNumber, options.levelMode);
        }
        if (options.levelNumber > 0 || options.startCurrentLevel) gpm->SpawnCurrentLV();
    }
    AddStroke(*host, options, std::move(stroke));
}

nlohmann::json Report(eng::Scene& scene) {
    Outcome outcome = OutcomeOf(scene);
    nlohmann::json out = {{"level", LevelName(scene)}, {"result", ResultName(outcome)}, {"points", FinishedLinePoints(scene)}};
    auto* level = LevelController::Instance.get();
    out["state"] = level ? ToString(level->lvState) : "none";
    out["stars"] = StarsOf(outcome, level);
    out["ink"] = level ? level->lineLenghtCurrent : 0.0f;
    out["bees"] = level ? BeesReleased(*level) : 0;
    out["time_left"] = level ? level->timeToEndLv : 0.0f;
    out["frames"] = scene.time().frameCount;
    out["lions"] = Lions(scene);
    // The record the run plays with, as it stands at the end.
    auto* record = PlayerDataManager::Instance.get();
    out["coins"] = record ? record->_playerData.coinCounts : 0;
    out["levels_completed"] = record ? record->_playerData.lvCompleteCounts : 0;
    return out;
}

}  // namespace game
