// The browser's host: the page hands the game one frame per animation frame (the browser owns the loop),
// the player's data folder lives in the browser's persistent storage, and the page's address carries
// the command line (?level=normal:1&offline&seed=7).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DesktopServices.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/web/WebWindow.h"
#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/storage/settings.h"
#include "game/DataPath.h"
#include "game/Launch.h"
#include "game/StrokeDriver.h"
#include "game/ads/AdOverlay.h"

namespace app {

namespace {

constexpr const char* kGameData = "/game/data";  // packed with the page
constexpr const char* kStore = "/persist";        // the player's data folder, kept by the browser

// The persistent folder, filled from the browser's storage before the game starts. Every change of a
// file under it is written back to the browser's storage right after the frame that made it, so a
// record the game saves survives a reload or a closed tab.
EM_JS(void, MountStore, (const char* folder), {
    var root = UTF8ToString(folder);
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    var dirty = false, syncing = false;
    Module.barkwellSaves = 0;
    Module.barkwellFrames = function() { return Module.barkwellFrameCount || 0; };
    Module.barkwellSavePending = function() { return dirty || syncing; };
    function flush() {
        if (syncing || !dirty) return;
        dirty = false;
        syncing = true;
        FS.syncfs(false, function(err) {
            syncing = false;
            if (err) console.warn("barkwell: the browser's storage refused the save", err);
            else Module.barkwellSaves++;
            if (dirty) setTimeout(flush, 0);
        });
    }
    function changed(path) {
        if (typeof path !== "string" || path.indexOf(root + "/") !== 0 || dirty) return;
        dirty = true;
        setTimeout(flush, 0);
    }
    var pathOf = {
        write: function(a) { return a[0] && a[0].path; },
        ftruncate: function(a) { var s = FS.getStream(a[0]); return s && s.path; },
        truncate: function(a) { return a[0]; },
        unlink: function(a) { return a[0]; },
        rename: function(a) { return a[1]; },
        mkdir: function(a) { return a[0]; },
        rmdir: function(a) { return a[0]; },
    };
    Object.keys(pathOf).forEach(function(name) {
        var original = FS[name];
        FS[name] = function() {
            var result = original.apply(FS, arguments);
            changed(pathOf[name](arguments));
            return result;
        };
    });
    Module.barkwellStoreReady = false;
    FS.syncfs(true, function(err) {
        if (err) console.warn("barkwell: the browser's storage cannot be read; starting afresh", err);
        Module.barkwellStoreReady = true;
    });
});

EM_JS(int, StoreReady, (), { return Module.barkwellStoreReady ? 1 : 0; });
EM_JS(int, BrowserOnline, (), { return navigator.onLine === false ? 0 : 1; });

// The page address's query as command-line arguments: ?level=normal:1&offline -> --level normal:1 --offline.
EM_JS(char*, QueryArguments, (), {
    var out = [];
    new URLSearchParams(location.search).forEach(function(value, key) {
        out.push("--" + key);
        if (value !== "") out.push(value);
    });
    return allocateUTF8(out.join("\n"));
});

EM_JS(void, TellPage, (const char* what, const char* text), {
    if (Module.onGameStatus) Module.onGameStatus(UTF8ToString(what), UTF8ToString(text));
});

// The frames drawn so far, for the page; the first one's time since the page's load.
EM_JS(void, CountFrame, (), {
    Module.barkwellFrameCount = (Module.barkwellFrameCount || 0) + 1;
    if (Module.barkwellFirstFrameMs === undefined) Module.barkwellFirstFrameMs = performance.now();
});

std::vector<std::string> PageArguments() {
    char* text = QueryArguments();
    std::vector<std::string> args;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    std::free(text);
    return args;
}

void Fail(const std::string& message) {
    eng::log::FileOnlyError(message);
    TellPage("error", message.c_str());
}

// Everything the page's game owns, in the order the desktop host keeps: the scene goes first.
struct WebGame {
    Options options;
    std::unique_ptr<eng::Settings> settings;
    eng::SystemClock clock;
    eng::FixedNetwork network{true};
    std::uint64_t seed = 1;
    std::unique_ptr<DesktopServices> services;
    std::unique_ptr<WebWindow> window;
    std::unique_ptr<eng::Scene> scene;
    bool started = false, failed = false;
    double lastMs = 0.0;
    long long frames = 0;
};

WebGame* game = nullptr;

std::unique_ptr<eng::Settings> OpenSettings() {
    const std::string path = std::string(kStore) + "/settings.sqlite3";
    try {
        return eng::Settings::Open(path);
    } catch (const eng::SettingsError& e) {
        // The file is left alone: it may hold the player's progress and be readable again later.
        eng::log::FileOnlyError(e.what());
        return eng::Settings::InMemory();
    }
}

bool Start(WebGame& g) {
    ParsedOptions parsed = ParseOptions(PageArguments());
    if (!parsed.ok()) {
        Fail("the page's address: " + parsed.error);
        return false;
    }
    g.options = parsed.options;
    const Options& o = g.options;
    eng::log::Init("/tmp/barkwell.log", o.verbose);
    g.settings = OpenSettings();
    std::string error;
    g.window = WebWindow::Open(error, game::AssetsPathFor(kGameData));
    if (!g.window) {
        Fail("this browser cannot draw the game: " + error);
        return false;
    }
    g.seed = o.seed ? *o.seed : std::random_device{}();
    g.scene = std::make_unique<eng::Scene>();
    eng::log::Info("random seed " + std::to_string(g.seed));
    g.scene->random().Seed(g.seed);
    g.scene->SetClock(&g.clock);
    g.network.Set(!o.offline && BrowserOnline());
    g.scene->SetNetwork(&g.network);
    g.scene->camera().screenSize = {static_cast<float>(WebWindow::kLogicalW), static_cast<float>(g.window->logicalHeight())};
    g.window->Attach(*g.scene);

    DesktopServices::Config c;
    c.gameData = kGameData;
    c.dataDir = kStore;
    c.adsProfile = o.ads;
    c.remoteConfig = o.remoteConfig;
    c.seed = g.seed;
    try {
        g.services = std::make_unique<DesktopServices>(c, g.clock, g.network);
    } catch (const eng::DataError& e) {
        Fail(std::string("the page's address, ads: ") + e.what());
        return false;
    }
    g.services->Attach(*g.scene);

    game::RegisterGameComponents(eng::ComponentRegistry::Global());
    game::LaunchOptions launch;
    launch.dataDir = kGameData;
    if (!o.level.empty() && !game::ParseCatalogueLevel(o.level, launch.levelMode, launch.levelNumber, error))
        launch.levelFile = o.level;
    launch.stroke = o.stroke;
    launch.services = g.services->View(*g.settings);
    try {
        game::Launch(*g.scene, *g.settings, launch);
    } catch (const eng::DataError& e) {
        Fail(e.what());
        return false;
    }
    if (auto* ads = g.services->adNetwork()) ads->SetPresenter(game::AdOverlay::Find(*g.scene));
    TellPage("started", "");
    return true;
}

void Frame(void*) {
    WebGame& g = *game;
    if (g.failed) return;
    if (!g.started) {
        if (!StoreReady()) return;
        g.started = true;
        if (!Start(g)) {
            g.failed = true;
            emscripten_cancel_main_loop();
            return;
        }
        g.lastMs = emscripten_get_now();
    }
    const double now = emscripten_get_now();
    // The first frame is a whole step; a hidden tab's long gap does not jump the game ahead.
    double dt = g.frames == 0 ? 1.0 / 60.0 : (now - g.lastMs) / 1000.0;
    dt = dt < 0.0 ? 0.0 : (dt > 0.25 ? 0.25 : dt);
    g.lastMs = now;
    g.network.Set(!g.options.offline && BrowserOnline());
    try {
        g.window->PollEvents(*g.scene);
        g.scene->Frame(dt);
    } catch (const std::exception& e) {
        // The desktop would end with the message; the page shows it and stops.
        Fail(std::string("the game stopped: ") + e.what());
        g.failed = true;
        emscripten_cancel_main_loop();
        return;
    }
    ++g.frames;
    CountFrame();
    if (g.scene->quitRequested()) {
        emscripten_cancel_main_loop();
        g.scene->DestroyImmediateAll();
        TellPage("ended", "");
    }
}

}  // namespace

}  // namespace app

