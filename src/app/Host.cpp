#include "app/Host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <streambuf>

#include "app/DesktopServices.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/QuitSignal.h"
#include "app/Script.h"
#include "app/SdlWindow.h"
#ifndef BARKWELL_HEADLESS_PROGRAM
#include "app/OffscreenCanvas.h"
#endif
#include "app/StartedClock.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "engine/scene/template.h"
#include "game/boot/DataPath.h"
#include "game/boot/Version.h"
#include "game/boot/GameScene.h"
#include "game/boot/Launch.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/BannerOverlay.h"
#include "game/ads/ConsentFormOverlay.h"
#include "services/DesktopNotifications.h"

namespace app {

namespace {

#ifdef BARKWELL_HEADLESS_PROGRAM
// The headless program (`barkwell`) has no window and draws no picture: a run that needs either is handed to
// barkwell-window (HandOverRun) before anything starts, so these stand-ins are never asked for one.
struct Window {
    static std::unique_ptr<Window> Open(std::string& error, const std::string&) {
        error = "this program has no window";
        return nullptr;
    }
    void UsePictureCache(const std::string&) {}
    void Attach(eng::Scene&) {}
    void Detach(eng::Scene&) {}
    std::string Run(eng::Scene&, std::optional<double>, const std::string&, const std::function<void()>&) { return ""; }
    std::string SaveScreenshot(eng::Scene&, const std::string&) { return "this program draws no pictures"; }
    const SdlWindow::Shown& shown() const { return shown_; }
    SdlWindow::Shown shown_;
};
struct Canvas {
    Canvas(int, int) {}
    bool Save(eng::Scene&, const std::string&) { return false; }
    std::string lastError() const { return "this program draws no pictures"; }
};
#else
using Window = SdlWindow;
using Canvas = OffscreenCanvas;
#endif

void RegisterGameComponentsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { game::RegisterGameComponents(eng::ComponentRegistry::Global()); });
}

// The data folder, created where missing; "" when it cannot be made (then nothing is kept on disk).
std::string PrepareDataDir(const Options& o) {
    std::string dir = o.dataDir.empty() ? eng::DefaultDataDirectory("barkwell") : o.dataDir;
    if (eng::EnsureDirectory(dir)) return dir;
    std::cerr << "barkwell: cannot create the data folder " << dir << "; nothing will be saved this time\n";
    return "";
}

