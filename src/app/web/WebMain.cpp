// The browser's host: the page hands the game one frame per animation frame (the browser owns the loop),
// the player's data folder lives in the browser's persistent storage, and the page's address carries
// the command line (?level=normal:1&offline&seed=7).
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DesktopServices.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/StartedClock.h"
#include "app/web/WebWindow.h"
#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/storage/settings.h"
#include "game/boot/DataPath.h"
#include "game/boot/Launch.h"
#include "game/level/StrokeDriver.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/ConsentFormOverlay.h"
#include "game/progress/DateTimeHelper.h"

namespace app {

namespace {

constexpr const char* kGameData = "/game/data";  // packed with the page
constexpr const char* kStore = "/persist";        // the player's data folder, kept by the browser

// The persistent folder, filled from the browser's storage before the game starts. A change of a file
// under it is written back to the browser's storage right after the frame that made it, and at once when
// the page is hidden or left, so a record the game saves survives a reload or a closed tab. One
// synchronisation runs at a time: a change made while one runs is written by the next, started as it ends.
EM_JS(void, MountStore, (const char* folder), {
    var root = UTF8ToString(folder);
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    var ready = false, dirty = false, syncing = false, timer = 0, retryMs = 1000;
    // The paths changed since the last synchronisation began, and those the running one is writing.
    var pending = {}, writing = {};
    Module.barkwellSaves = 0;
    Module.barkwellSyncs = 0;
    Module.barkwellFrames = function() { return Module.barkwellFrameCount || 0; };
    Module.barkwellSavePending = function() { return dirty || syncing; };
    function later(ms) {
        if (!timer) timer = setTimeout(function() { timer = 0; flush(); }, ms);
    }
    function flush() {
        if (!ready || syncing || !dirty) return;
        if (timer) { clearTimeout(timer); timer = 0; }
        dirty = false;
        syncing = true;
        writing = Object.assign(writing, pending);
        pending = {};
        Module.barkwellSyncs++;
        FS.syncfs(false, function(err) {
            syncing = false;
            if (err) {
                // Kept for the next try; the game goes on with its record in memory.
                console.warn("barkwell: the browser's storage refused the save; trying again", err);
                pending = Object.assign(pending, writing);
                writing = {};
                dirty = true;
                later(retryMs);
                return;
            }
            writing = {};
            Module.barkwellSaves++;
            if (dirty) later(0);
            else dropUnsaved();
        });
    }
    Module.barkwellFlush = flush;
    function changed(paths) {
        // The first read fills the folder through these calls too; those are no changes to write back.
        if (!ready) return;
        paths.forEach(function(path) {
            if (typeof path !== "string" || path.indexOf(root + "/") !== 0) return;
            pending[path] = true;
            dirty = true;
        });
        if (dirty && !syncing) later(0);
    }
    var pathsOf = {
        write: function(a) { return [a[0] && a[0].path]; },
        ftruncate: function(a) { var s = FS.getStream(a[0]); return [s && s.path]; },
        truncate: function(a) { return [a[0]]; },
        unlink: function(a) { return [a[0]]; },
        rename: function(a) { return [a[0], a[1]]; },
        mkdir: function(a) { return [a[0]]; },
        rmdir: function(a) { return [a[0]]; },
    };
    Object.keys(pathsOf).forEach(function(name) {
        var original = FS[name];
        FS[name] = function() {
            var result = original.apply(FS, arguments);
            changed(pathsOf[name](arguments));
            return result;
        };
    });
    // A hidden page may never draw another frame, and a left one will not: the game saves what it holds
    // (as a phone's game does when it goes to the background) and the store is written at once. The
    // browser's storage takes a write in several steps, which a page being left may not live to finish,
    // so the files it would write are also kept at once in the page's local storage, which takes them
    // whole; the next start writes them back, and they are dropped as soon as a synchronisation has stored them.
    var unsavedKey = "barkwell-unsaved:" + root;
    // The files changed since the store last took a whole synchronisation, each as its bytes (base64) or
    // null when it is gone.
    function keepUnsaved() {
        var files = {};
        Object.keys(Object.assign({}, writing, pending)).forEach(function(path) {
            var found = FS.analyzePath(path);
            if (!found.exists) { files[path] = null; return; }
            if (!FS.isFile(found.object.mode)) return;
            var bytes = FS.readFile(path), text = "";
            for (var i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            files[path] = btoa(text);
        });
        try {
            localStorage.setItem(unsavedKey, JSON.stringify(files));
        } catch (e) {
            console.warn("barkwell: the page's local storage cannot keep the last save", e);
        }
    }
    function restoreUnsaved() {
        var text = null;
        try { text = localStorage.getItem(unsavedKey); } catch (e) {}
        if (!text) return;
        var files = JSON.parse(text);
        Object.keys(files).forEach(function(path) {
            if (path.indexOf(root + "/") !== 0 || path.indexOf("/../") >= 0) return;
            if (files[path] === null) {
                if (FS.analyzePath(path).exists) FS.unlink(path);
                return;
            }
            var bytes = atob(files[path]), data = new Uint8Array(bytes.length);
            for (var i = 0; i < bytes.length; ++i) data[i] = bytes.charCodeAt(i);
            var parts = path.substring(root.length + 1).split("/"), dir = root;
            for (var p = 0; p < parts.length - 1; ++p) {
                dir += "/" + parts[p];
                if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
            }
            FS.writeFile(path, data);
        });
        dirty = true;
    }
    function dropUnsaved() {
        try { localStorage.removeItem(unsavedKey); } catch (e) {}
    }
    function hidden() {
        if (Module._barkwell_page_hidden) Module._barkwell_page_hidden(1);
        if (!ready || (!dirty && !syncing)) return;
        keepUnsaved();
        flush();
    }
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") hidden();
        else if (Module._barkwell_page_hidden) Module._barkwell_page_hidden(0);
    });
    window.addEventListener("pagehide", hidden);
    Module.barkwellStoreReady = false;
    FS.syncfs(true, function(err) {
        if (err) console.warn("barkwell: the browser's storage cannot be read; starting afresh", err);
        restoreUnsaved();
        ready = true;
        flush();
        Module.barkwellStoreReady = true;
    });
});

EM_JS(int, StoreReady, (), { return Module.barkwellStoreReady ? 1 : 0; });
EM_JS(int, BrowserOnline, (), { return navigator.onLine === false ? 0 : 1; });

// The page address's query, one [name, value] pair per parameter, as a JSON text the caller frees.
EM_JS(char*, QueryParameters, (), {
    var out = [];
    new URLSearchParams(location.search).forEach(function(value, key) { out.push([key, value]); });
    return allocateUTF8(JSON.stringify(out));
});

EM_JS(void, TellPage, (const char* what, const char* text), {
    if (Module.onGameStatus) Module.onGameStatus(UTF8ToString(what), UTF8ToString(text));
});

// The frames drawn so far, for the page; the first one's time since the page's load.
EM_JS(void, CountFrame, (), {
    Module.barkwellFrameCount = (Module.barkwellFrameCount || 0) + 1;
    if (Module.barkwellFirstFrameMs === undefined) Module.barkwellFirstFrameMs = performance.now();
});

// The options the page takes; every other option of the command line is refused by name, with the reason
// when it is one of these.
const std::set<std::string>& PageOptions() {
    static const std::set<std::string> m = {"level", "stroke", "seed", "seconds", "now", "ads", "offline",
                                            "remote-config", "consent-region", "verbose"};
    return m;
}

const std::map<std::string, std::string>& DesktopOnlyReasons() {
    static const std::map<std::string, std::string> m = {
        {"headless", "the page always draws"},
        {"ads-on-screen", "the page always shows its ads on the screen"},
        {"data-dir", "the page keeps the progress in the browser's storage"},
        {"data-path", "the game's data is packed with the page"},
        {"screen", "the browser's window sets the screen"},
        {"screenshot", "the page writes no files"},
        {"report", "the page has no terminal to print on"},
        {"script", "the page reads no files"},
        {"notifications", "the page has no terminal to print on"},
        {"monkey", "the self-play runs on the desktop only"},
        {"tz", "the page keeps the device's time zone"},
        {"help", "the README lists the options of the address"},
        {"version", "the page shows its version under its loading line"},
    };
    return m;
}

// A name or value as the page's error shows it: every control character, line breaks too, as \xNN.
std::string Shown(const std::string& text) { return "'" + eng::log::Printable(text, false) + "'"; }

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Each parameter of the page's address as one option: "level=normal:3" is --level=normal:3, "offline" is
// --offline. The value stays joined to its option, so no value can become another option. Empty and an
// error naming the parameter when one cannot be an option of the page.
std::vector<std::string> PageArguments(std::string& error) {
    char* text = QueryParameters();
    nlohmann::json pairs = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    std::vector<std::string> args;
    if (!pairs.is_array()) {
        error = "it cannot be read";
        return {};
    }
    for (const auto& pair : pairs) {
        const std::string name = pair.at(0).get<std::string>(), value = pair.at(1).get<std::string>();
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        });
        if (!plain || name.front() == '-') {
            error = Shown(name) + " is not an option";
            return {};
        }
        if (!PageOptions().count(name)) {
            // An option of the desktop program is named as such; any other name is an unknown option.
            const ParsedOptions alone = ParseOptions({"--" + name});
            if (alone.error.rfind("unknown option", 0) == 0) {
                error = alone.error;
            } else {
                auto reason = DesktopOnlyReasons().find(name);
                error = "option --" + name + " is not for the page: " +
                        (reason != DesktopOnlyReasons().end() ? reason->second : "it is the desktop program's");
            }
            return {};
        }
        if (HasControlCharacter(value)) {
            error = "option --" + name + " " + Shown(value) + ": a value holds no control characters (line breaks, tabs)";
            return {};
        }
        args.push_back(value.empty() ? "--" + name : "--" + name + "=" + value);
    }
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
    std::unique_ptr<eng::Clock> clock;  // the device's, or one started at --now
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
    std::string refused;
    std::vector<std::string> args = PageArguments(refused);
    if (!refused.empty()) {
        Fail("the page's address: " + refused);
        return false;
    }
    ParsedOptions parsed = ParseOptions(args);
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
    if (o.now.empty()) g.clock = std::make_unique<eng::SystemClock>();
    else g.clock = std::make_unique<StartedClock>(StartTicks(o.now), g.scene.get());
    g.scene->SetClock(g.clock.get());
    g.network.Set(!o.offline && BrowserOnline());
    g.scene->SetNetwork(&g.network);
    g.scene->camera().screenSize = {static_cast<float>(WebWindow::kLogicalW), static_cast<float>(g.window->logicalHeight())};
    g.window->Attach(*g.scene);

    DesktopServices::Config c;
    c.gameData = kGameData;
    c.dataDir = kStore;
    c.adsProfile = o.ads;
    c.remoteConfig = o.remoteConfig;
    c.consentRegion = o.consentRegion;
    c.settings = g.settings.get();
    c.seed = g.seed;
    try {
        g.services = std::make_unique<DesktopServices>(c, *g.clock, g.network);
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
        const std::string what = e.what();
        const bool ofLevel = !launch.levelFile.empty() && what.rfind(launch.levelFile, 0) == 0;
        Fail(ofLevel ? "the page's address: option --level: " + what : what);
        return false;
    }
    if (auto* ads = g.services->adNetwork()) ads->SetPresenter(game::AdOverlay::Find(*g.scene));
    g.services->consent().SetPresenter(game::ConsentFormOverlay::Find(*g.scene));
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
    if (g.options.seconds && g.scene->time().realtime >= *g.options.seconds) g.scene->RequestQuit();
    if (g.scene->quitRequested()) {
        emscripten_cancel_main_loop();
        g.scene->DestroyImmediateAll();
        TellPage("ended", "");
    }
}

}  // namespace

}  // namespace app

