// The consent flow through the real game on the scripted consent service: the form shown only where consent
// is required, shown again after an answer only while it still is, and every error only logged. The desktop
// service answers by region, and its form is a screen the player taps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "app/HeadlessGame.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

using svc::ConsentStatus;
using svc::ScriptedConsent;

// The form's loads and shows are counted apart, because a loaded form may still never be put on
// screen.
struct ConsentRow {
    const char* why;
    std::function<void(ScriptedConsent&)> arrange;
    int loads, shows;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing row by its reason
// instead of its raw bytes.
void PrintTo(const ConsentRow& r, std::ostream* os) { *os << r.why; }

class ConsentFlow : public ::testing::TestWithParam<ConsentRow> {};

TEST_P(ConsentFlow, ShowsTheFormOnlyWhereItIsRequired) {
    app::HeadlessOptions o;
    o.scriptConsent = GetParam().arrange;
    o.launch.startCurrentLevel = true;
    app::HeadlessGame g(o);
    g.Step(5);
    // One update is expected in every row, the failing one included, so a failed update is not
    // retried within these five steps.
    EXPECT_EQ(g.consent().updates(), 1) << GetParam().why;
    EXPECT_EQ(g.consent().formsLoaded(), GetParam().loads) << GetParam().why;
    EXPECT_EQ(g.consent().formsShown(), GetParam().shows) << GetParam().why;
    // The game goes on whatever happened: the level still plays.
    EXPECT_EQ(g.Report()["state"], "WAITTING") << GetParam().why;
}

// The load follows from a good update and an available form, whatever the status; the status only
// decides the show. So "not required" gives 1 load and 0 shows, while "no form to show" gives 0
// and 0. Both counts take in failed attempts: a form that fails to load still counts 1 load, and
// one that fails to present still counts 1 show.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConsentFlow,
    ::testing::Values(
        ConsentRow{"required", [](ScriptedConsent& c) { c.status = ConsentStatus::Required; }, 1, 1},
        ConsentRow{"not required", [](ScriptedConsent& c) { c.status = ConsentStatus::NotRequired; }, 1, 0},
        ConsentRow{"already obtained", [](ScriptedConsent& c) { c.status = ConsentStatus::Obtained; }, 1, 0},
        ConsentRow{"no form to show", [](ScriptedConsent& c) { c.status = ConsentStatus::Required; c.formAvailable = false; }, 0, 0},
        ConsentRow{"the update fails", [](ScriptedConsent& c) { c.status = ConsentStatus::Required; c.updateError = "timeout"; }, 0, 0},
        ConsentRow{"the form fails to load", [](ScriptedConsent& c) { c.status = ConsentStatus::Required; c.loadError = "no form"; }, 1, 0},
        ConsentRow{"the form fails to show",
                   [](ScriptedConsent& c) { c.status = ConsentStatus::Required; c.showError = "cannot present"; }, 1, 1}));

TEST(Consent, AfterAnAnswerTheFormComesBackOnlyWhileConsentIsStillRequired) {
    for (ConsentStatus after : {ConsentStatus::Obtained, ConsentStatus::Required}) {
        app::HeadlessOptions o;
        o.scriptConsent = [after](ScriptedConsent& c) {
            c.status = ConsentStatus::Required;
            c.statusAfterAnswer = after;
        };
        app::HeadlessGame g(o);
        g.Step(5);
        // An assertion that stops the test, since the answer below needs a form on screen.
        ASSERT_TRUE(g.consent().formShowing());
        g.consent().Answer();
        g.Step(5);
        // One load at the start and one after the answer make 2 in both cases; the second form is
        // shown only if the status is still Required.
        EXPECT_EQ(g.consent().formsLoaded(), 2);
        EXPECT_EQ(g.consent().formsShown(), after == ConsentStatus::Required ? 2 : 1);
    }
}

TEST(Consent, TheRequestAsksAsAnAdultAndNamesTheTestDevice) {
    app::HeadlessGame g;
    g.Step(2);
    const svc::ConsentRequest& r = g.consent().lastRequest();
    EXPECT_FALSE(r.tagForUnderAgeOfConsent);
    EXPECT_TRUE(r.debugGeographyEea);
    // Stops here on an empty list, because the next check reads element 0.
    ASSERT_EQ(r.testDeviceHashedIds.size(), 1u);
    EXPECT_EQ(r.testDeviceHashedIds[0].size(), 32u);
}

// The desktop form, answered with the mouse: asked in the EEA until answered once, never elsewhere.
TEST(Consent, OnTheDesktopTheRegionDecidesAndTheAnswerIsKept) {
    // The first three runs share this data directory, which is what carries the answer from one
    // run to the next.
    testutil::TempDir temp;
    std::string dir = temp.string();
    std::string script = dir + "/tap.txt";
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before the program reads it.
    std::ofstream(script) << "at 1 tap btnDoNotConsent\n";
    auto run = [&](const std::string& region) {
        return testutil::RunCommand(std::string(BARKWELL_EXE) + " --headless --data-dir '" + dir + "' --consent-region " +
                                    region + " --script '" + script + "'");
    };
    auto other = run("other");
    EXPECT_EQ(other.exitCode, 1) << "no form to tap outside the EEA\n" << other.out;
    auto eea = run("eea");
    EXPECT_EQ(eea.exitCode, 0) << eea.out;
    auto again = run("eea");
    EXPECT_EQ(again.exitCode, 1) << "answered once, not asked again\n" << again.out;
    // A bad option value exits with 2, which tells it apart from the 1 of a script whose tap found
    // no button.
    auto bad = testutil::RunCommand(std::string(BARKWELL_EXE) + " --headless --consent-region mars");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.out.find("--consent-region expects eea or other"), std::string::npos) << bad.out;
}

}  // namespace