// One copy of the game a data folder: the run holds a lock on the folder itself (no file is made for it), so a
// second copy started on it finds out before it reads or writes anything there. Given up when the run ends,
// whatever ends it.
class FolderLock {
public:
    // False when another copy holds the folder; a folder that cannot be opened for a lock is not refused.
    bool Take(const std::string& dir) {
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

// What the program writes on the terminal may hold outside input (a script's line, a path, a stored text):
// its control characters go out written as \xNN, never as escape sequences the terminal would act on.
class PrintableBuf : public std::streambuf {
public:
    explicit PrintableBuf(std::streambuf* to) : to_(to) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const unsigned char ch = static_cast<unsigned char>(c);
        if ((ch < 0x20 && ch != '\n' && ch != '\t') || ch == 0x7f) {
            const std::string shown = eng::log::Printable(std::string(1, static_cast<char>(ch)));
            return to_->sputn(shown.data(), static_cast<std::streamsize>(shown.size())) ==
                           static_cast<std::streamsize>(shown.size())
                       ? c
                       : traits_type::eof();
        }
        return to_->sputc(static_cast<char>(ch));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (overflow(static_cast<unsigned char>(s[i])) == traits_type::eof()) return i;
        return n;
    }
    int sync() override { return to_->pubsync(); }

private:
    std::streambuf* to_;
};

// Puts the filter on the standard streams for the run, and takes it off after.
class PrintableOutput {
public:
    PrintableOutput() : errTarget_(std::cerr.rdbuf()), outTarget_(std::cout.rdbuf()), err_(errTarget_), out_(outTarget_) {
        std::cerr.rdbuf(&err_);
        std::cout.rdbuf(&out_);
    }
    ~PrintableOutput() {
        std::cerr.flush();
        std::cout.flush();
        std::cerr.rdbuf(errTarget_);
        std::cout.rdbuf(outTarget_);
    }

private:
    std::streambuf* errTarget_;
    std::streambuf* outTarget_;
    PrintableBuf err_, out_;
};

std::unique_ptr<eng::Settings> OpenSettings(const std::string& dir) {
    if (dir.empty()) return eng::Settings::InMemory();
    try {
        auto settings = eng::Settings::Open(dir + "/settings.sqlite3");
        // Told once when saving stops; the game plays on with the record in memory and saves it when it can.
        settings->OnProblem([](const std::string& problem) {
            if (problem.empty()) {
                eng::log::Info("the settings file takes writes again; the progress is saved");
                return;
            }
            eng::log::FileOnlyError(problem);
            std::cerr << "barkwell: your progress cannot be saved for now (" << problem
                      << "); the game goes on and saves it as soon as it can\n";
        });
        return settings;
    } catch (const eng::SettingsError& e) {
        // The file is left alone: it may hold the player's progress and be readable again later.
        eng::log::FileOnlyError(e.what());
        std::cerr << "barkwell: your saved progress cannot be read (" << e.what()
                  << "); playing without saving this time\n";
        return eng::Settings::InMemory();
    }
}

std::uint64_t Seed(const Options& o, bool headless) {
    if (o.seed) return *o.seed;
    // Headless runs repeat exactly; a player's session gets a fresh one, logged so it can be replayed.
    return headless ? 1 : std::random_device{}();
}

std::unique_ptr<Window> OpenWindow(const Options& o, const std::string& dataPath) {
    if (o.headless) return nullptr;
    std::string error;
    auto window = Window::Open(error, game::AssetsPathFor(dataPath));
    if (!window) {
        eng::log::Warning("no display (" + error + "), running headless");
        std::cerr << "barkwell: no display available (" << error << "); running headless\n";
    }
    return window;
}

// A scripted run without --seconds lasts until half a second after its last line.
std::optional<double> RunSeconds(const Options& o, const Script* script) {
    if (o.seconds) return o.seconds;
    if (o.monkey) return o.monkey;
    if (!script) return o.seconds;
    return script->lastTime() + 0.5;
}

// The picture of a headless run, made on first use.
struct HeadlessShots {
    eng::Scene& scene;
    std::unique_ptr<Canvas> canvas;
    // "" when saved, else why not.
    std::string Save(const std::string& path) {
        if (!canvas) {
            eng::Vec2 size = scene.camera().screenSize;
            canvas = std::make_unique<Canvas>(static_cast<int>(size.x), static_cast<int>(size.y));
        }
        return canvas->Save(scene, path) ? std::string() : canvas->lastError();
    }
};

// Returns the monkey's first broken rule, or nothing.
std::optional<std::string> RunHeadless(eng::Scene& scene, const Options& o, Script* script, Monkey* monkey,
                                       HeadlessShots& shots) {
    auto frames = static_cast<long long>(RunSeconds(o, script).value_or(kDefaultHeadlessSeconds) * 60.0 + 0.5);
    auto save = [&](const std::string& path) { return shots.Save(path); };
    for (long long i = 0; i < frames && !scene.quitRequested() && !QuitSignalled(); ++i) {
        if (script) script->BeforeFrame(scene, save);
        if (monkey) monkey->BeforeFrame(scene);
        scene.Frame(eng::Time::kFixedDelta);
        if (monkey)
            if (auto broken = monkey->AfterFrame(scene)) return broken;
    }
    return std::nullopt;
}

constexpr const char* kMonkeyStartTime = "2026-06-01T10:00:00Z";

#ifdef BARKWELL_HEADLESS_PROGRAM
// A window, a screenshot or a script line that saves one: what only barkwell-window can do.
bool NeedsPictures(const Options& o) {
    if (!o.headless) return !o.notifications;
    if (!o.screenshot.empty()) return true;
    if (o.script.empty()) return false;
    try {
        const Script script = Script::Load(o.script);
        for (const Script::Line& line : script.lines())
            if (line.kind == Script::Line::Kind::Screenshot) return true;
    } catch (const ScriptError&) {
        // Told by the run itself, which reads the script again.
    }
    return false;
}

// The same command line, played by barkwell-window beside this program; returns only when it cannot start.
int HandOverRun(int argc, char** argv) {
    const std::string program = (std::filesystem::path(eng::ExecutableDirectory()) / "barkwell-window").string();
    std::vector<char*> args(argv, argv + argc);
    if (args.empty()) args.push_back(nullptr);
    args[0] = const_cast<char*>(program.c_str());
    args.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv(program.c_str(), args.data());
    std::cerr << "barkwell: this run needs a window or a picture, which barkwell-window draws, and " << program
              << " cannot be started: " << std::strerror(errno) << "\n";
    return 1;
}
#endif

// Everything a run owns, declared so that the scene goes first, while settings and back ends still exist.
struct Session {
    std::unique_ptr<eng::Settings> settings;
    std::unique_ptr<eng::Clock> clock;
    StartedClock* startedClock = nullptr;  // the clock when it started at a given time
    eng::FixedNetwork network{true};
    std::uint64_t seed = 1;
    std::unique_ptr<DesktopServices> services;
    std::unique_ptr<Window> window;
    std::unique_ptr<eng::Scene> scene;
};

void BuildScene(Session& s, const Options& o) {
    s.scene = std::make_unique<eng::Scene>();
    eng::log::Info("random seed " + std::to_string(s.seed));
    s.scene->random().Seed(s.seed);
    if (o.now.empty() && !o.monkey) {
        s.clock = std::make_unique<eng::SystemClock>();
    } else {
        // A monkey's run repeats from its seed, so its clock starts at a fixed time unless told one.
        auto started = std::make_unique<StartedClock>(StartTicks(o.now.empty() ? kMonkeyStartTime : o.now), s.scene.get());
        s.startedClock = started.get();
        s.clock = std::move(started);
    }
    s.scene->SetClock(s.clock.get());
    s.scene->SetNetwork(&s.network);
    s.scene->camera().screenSize = {SdlWindow::kLogicalW, SdlWindow::kLogicalH};
    if (o.screenWidth && !s.window)
        s.scene->camera().screenSize = {static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)};
    if (s.window) s.window->Attach(*s.scene);
}