// What the page (and its tests) can read of the game: the report of --report, the stored record, the
// frames drawn and the hint of the level that is up. A JSON text the caller frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* barkwell_state() {
    nlohmann::json state = nlohmann::json::object();
    app::WebGame* g = app::game;
    state["frames"] = g ? g->frames : 0;
    if (g && g->started && !g->failed && g->scene) {
        state["report"] = game::Report(*g->scene);
        const eng::Camera& camera = g->scene->camera();
        state["screen"] = {camera.screenSize.x, camera.screenSize.y};
        // The hint of the level that is up, in screen pixels, for a finger to follow.
        nlohmann::json hint = nlohmann::json::array();
        for (eng::Vec2 p : game::StrokeDriver::HintPoints()) {
            eng::Vec2 s = camera.WorldToScreen(p);
            hint.push_back({s.x, s.y});
        }
        state["hint"] = hint;
        nlohmann::json record = nlohmann::json::parse(g->settings->GetString("PlayerData"), nullptr, false);
        state["record"] = record.is_discarded() ? nlohmann::json() : record;
    }
    const std::string text = state.dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Where a tap on the visible widget of that object name lands, and how large it is drawn, in screen pixels:
// "[x,y,width,height]", or "null" when no such widget shows or something covers it. A JSON text the caller frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* barkwell_widget(const char* name) {
    nlohmann::json at;
    app::WebGame* g = app::game;
    if (g && g->started && !g->failed && g->scene)
        if (eng::UIElement* e = app::VisibleWidget(*g->scene, name); e && (!e->raycastTarget || app::TakesTap(*g->scene, *e)))
            at = {e->ScreenCenter().x, e->ScreenCenter().y, e->ScreenSize().x, e->ScreenSize().y};
    const std::string text = at.dump();
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The browser's back button: the phone's back button of the game.
extern "C" EMSCRIPTEN_KEEPALIVE void barkwell_back() {
    app::WebGame* g = app::game;
    if (g && g->started && !g->failed && g->scene) g->scene->input().InjectBack();
}

int main() {
    app::game = new app::WebGame();  // lives as long as the page
    app::MountStore(app::kStore);
    // The browser calls a frame on each of its animation frames; main returns at once and the game lives on.
    emscripten_set_main_loop_arg(app::Frame, nullptr, 0, 0);
    return 0;
}
