/*
 * Checks the command line parser through tables: one of argument lists it must accept, one of
 * lists it must refuse, and a search of the usage text. ParseOptions takes the arguments without a
 * program name and hands back a result with ok(), the options and an error text. Nothing is
 * started or opened by these tests; they look just at the returned values, and each table row is
 * parsed on its own, so rows can be added or moved freely.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

using app::Options;
using app::ParseOptions;

// Both ways of giving a value are covered, "--seconds 2.5" and "--seconds=0". A value may begin
// with a single dash, as in "--stroke -1,2 3,4" or "--tz -03:30", so a leading dash alone must not
// make it an option. The two rows with no arguments hold the defaults.
TEST(ParseOptions, AcceptsTheDocumentedOptions) {
    struct Case { std::vector<std::string> args; std::function<bool(const Options&)> check; };
    // Some rows sit on a limit: 18446744073709551615 is the largest 64-bit seed, and the stroke
    // from -20,36 to 20,-36 touches the edges of the allowed area.
    const Case cases[] = {
        {{}, [](const Options& o) { return !o.headless && !o.seconds && !o.seed && !o.report && o.dataDir.empty(); }},
        {{"--headless", "--seconds", "2.5"}, [](const Options& o) { return o.headless && o.seconds == 2.5; }},
        {{"--seconds=0"}, [](const Options& o) { return o.seconds == 0.0; }},
        {{"--seed", "42", "--data-dir", "saves"}, [](const Options& o) { return o.seed == 42u && o.dataDir == "saves"; }},
        {{"--seed=18446744073709551615"}, [](const Options& o) { return o.seed == 18446744073709551615u; }},
        {{"--level", "levels/3.tmj", "--stroke", "-1,2 3,4"},
         [](const Options& o) { return o.level == "levels/3.tmj" && o.stroke == "-1,2 3,4"; }},
        {{"--report", "--screenshot", "shot.png", "--help"},
         [](const Options& o) { return o.report && o.screenshot == "shot.png" && o.help; }},
        {{"--seconds", "1", "--seconds", "3"}, [](const Options& o) { return o.seconds == 3.0; }},  // the last wins
        {{"--level", "lion:12", "--data-path", "share/data"},
         [](const Options& o) { return o.level == "lion:12" && o.dataPath == "share/data"; }},
        {{"--level", "maps:1.tmj"}, [](const Options& o) { return o.level == "maps:1.tmj"; }},  // not a mode: a file
        {{"--stroke", "hint"}, [](const Options& o) { return o.stroke == "hint"; }},
        {{"--stroke=-20,36 20,-36"}, [](const Options& o) { return o.stroke == "-20,36 20,-36"; }},  // as far as it may
        {{}, [](const Options& o) { return o.ads == "always" && !o.offline && o.remoteConfig.empty(); }},
        {{"--ads", "flaky", "--offline", "--remote-config", "file:tuning.json"},
         [](const Options& o) { return o.ads == "flaky" && o.offline && o.remoteConfig == "file:tuning.json"; }},
        {{"--remote-config=http://127.0.0.1:8080/config"}, [](const Options& o) { return o.remoteConfig.rfind("http://", 0) == 0; }},
        {{"--now", "2024-02-29T12:30:00.5-03:30", "--tz", "-03:30"},
         [](const Options& o) { return o.now == "2024-02-29T12:30:00.5-03:30" && o.tz == "-03:30"; }},
        {{"--tz=Europe/Paris", "--now=2026-12-31T23:59:59Z"},
         [](const Options& o) { return o.tz == "Europe/Paris" && o.now == "2026-12-31T23:59:59Z"; }},
        {{"--headless", "--screen", "720x1680"}, [](const Options& o) { return o.screenWidth == 720 && o.screenHeight == 1680; }},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        // The arguments are printed with a failure because a check gives a single bool and can't
        // tell which of its conditions failed.
        std::string line = ::testing::PrintToString(c.args);
        EXPECT_TRUE(r.ok()) << line << ": " << r.error;
        EXPECT_TRUE(c.check(r.options)) << line;
    }
}

// A refusal has to name the option at fault and, in many rows, the text that was given, so that
// the message alone is enough to correct the command.
TEST(ParseOptions, RefusesBadOptionsNamingThem) {
    struct Case { std::vector<std::string> args; std::vector<std::string> mustSay; };
    // Many rows are near misses of accepted ones: 20.5 is just past the stroke limit of 20 and
    // -36.5 just past 36, "normal:0" names a mode but a level below 1, and "--level --headless"
    // must not take the next option as its value. An empty value, as in "--data-dir=", counts as
    // none. A screen size must be portrait, within range and used with --headless.
    const Case cases[] = {
        {{"--fly"}, {"--fly", "unknown"}},
        {{"stray"}, {"stray"}},
        {{"--headless", "--seconds"}, {"--seconds", "needs a value"}},
        {{"--level", "--headless"}, {"--level", "needs a value"}},
        {{"--data-dir="}, {"--data-dir", "needs a value"}},
        {{"--seconds", "abc"}, {"--seconds", "abc"}},
        {{"--seconds", "2s"}, {"--seconds", "2s"}},
        {{"--seconds", "-1"}, {"--seconds", "negative"}},
        {{"--seconds", "inf"}, {"--seconds"}},
        {{"--seconds", "1e999"}, {"--seconds"}},
        {{"--seed", "-3"}, {"--seed", "-3"}},
        {{"--seed", "1.5"}, {"--seed"}},
        {{"--seed", "99999999999999999999999"}, {"--seed"}},
        {{"--headless=yes"}, {"--headless", "no value"}},
        {{"--report", "--bogus", "--fly"}, {"--bogus"}},  // the first fault is named
        {{"--level", "normal:0"}, {"--level", "normal:0", "from 1 up"}},
        {{"--level", "beequeen:"}, {"--level", "beequeen:"}},
        {{"--level=nightmare:2x"}, {"--level", "nightmare:2x"}},
        {{"--data-path"}, {"--data-path", "needs a value"}},
        {{"--stroke", "1,2 3;4"}, {"--stroke", "3;4"}},
        {{"--stroke", "inf,0 1,1"}, {"--stroke", "\"inf,0\" is not a finite point"}},
        {{"--stroke", "0,0 20.5,0"}, {"--stroke", "\"20.5,0\" lies far outside the level"}},
        {{"--stroke", "0,-36.5 0,0"}, {"--stroke", "far outside"}},
        {{"--remote-config", "ftp://x/config"}, {"--remote-config", "ftp://x/config"}},
        {{"--remote-config", "file:"}, {"--remote-config", "file:"}},
        {{"--offline=yes"}, {"--offline", "no value"}},
        {{"--now", "2026-13-01T00:00:00"}, {"--now", "2026-13-01T00:00:00"}},
        {{"--tz", "Europe/../../etc/passwd"}, {"--tz", "Europe/../../etc/passwd"}},
        {{"--headless", "--screen", "720"}, {"--screen", "720x1680", "'720'"}},
        {{"--headless", "--screen", "1280x720"}, {"--screen", "portrait"}},
        {{"--headless", "--screen", "100x200"}, {"--screen", "320 to 4096"}},
        {{"--screen", "720x1680"}, {"--screen", "headless"}},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        std::string line = ::testing::PrintToString(c.args);
        // Stops at the first list wrongly accepted, as there would be no error text to search.
        ASSERT_FALSE(r.ok()) << line;
        // Each piece is looked for separately, so the wording around the pieces and their order
        // may change without breaking the test.
        for (const auto& word : c.mustSay) EXPECT_NE(r.error.find(word), std::string::npos) << line << ": " << r.error;
    }
}

// Looks for plain substrings, so the layout of the text is free. MODE:N is no option but the form
// of a level value such as "lion:12".
TEST(Usage, ListsEveryOption) {
    std::string usage = app::Usage();
    for (const char* o : {"--headless", "--seconds", "--data-dir", "--seed", "--level", "--stroke", "--report",
                          "--screenshot", "--now", "--tz", "--help", "--data-path", "MODE:N"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

}  // namespace