// The phone services of the run; a bad --ads profile is a bad command line.
bool StartServices(Session& s, const Options& o, const std::string& dataPath, const std::string& dataDir) {
    s.network.Set(!o.offline);
    DesktopServices::Config c;
    c.gameData = dataPath;
    c.dataDir = dataDir;
    c.adsProfile = o.ads;
    c.remoteConfig = o.remoteConfig;
    c.consentRegion = o.consentRegion;
    c.settings = s.settings.get();
    c.seed = s.seed;
    c.openPages = s.window != nullptr;
    try {
        s.services = std::make_unique<DesktopServices>(c, *s.clock, s.network);
    } catch (const eng::DataError& e) {
        std::cerr << "barkwell: option --ads: " << e.what() << "\n";
        return false;
    }
    return true;
}

game::LaunchOptions LaunchOf(const Options& o, const std::string& dataPath) {
    game::LaunchOptions launch;
    launch.dataDir = dataPath;
    std::string error;
    if (!o.level.empty() && !game::ParseCatalogueLevel(o.level, launch.levelMode, launch.levelNumber, error))
        launch.levelFile = o.level;
    launch.stroke = o.stroke;
    return launch;
}

int Play(Session& s, const Options& o, const std::string& dataPath) {
    RegisterGameComponentsOnce();
    std::optional<Script> script;
    if (!o.script.empty()) {
        try {
            script = Script::Load(o.script);
        } catch (const ScriptError& e) {
            std::cerr << "barkwell: " << e.what() << "\n";
            return 2;
        }
    }
    game::LaunchOptions launch = LaunchOf(o, dataPath);
    launch.services = s.services->View(*s.settings);
    // The person is told once, in stderr; the log file keeps the same line.
    // What the start writes (the session count, the record filled in, the first frame's checks) goes to disk
    // in one commit, made when the second frame begins.
    std::optional<eng::Settings::WriteBatch> startWrites;
    startWrites.emplace(*s.settings);
    s.scene->AddFrameStartHook([&startWrites, frames = 0]() mutable {
        if (++frames == 2) startWrites.reset();
    });
    try {
        game::Launch(*s.scene, *s.settings, launch);
    } catch (const game::OptionError& e) {
        eng::log::FileOnlyError(e.what());
        std::cerr << "barkwell: " << e.what() << "\n\n" << Usage();
        return 2;
    } catch (const eng::DataError& e) {
        eng::log::FileOnlyError(e.what());
        std::cerr << "barkwell: " << e.what() << "\n";
        return 1;
    }
    // What the start went on without is told too (it is in the log already).
    for (const std::string& line : game::DataProblemsOf(*s.scene).lines) std::cerr << "barkwell: " << line << "\n";
    // A player at the window sees each ad and decides when to close it.
    svc::SimulatedAdNetwork* ads = s.services->adNetwork();
    svc::SimulatedMobileAds* mobile = s.services->mobileAds();
    const bool adsShown = s.window || o.adsOnScreen;
    if (adsShown && ads) ads->SetPresenter(game::AdOverlay::Find(*s.scene));
    if (adsShown && mobile) mobile->SetAdPresenter(game::AdOverlay::Find(*s.scene));
    // Banners and the consent form are drawn headless too, so screenshots show what a player sees.
    if (mobile) mobile->SetBannerPresenter(game::BannerOverlay::Find(*s.scene));
    s.services->consent().SetPresenter(game::ConsentFormOverlay::Find(*s.scene));
    // The presenters are the scene's objects: the services forget them before the scene goes, on every way out.
    struct Forget {
        Session& s;
        ~Forget() {
            if (auto* a = s.services->adNetwork()) a->SetPresenter(nullptr);
            if (auto* m = s.services->mobileAds()) {
                m->SetAdPresenter(nullptr);
                m->SetBannerPresenter(nullptr);
            }
            s.services->consent().SetPresenter(nullptr);
        }
    } forget{s};
    Script* lines = script ? &*script : nullptr;
    std::optional<Monkey> monkey;
    if (o.monkey) {
        StartedClock* clock = s.startedClock;
        monkey.emplace(s.seed, [clock](std::int64_t seconds) { clock->Skip(seconds); });
    }
    std::optional<std::string> broken;
    std::string shotError;
    try {
        if (s.window) {
            std::function<void()> before;
            if (lines)
                before = [&] {
                    lines->BeforeFrame(*s.scene, [&](const std::string& path) { return s.window->SaveScreenshot(*s.scene, path); });
                };
            if (monkey)
                before = [&] {
                    // The rules of the frame just shown, then the next action.
                    if (s.scene->time().frameCount > 0 && !broken) broken = monkey->AfterFrame(*s.scene);
                    if (broken) s.scene->RequestQuit();
                    else monkey->BeforeFrame(*s.scene);
                };
            shotError = s.window->Run(*s.scene, RunSeconds(o, lines), o.screenshot, before);
        } else {
            HeadlessShots shots{*s.scene, nullptr};
            broken = RunHeadless(*s.scene, o, lines, monkey ? &*monkey : nullptr, shots);
            if (!o.screenshot.empty()) shotError = shots.Save(o.screenshot);
        }
    } catch (const ScriptError& e) {
        eng::log::FileOnlyError(e.what());
        std::cerr << "barkwell: " << e.what() << "\n";
        return 1;
    }
    if (QuitSignalled()) {
        QuitSignalSeen();
        eng::log::Info("signal " + std::to_string(QuitSignalNumber()) + ": the game saves and ends");
    }
    if (monkey) std::cerr << "barkwell: monkey " << monkey->Summary() << "\n";
    if (o.report) std::cout << game::Report(*s.scene).dump() << std::endl;
    if (broken) {
        eng::log::FileOnlyError(*broken);
        std::cerr << "barkwell: " << *broken << "\n";
        return 3;
    }
    if (!shotError.empty()) {
        std::cerr << "barkwell: option --screenshot: cannot save " << o.screenshot << ": " << shotError << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace {

WindowRunTimes lastWindowRun;

}  // namespace

const WindowRunTimes& LastWindowRun() { return lastWindowRun; }

int RunHost(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    PrintableOutput printable;
    ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.ok()) {
        std::cerr << "barkwell: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << Usage();
        return 0;
    }
    if (o.version) {
        std::cout << "barkwell " << game::Version() << "\n";
        return 0;
    }
#ifdef BARKWELL_HEADLESS_PROGRAM
    if (NeedsPictures(o)) return HandOverRun(argc, argv);
#endif
    CatchQuitSignals();
    if (!o.tz.empty()) eng::SetProcessTimeZone(eng::PosixTimeZone(o.tz));
    std::string dir = PrepareDataDir(o);
    FolderLock folderLock;
    if (!dir.empty() && !o.notifications && !folderLock.Take(dir)) {
        std::cerr << "barkwell: the data folder " << dir
                  << " is in use by another copy of the game; this copy ends without touching it\n";
        return 1;
    }
    eng::log::Init(dir.empty() ? "" : dir + "/barkwell.log", o.verbose);
    game::DataPathSearch data = game::FindDataPath(o.dataPath);
    if (data.found.empty()) {
        eng::log::FileOnlyError(data.error);
        std::cerr << "barkwell: " << data.error << "\n";
        return 1;
    }
    Session s;
    s.settings = OpenSettings(dir);
    if (o.notifications) {
        std::cout << svc::DesktopNotifications::Listing(*s.settings);
        return 0;
    }
    s.window = OpenWindow(o, data.found);
    if (s.window && !dir.empty()) s.window->UsePictureCache(dir + "/pictures");
    s.seed = Seed(o, !s.window);
    BuildScene(s, o);
    if (!StartServices(s, o, data.found, dir)) {
        if (s.window) s.window->Detach(*s.scene);
        return 2;
    }
    s.services->Attach(*s.scene);
    if (!s.window) s.services->AnswerOnGameClock();
    s.services->StopWaitingWhen(QuitSignalled);
    int code = Play(s, o, data.found);
    if (s.window) {
        const SdlWindow::Shown& shown = s.window->shown();
        lastWindowRun = {std::chrono::duration<double>(shown.first - started).count(), shown.frames, shown.seconds, shown.longest,
                         shown.gaps, shown.work};
    }
    // Objects may save or stop sounds as they go; they do it while settings and back ends still exist.
    s.scene->DestroyImmediateAll();
    if (s.window) s.window->Detach(*s.scene);
    return code;
}

}  // namespace app
