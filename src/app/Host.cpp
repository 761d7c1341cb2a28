#include "app/Host.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "app/OffscreenCanvas.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/SdlWindow.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "engine/scene/template.h"
#include "game/Launch.h"

namespace app {

namespace {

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

std::unique_ptr<eng::Settings> OpenSettings(const std::string& dir) {
    if (dir.empty()) return eng::Settings::InMemory();
    try {
        return eng::Settings::Open(dir + "/settings.sqlite3");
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

std::unique_ptr<SdlWindow> OpenWindow(const Options& o) {
    if (o.headless) return nullptr;
    std::string error;
    auto window = SdlWindow::Open(error);
    if (!window) {
        eng::log::Warning("no display (" + error + "), running headless");
        std::cerr << "barkwell: no display available (" << error << "); running headless\n";
    }
    return window;
}

// A scripted run without --seconds lasts until half a second after its last line.
std::optional<double> RunSeconds(const Options& o, const Script* script) {
    if (o.seconds || !script) return o.seconds;
    return script->lastTime() + 0.5;
}

// The picture of a headless run, made on first use.
struct HeadlessShots {
    eng::Scene& scene;
    std::unique_ptr<OffscreenCanvas> canvas;
    bool Save(const std::string& path) {
        if (!canvas) {
            eng::Vec2 size = scene.camera().screenSize;
            canvas = std::make_unique<OffscreenCanvas>(static_cast<int>(size.x), static_cast<int>(size.y));
        }
        return canvas->Save(scene, path);
    }
};

void RunHeadless(eng::Scene& scene, const Options& o, Script* script, HeadlessShots& shots) {
    auto frames = static_cast<long long>(RunSeconds(o, script).value_or(kDefaultHeadlessSeconds) * 60.0 + 0.5);
    auto save = [&](const std::string& path) { return shots.Save(path); };
    for (long long i = 0; i < frames && !scene.quitRequested(); ++i) {
        if (script) script->BeforeFrame(scene, save);
        scene.Frame(eng::Time::kFixedDelta);
    }
}

// Everything a run owns, declared so that the scene goes first, while settings and back ends still exist.
struct Session {
    std::unique_ptr<eng::Settings> settings;
    eng::SystemClock clock;
    eng::FixedNetwork network{true};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<eng::Scene> scene;
};

void BuildScene(Session& s, const Options& o) {
    s.scene = std::make_unique<eng::Scene>();
    std::uint64_t seed = Seed(o, !s.window);
    eng::log::Info("random seed " + std::to_string(seed));
    s.scene->random().Seed(seed);
    s.scene->SetClock(&s.clock);
    s.scene->SetNetwork(&s.network);
    s.scene->camera().screenSize = {SdlWindow::kLogicalW, SdlWindow::kLogicalH};
    if (s.window) s.window->Attach(*s.scene);
}

int Play(Session& s, const Options& o) {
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
    game::LaunchOptions launch;
    // No start screens yet: a plain run opens the first level.
    launch.levelFile = o.level.empty() ? std::string(BARKWELL_DATA_DIR) + "/levels/level01.tmj" : o.level;
    launch.stroke = o.stroke;
    // The person is told once, in stderr; the log file keeps the same line.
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
    Script* lines = script ? &*script : nullptr;
    try {
        if (s.window) {
            std::function<void()> before;
            if (lines)
                before = [&] {
                    lines->BeforeFrame(*s.scene, [&](const std::string& path) { return s.window->SaveScreenshot(*s.scene, path); });
                };
            s.window->Run(*s.scene, RunSeconds(o, lines), o.screenshot, before);
        } else {
            HeadlessShots shots{*s.scene, nullptr};
            RunHeadless(*s.scene, o, lines, shots);
            if (!o.screenshot.empty() && !shots.Save(o.screenshot))
                std::cerr << "barkwell: cannot save " << o.screenshot << "\n";
        }
    } catch (const ScriptError& e) {
        eng::log::Error(e.what());
        std::cerr << "barkwell: " << e.what() << "\n";
        return 1;
    }
    if (o.report) std::cout << game::Report(*s.scene).dump() << std::endl;
    return 0;
}

}  // namespace

int RunHost(int argc, char** argv) {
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
    std::string dir = PrepareDataDir(o);
    eng::log::Init(dir.empty() ? "" : dir + "/barkwell.log");
    Session s;
    s.settings = OpenSettings(dir);
    s.window = OpenWindow(o);
    BuildScene(s, o);
    int code = Play(s, o);
    // Objects may save or stop sounds as they go; they do it while settings and back ends still exist.
    s.scene->DestroyImmediateAll();
    if (s.window) s.window->Detach(*s.scene);
    return code;
}

}  // namespace app
