/*
 * Checks the engine's clocks, its choice of data directory, directory creation and the log against
 * the real process environment and file system. The clock and path tests walk tables of cases, and
 * a scoped guard changes TZ, HOME and XDG_DATA_HOME for one case and restores them before the
 * next. The file tests take a temporary directory from a shared fixture. The log target is state
 * shared by the whole process, so a test that points the log at a file must reset it before it
 * ends.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/platform/log.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable, which lets a case tell unset from empty. The name is kept
    // as a bare pointer, so it must outlive the guard; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
        // The C library caches the zone it read from TZ, so it has to be told to read it again
        // after a change.
        tzset();
    }
    ~ScopedEnv() {
        old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
        tzset();
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, so the destructor unsets it rather than leaving
    // an empty value.
    std::optional<std::string> old_;
};

std::string Fields(const eng::LocalDateTime& t) {
    char buf[64];
    // %+d prints a sign for zero too, which is why UTC shows up as "+0" in the expected strings.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %+d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.utcOffsetMinutes);
    return buf;
}

// Seconds since the epoch that the calendar fields and their offset stand for.
std::int64_t InstantOf(const eng::LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day{year{t.year} / t.month / t.day};
    const auto local = day.time_since_epoch() + hours{t.hour} + minutes{t.minute} + seconds{t.second};
    // Local fields run ahead of UTC by the offset, so it is taken off: 05:30 on 2026-12-26 at +330
    // gives 1798263000 - 19800 = 1798243200.
    return duration_cast<seconds>(local).count() - std::int64_t{t.utcOffsetMinutes} * 60;
}

TEST(FixedClockTest, FieldsAreTheInstantInTheGivenZone) {
    struct Case {
        std::int64_t epoch;
        int offset;
        const char* fields;
    };
    // Offsets are in minutes and may move the date: -300 turns midnight UTC into 19:00 the day
    // before, and +60 carries the last second of a leap day into March. Epoch -1 needs rounding
    // down, not towards zero, to land in 1969.
    const Case cases[] = {
        {0, 0, "1970-01-01 00:00:00 +0"},
        {1798243200, 0, "2026-12-26 00:00:00 +0"},
        {1798243200, 330, "2026-12-26 05:30:00 +330"},
        {1798243200, -300, "2026-12-25 19:00:00 -300"},
        {1709251199, 0, "2024-02-29 23:59:59 +0"},
        {1709251199, 60, "2024-03-01 00:59:59 +60"},
        {-1, 0, "1969-12-31 23:59:59 +0"},
    };
    for (const auto& c : cases) {
        const eng::LocalDateTime t = eng::FixedClock(c.epoch, c.offset).Now();
        EXPECT_EQ(Fields(t), c.fields) << c.epoch;
        EXPECT_EQ(t.unixSeconds, c.epoch);
    }
}

TEST(FixedClockTest, AdvanceCrossesMidnightInLocalTime) {
    eng::FixedClock clock(1798243200 - 3600, 60);  // 00:00 local on the 26th
    // One second short of a full day, so the next single second must roll the date over.
    clock.Advance(86399);
    EXPECT_EQ(Fields(clock.Now()), "2026-12-26 23:59:59 +60");
    clock.Advance(1);
    EXPECT_EQ(Fields(clock.Now()), "2026-12-27 00:00:00 +60");
    // Set replaces the instant but keeps the offset, hence 01:00 and not 00:00.
    clock.Set(0);
    EXPECT_EQ(Fields(clock.Now()), "1970-01-01 01:00:00 +60");
}

TEST(SystemClockTest, FieldsAndOffsetFollowTheTimeZone) {
    struct Case {
        const char* tz;
        int offset;
    };
    // POSIX zone strings count hours west of UTC, the opposite sign of the offset.
    const Case cases[] = {{"UTC0", 0}, {"BWT-5:30", 330}, {"BWT+8", -480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedEnv tz("TZ", c.tz);
        // Read before the clock under test, which makes it a lower bound; the five seconds above
        // it leave room for a slow machine.
        const std::int64_t before = std::time(nullptr);
        const eng::LocalDateTime t = eng::SystemClock().Now();
        EXPECT_EQ(t.utcOffsetMinutes, c.offset);
        EXPECT_GE(t.unixSeconds, before);
        EXPECT_LE(t.unixSeconds, before + 5);
        // Ties the fields and the offset to the instant without knowing in advance what time it
        // is.
        EXPECT_EQ(InstantOf(t), t.unixSeconds) << Fields(t);
    }
}

TEST(DataDirectoryTest, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so those cases fall back to the home
    // directory.
    const Case cases[] = {
        {"/data/xdg", "/home/pat", "/data/xdg/barkwell"},
        {nullptr, "/home/pat", "/home/pat/.local/share/barkwell"},
        {"", "/home/pat", "/home/pat/.local/share/barkwell"},
        {"relative/dir", "/home/pat", "/home/pat/.local/share/barkwell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(eng::DefaultDataDirectory("barkwell"), c.expected);
    }
}

class PlatformFilesTest : public ::testing::Test {
protected:
    testutil::TempDir dir_;
};

TEST_F(PlatformFilesTest, EnsureDirectoryCreatesParentsAndRefusesFiles) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    EXPECT_TRUE(eng::EnsureDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(eng::EnsureDirectory(nested.string()));  // already there

    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the next check.
    std::ofstream(dir_ / "file") << "x";
    EXPECT_FALSE(eng::EnsureDirectory((dir_ / "file").string()));
    EXPECT_FALSE(eng::EnsureDirectory((dir_ / "file" / "sub").string()));
    EXPECT_FALSE(eng::EnsureDirectory(""));
}

// Stream buffer iterators keep whitespace and newlines as they are. A file that cannot be opened
// reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PlatformFilesTest, LogAppendsEveryLevelToTheFileAcrossInits) {
    const fs::path file = dir_ / "barkwell.log";
    std::ofstream(file) << "from an earlier run\n";
    eng::log::Init(file.string());
    eng::log::Info("first info {\"count\":{}}");  // braces are text, not a format
    eng::log::Warning("a warning");
    // A second Init on the same path must keep the lines already written, just as the first kept
    // those of the earlier run.
    eng::log::Init(file.string());
    eng::log::Error("an error");
    eng::log::Init();  // back to stderr only, so later tests do not write here
    eng::log::Info("not in the file");

    const std::string text = ReadText(file);
    const char* expected[] = {"from an earlier run", "[info] first info {\"count\":{}}", "[warning] a warning",
                              "[error] an error"};
    // Each search starts where the last match was found, so the loop checks order as well as
    // presence. After a miss, the position is npos and the remaining lines fail too.
    std::size_t at = 0;
    for (const char* line : expected) {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << text;
    }
    EXPECT_EQ(text.find("not in the file"), std::string::npos);
}

TEST_F(PlatformFilesTest, LogIntoAnUnwritablePlaceFallsBackToStderr) {
    std::ofstream(dir_ / "file") << "x";
    // The parent in this path is a regular file, so the log cannot be created there whatever
    // rights the user has.
    eng::log::Init((dir_ / "file" / "barkwell.log").string());
    eng::log::Error("still logged");
    eng::log::Init();
    EXPECT_EQ(ReadText(dir_ / "file"), "x");
}

}  // namespace
