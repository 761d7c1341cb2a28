#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Game seconds a headless run lasts when --seconds is not given: the loading screen, one level's
// countdown and its win popup fit in it.
inline constexpr double kDefaultHeadlessSeconds = 20.0;
// The longest run --seconds or a script's times may ask for: a week of game time.
inline constexpr double kMaxRunSeconds = 604800.0;
// The sides a headless screen may have, in pixels.
inline constexpr int kMinScreenSide = 320, kMaxScreenSide = 4096;

// The command line of the game.
struct Options {
    bool headless = false;
    std::optional<double> seconds;       // game seconds, then quit
    std::string dataDir;                 // where settings and the log live
    std::string dataPath;                // the game's data folder; empty: found beside the program
    std::optional<std::uint64_t> seed;   // the run's random seed
    std::string level;                   // start in this level map, or MODE:N of the catalogue
    std::string stroke;                  // "hint" or world points "x,y x,y ..."
    bool report = false;                 // print the game's report as one JSON line at exit
    std::string screenshot;              // save the last frame as a PNG
    std::string script;                  // timed taps, strokes, backs and screenshots
    std::string now;                     // the local clock starts at this ISO 8601 date-time
    std::string tz;                      // the local time zone: UTC, a fixed offset or a zoneinfo name
    std::string ads = "always";          // ad network profile: a name in data/ads/ or a profile file
    bool offline = false;                // the network is unreachable
    bool adsOnScreen = false;            // headless: full-screen ads stand on the screen as in the window
    std::string remoteConfig;            // remote values from here instead of the build setting
    std::string consentRegion;           // "eea" or "other" instead of the build setting
    bool notifications = false;          // list the scheduled reminders and exit
    bool verbose = false;                // echo the diagnostic log on stderr
    std::optional<double> monkey;        // game seconds of self-play with the rules checked every frame
    int screenWidth = 0, screenHeight = 0;  // a headless screen other than the window's 720x1280
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good; otherwise names the option
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Values follow their option ("--seed 7") or are
// joined to it ("--seed=7").
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string Usage();

}  // namespace app