// What the page (and its tests) can read of the game: the report of --report, the stored record, the
// frames drawn, the game's local clock and the hint of the level that is up. A JSON text the caller frees.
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
        state["clock"] = game::DateTimeHelper::Now(*g->clock).ToString();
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

// The page was hidden (1) or shown again (0): a hidden game pauses and saves what it holds.
extern "C" EMSCRIPTEN_KEEPALIVE void barkwell_page_hidden(int hidden) {
    app::WebGame* g = app::game;
    if (g && g->started && !g->failed && g->scene && g->window) g->window->SetPaused(*g->scene, hidden != 0);
}

// The browser's back button: the phone's back button of the game.
extern "C" EMSCRIPTEN_KEEPALIVE void barkwell_back() {
    app::WebGame* g = app::game;
    if (g && g->started && !g->failed && g->scene) g->scene->input().InjectBack();
}

int main() {
    app::game = new app::WebGame();  // lives as long as the page
    // Relative paths of the address (level=data/levels/level01.tmj) are read from beside the packed data,
    // as a desktop run reads them from the repository folder.
    if (chdir("/game") != 0) std::cerr << "barkwell: the packed data is missing\n";
    app::MountStore(app::kStore);
    // The browser calls a frame on each of its animation frames; main returns at once and the game lives on.
    emscripten_set_main_loop_arg(app::Frame, nullptr, 0, 0);
    return 0;
}
