/*
 * Turns the words of the command line into an Options value, or into one error text. ParseOptions
 * hands each word to ParseOne, which looks it up among the flags and then among the options that
 * take a value, and calls the setter found there. A setter returns "" once it has stored the
 * value, and otherwise the reason it was refused. The first error ends the parse, and rules about
 * two options together are tested only after the last word.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

#include "engine/platform/compat.h"
#include "engine/platform/platform.h"
#include "game/boot/Launch.h"
#include "game/level/StrokeDriver.h"
#include "game/progress/DateTimeHelper.h"

namespace app {

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Whole text as a number, nothing left over.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // Decided at compile time, so each number type compiles only its own branch.
    if constexpr (std::is_floating_point_v<T>) {
        return eng::ParseNumber(text, out);
    } else {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        // from_chars stops quietly at the first character it cannot use: "12x" gives 12 with no
        // error, and only ptr falling short of end shows the leftover. A number too big for T
        // comes back as an error in ec.
        return ec == std::errc() && ptr == end && !text.empty();
    }
}

std::string SetSeconds(Options& o, const std::string& name, const std::string& v) {
    double s = 0.0;
    // NaN has to be refused here, because comparisons with it are false and it would slip through
    // both range checks below.
    if (!ParseNumber(v, s) || !std::isfinite(s)) return "option " + name + " expects a number of seconds, got " + Quoted(v);
    if (s < 0.0) return "option " + name + " must not be negative, got " + Quoted(v);
    // The limit itself is allowed: 604800, which is 7 x 24 x 3600, passes, and 604801 is refused.
    // The cast keeps decimals out of the message.
    if (s > kMaxRunSeconds)
        return "option " + name + " must be at most " + std::to_string(static_cast<int>(kMaxRunSeconds)) +
               " (a week of game time), got " + Quoted(v);
    o.seconds = s;
    return "";
}

std::string SetMonkey(Options& o, const std::string& name, const std::string& v) {
    // A throwaway Options lets --monkey share the checks and messages of --seconds without
    // changing the caller's own seconds.
    Options scratch;
    if (std::string error = SetSeconds(scratch, name, v); !error.empty()) return error;
    o.monkey = scratch.seconds;
    return "";
}

std::string SetSeed(Options& o, const std::string& name, const std::string& v) {
    std::uint64_t seed = 0;
    // The largest seed is 18446744073709551615; one more overflows and is refused with this same
    // message. 0 is a real seed, told apart from no seed because o.seed is optional.
    if (v.empty() || v[0] == '-' || !ParseNumber(v, seed))
        return "option " + name + " expects a whole number from 0 up, got " + Quoted(v);
    o.seed = seed;
    return "";
}

std::string SetNow(Options& o, const std::string& name, const std::string& v) {
    // The parse serves only as a check; the text itself is kept, so whoever uses it parses it
    // again.
    if (!game::DateTime::Parse(v))
        return "option " + name + " expects an ISO 8601 date-time like 2026-01-31T23:59:30+01:00, got " + Quoted(v);
    o.now = v;
    return "";
}

std::string SetTimeZone(Options& o, const std::string& name, const std::string& v) {
    // An empty result means the zone was not understood. The option keeps the user's spelling, not
    // the converted form.
    if (eng::PosixTimeZone(v).empty())
        return "option " + name + " expects UTC, an offset like +05:30 or a zone like Europe/Paris, got " + Quoted(v);
    o.tz = v;
    return "";
}

// A level map file, or "normal:3" and the like; a mode name with a bad number is refused.
std::string SetLevel(Options& o, const std::string& name, const std::string& v) {
    game::ETypeLevel mode;
    int number = 0;
    std::string error;
    // Both conditions are needed: a false result is no refusal, so other text is stored as it
    // stands, and a map file that does not exist goes unnoticed here. The mode and number are
    // dropped, since only the text is kept.
    if (game::ParseCatalogueLevel(v, mode, number, error) && !error.empty())
        return "option " + name + " " + Quoted(v) + ": " + error;
    o.level = v;
    return "";
}

// Refused here, before anything is made, like every other bad option.
std::string SetStroke(Options& o, const std::string&, const std::string& v) {
    try {
        // Called for its exception alone; the parsed stroke is thrown away and the text stored
        // below.
        game::StrokeDriver::Parse(v);
    } catch (const game::OptionError& e) {
        return e.what();
    }
    o.stroke = v;
    return "";
}

std::string SetRemoteConfig(Options& o, const std::string& name, const std::string& v) {
    bool known = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0 || v.rfind("file:", 0) == 0;
    // A bare "file:" has the right prefix but names nothing, so it is refused as well.
    if (!known || v == "file:") return "option " + name + " expects an http://, https:// or file: address, got " + Quoted(v);
    o.remoteConfig = v;
    return "";
}

std::string SetConsentRegion(Options& o, const std::string& name, const std::string& v) {
    if (v != "eea" && v != "other") return "option " + name + " expects eea or other, got " + Quoted(v);
    o.consentRegion = v;
    return "";
}

// A portrait screen WxH in pixels, for a headless run's pictures: 9:16 is 720x1280, 9:21 is 720x1680.
std::string SetScreen(Options& o, const std::string& name, const std::string& v) {
    const auto x = v.find('x');
    int w = 0, h = 0;
    // The split is at the first x: "720x1680" gives 720 and 1680, while "720x16x80" leaves
    // "16x80", which is not a whole number. The npos test must come first, as the substr calls
    // rely on x being a real position.
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h))
        return "option " + name + " expects a size like 720x1680, got " + Quoted(v);
    if (w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide || h > kMaxScreenSide)
        return "option " + name + " expects each side from " + std::to_string(kMinScreenSide) + " to " +
               std::to_string(kMaxScreenSide) + " pixels, got " + Quoted(v);
    // A square such as 720x720 passes; 1280x720 does not.
    if (h < w) return "option " + name + " expects a portrait size (no wider than tall), got " + Quoted(v);
    // Stored only after every check, so the two sides are either both set or both still 0, which
    // stands for no --screen.
    o.screenWidth = w;
    o.screenHeight = h;
    return "";
}

using Setter = std::function<std::string(Options&, const std::string& name, const std::string& value)>;

// The setter for options with no check of their own: the member pointer picks the field to fill. A
// wrong folder or file name is therefore not noticed during parsing.
std::string Text(std::string Options::*field, Options& o, const std::string&, const std::string& v) {
    o.*field = v;
    return "";
}

const std::map<std::string, Setter>& ValueOptions() {
    using namespace std::placeholders;
    // Built on the first call and kept, so iterators from separate calls can be compared. Each
    // bind fixes the field of Text and passes on the other three arguments, which gives it the
    // Setter signature.
    static const std::map<std::string, Setter> m = {
        {"--seconds", SetSeconds},
        {"--seed", SetSeed},
        {"--data-dir", std::bind(Text, &Options::dataDir, _1, _2, _3)},
        {"--data-path", std::bind(Text, &Options::dataPath, _1, _2, _3)},
        {"--level", SetLevel},
        {"--stroke", SetStroke},
        {"--screenshot", std::bind(Text, &Options::screenshot, _1, _2, _3)},
        {"--script", std::bind(Text, &Options::script, _1, _2, _3)},
        {"--now", SetNow},
        {"--tz", SetTimeZone},
        {"--ads", std::bind(Text, &Options::ads, _1, _2, _3)},
        {"--remote-config", SetRemoteConfig},
        {"--consent-region", SetConsentRegion},
        {"--monkey", SetMonkey},
        {"--screen", SetScreen},
    };
    return m;
}

const std::map<std::string, bool Options::*>& FlagOptions() {
    // A flag can only be switched on; nothing on the command line sets one back to false. Two
    // spellings may share a field, as -h and --help do.
    static const std::map<std::string, bool Options::*> m = {
        {"--headless", &Options::headless}, {"--report", &Options::report}, {"--help", &Options::help},
        {"--version", &Options::version},
        {"--offline", &Options::offline}, {"--verbose", &Options::verbose},
        {"--ads-on-screen", &Options::adsOnScreen},
        {"--notifications", &Options::notifications},
        {"-h", &Options::help}};
    return m;
}

// One option at args[i]; moves i past its value. Returns an error text or "".
std::string ParseOne(const std::vector<std::string>& args, std::size_t& i, Options& o) {
    std::string arg = args[i], value;
    bool joined = false;
    // Only words beginning with "--" are split, and at the first '=': "--data-dir=a=b" gives the
    // value "a=b", while "-h=1" stays whole and ends up as an unknown option.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        joined = true;
    }
    // A flag leaves i alone, so in "--report yes" the second word is parsed by itself and refused
    // as an unexpected argument.
    if (auto f = FlagOptions().find(arg); f != FlagOptions().end()) {
        if (joined) return "option " + arg + " takes no value";
        o.*(f->second) = true;
        return "";
    }
    auto v = ValueOptions().find(arg);
    if (v == ValueOptions().end())
        return arg.rfind("-", 0) == 0 ? "unknown option " + Quoted(arg) : "unexpected argument " + Quoted(arg);
    // The joined form skips the test below, so it is the way to give a value that itself begins
    // with "--".
    if (!joined) {
        // The next word is the value unless it is another option; "-1" still counts as a value.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return "option " + arg + " needs a value";
        // i is the caller's index: for "--seed 7" it moves from 0 to 1 here, and the loop in
        // ParseOptions then goes on to 2.
        value = args[++i];
    }
    // Catches "--seed=" as well as an empty word after the option, so the setters called from here
    // receive at least one character.
    if (value.empty()) return "option " + arg + " needs a value";
    return v->second(o, arg, value);
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    // Testing ok() before each word keeps the first error from being overwritten. When an option
    // is repeated, the last one wins.
    for (std::size_t i = 0; i < args.size() && r.ok(); ++i) r.error = ParseOne(args, i, r.options);
    // Tested after the loop because the two options may come in either order. It asks whether
    // monkey was given, not its value, so "--monkey 0" conflicts too.
    if (r.ok() && r.options.monkey && !r.options.script.empty())
        r.error = "option --monkey plays by itself and cannot follow a --script as well";
    // The width alone tells whether --screen was given, since SetScreen accepts no side below
    // kMinScreenSide.
    if (r.ok() && r.options.screenWidth && !r.options.headless)
        r.error = "option --screen is for headless runs; the window is always 720x1280";
    return r;
}

std::string Usage() {
    // Drops the decimals: a reach of 4.8 would be shown as 4, so the printed range never promises
    // more than the real one.
    auto number = [](float v) { return std::to_string(static_cast<int>(v)); };
    eng::Vec2 reach = game::StrokeDriver::Reach();
    // Written by hand, apart from the reach: an option added to the tables above needs its own
    // lines here, and defaults such as the 20 seconds must be kept in step with their constants.
    return "usage: barkwell [options]\n"
           "\n"
           "  --headless        run without a window, sound or GPU, as fast as possible\n"
           "                    (also used when no display can be opened)\n"
           "  --seconds S       quit after S seconds of game time (headless default: 20)\n"
           "  --data-dir DIR    keep settings and the log in DIR\n"
           "                    (default: $XDG_DATA_HOME/barkwell or ~/.local/share/barkwell)\n"
           "  --seed N          seed of the run's random numbers (headless default: 1)\n"
           "  --data-path DIR   read the game's data (levels, catalogues, templates) from DIR\n"
           "                    (default: \"data\" beside the program, else the installed share folder)\n"
           "  --level FILE      start straight in this level map\n"
           "  --level MODE:N    start in level N of a mode: normal, nightmare, beequeen or lion\n"
           "  --stroke LINE     draw a line by itself: \"hint\", or world points \"x,y x,y ...\"\n"
           "                    (the level's centre is 0,0; x from -" + number(reach.x) + " to " + number(reach.x) +
           ", y from -" + number(reach.y) + " to " + number(reach.y) + ")\n"
           "  --report          at exit, print the game's report as one JSON line\n"
           "                    (\"result\": \"win\", \"lose\", \"playing\" or \"none\"; \"stars\" won)\n"
           "  --screenshot FILE save the last frame as a PNG picture (windowed or headless)\n"
           "  --screen WxH      a headless run's screen in pixels (default: 720x1280; 720x1680 is 9:21)\n"
           "  --script FILE     play timed lines: at S tap NAME | stroke hint | stroke x,y x,y ... |\n"
           "                    back | tilt X (-1 to 1) | screenshot FILE\n"
           "  --now TIME        start the local clock at an ISO 8601 date-time\n"
           "                    (2026-01-31T23:59:30, or with Z or an offset like +01:00)\n"
           "  --tz ZONE         local time zone: UTC, an offset like +05:30, or a zone like Europe/Paris\n"
           "  --ads PROFILE     how the simulated ad network behaves: always, never, flaky\n"
           "                    (a profile in data/ads/) or a profile file; default: always\n"
           "  --ads-on-screen   headless: each full-screen ad stands on the screen until closed,\n"
           "                    as in the window (a script taps btnClose or goes back)\n"
           "  --offline         play as if the device had no network\n"
           "  --remote-config ADDRESS  fetch remote values from http://… or file:… for this run\n"
           "  --consent-region eea|other  whether consent to personalised ads is asked for (eea) or not\n"
           "                    (default: the build setting)\n"
           "  --notifications   list the reminders scheduled in the data folder's settings and exit\n"
           "  --verbose         echo the diagnostic log on the terminal (it always goes to its file)\n"
           "  --monkey S        play by itself for S seconds from the run's seed (taps, strokes, back,\n"
           "                    background, new days), checking the game's rules after every frame;\n"
           "                    a broken rule ends the run with status 3, its frame and seed\n"
           "  --version         show the game's version\n"
           "  --help            show this text\n";
}

}  // namespace app
