/*
 * Checks a key-value store kept in an SQLite file by comparing what its getters return with what a
 * separate, plain SQLite connection or the raw bytes of the file show. The round-trip tests write
 * through one Settings object, destroy it and open the same path again, so the values read back
 * come from the file and not from memory. Refused files are compared byte for byte before and
 * after the attempt. The last test forks a writer, kills it, and looks for the writes it had
 * reported as finished.
 */
#include "engine/storage/settings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <variant>
#include <vector>
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    // Calling this twice with the same name gives the same path, which is how a test reopens the
    // file it has just written.
    std::string File(const std::string& name = "settings.sqlite3") const { return (dir_ / name).string(); }

    testutil::TempDir dir_;
};

// Binary mode keeps line ends and NUL bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the function returns.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Goes round Settings so that a test can build a table Settings itself would not make. It has to
// return void because ASSERT_EQ leaves with a plain return, and that ends only this helper, not
// the calling test.
void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every row of a query on a connection of its own, its columns joined by spaces.
std::vector<std::string> QueryRows(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> rows;
    // A failed prepare puts SQLite's message in the result, so the caller's comparison fails and
    // prints the reason. The statement stays null then, which is why the loop below tests it
    // first.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) rows.push_back(sqlite3_errmsg(db));
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        // Columns are read as text whatever their storage class, so a key "a" with the integer 2
        // becomes the row "a 2".
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row += (c ? " " : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows.push_back(row);
    }
    // The statement must go before the connection, because sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

using Value = std::variant<int, float, std::string>;

// Exactly one of the three pointers is non-null, so the type held by the variant picks the one
// setter that runs.
void Store(eng::Settings& s, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) s.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
    if (auto* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
}

// Reads with the getter of the value's own type. The defaults passed here occur nowhere in the
// entries, so a lost key cannot pass for a stored value.
void ExpectStored(const eng::Settings& s, const std::string& key, const Value& v) {
    SCOPED_TRACE("key '" + key + "'");
    EXPECT_TRUE(s.HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
        EXPECT_EQ(s.GetInt(key, -12345), *i);
    }
    if (auto* f = std::get_if<float>(&v)) {
        EXPECT_EQ(s.GetFloat(key, -12345.0f), *f);
    }
    if (auto* t = std::get_if<std::string>(&v)) {
        EXPECT_EQ(s.GetString(key, "<default>"), *t);
    }
}

struct Entry {
    std::string key;
    Value value;
};

// One list serves both the writing and the checking loop. Its keys must stay distinct, and differ
// from the extra keys the test uses, or a later write would replace an earlier one. The entries
// with a NUL byte give their length explicitly (10 and 3), since a plain literal would end at the
// NUL.
const std::vector<Entry>& OddEntries() {
    static const std::vector<Entry> entries = {
        {"record", std::string(R"({"count":120,"on":true,"list":[1,null],"when":"0001-01-01T00:00:00"})")},
        {"it's", 1},
        {"say \"hi\"", 2.5f},
        {"'); DROP TABLE settings; --", std::string("still here")},
        {"", std::string("empty key")},
        {"tab\tnew\nline", -7},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", std::string("\xE2\x9C\x93 unicode")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"tiny", 1e-30f},
        {"empty value", std::string()},
        {"big", std::string(200000, 'x')},
    };
    return entries;
}

TEST_F(SettingsFileTest, EveryKindSurvivesReopenWithOverwritesAndDeletes) {
    {
        auto s = eng::Settings::Open(File());
        for (const auto& e : OddEntries()) Store(*s, e.key, e.value);
        // The second write changes the kind of the key as well as its value. After the reopen the
        // text must be there, and an integer read must fall back to its default of 9.
        s->SetInt("overwritten", 1);
        s->SetString("overwritten", "now text");
        s->SetString("deleted", "gone soon");
        s->DeleteKey("deleted");
        // Deleting a key that was not stored must pass quietly.
        s->DeleteKey("never there");
    }
    auto s = eng::Settings::Open(File());
    for (const auto& e : OddEntries()) ExpectStored(*s, e.key, e.value);
    EXPECT_EQ(s->GetString("overwritten"), "now text");
    EXPECT_EQ(s->GetInt("overwritten", 9), 9);
    EXPECT_FALSE(s->HasKey("deleted"));
    EXPECT_EQ(s->GetString("deleted", "def"), "def");
    EXPECT_FALSE(s->HasKey("nul"));  // the key with a NUL byte is stored whole, not cut short

    s->DeleteAll();
    // The old store is closed first. Assigning straight away would open the new one while the old
    // one still held the file.
    s.reset();
    s = eng::Settings::Open(File());
    for (const auto& e : OddEntries()) EXPECT_FALSE(s->HasKey(e.key));
}

// A batch is read back at once by its writer and reaches the file (seen by another reader) only when the
// outermost batch ends.
TEST_F(SettingsFileTest, BatchedWritesLandTogetherWhenTheOutermostBatchEnds) {
    auto s = eng::Settings::Open(File());
    // Opens its own connection on every call, so it sees committed rows and nothing that is still
    // pending in the writer.
    auto onDisk = [&] { return QueryRows(File(), "SELECT key, value FROM settings ORDER BY key"); };
    s->SetInt("before", 1);
    {
        eng::Settings::WriteBatch outer(*s);
        s->SetInt("a", 2);
        {
            eng::Settings::WriteBatch inner(*s);
            s->SetString("b", "three");
        }
        // The inner batch has ended by now, but the outer one is still open: the writer already
        // sees "b" and no "before", while the file still holds just "before 1".
        s->DeleteKey("before");
        EXPECT_EQ(s->GetString("b"), "three");
        EXPECT_FALSE(s->HasKey("before"));
        EXPECT_EQ(onDisk(), std::vector<std::string>{"before 1"}) << "the batch showed before it ended";
    }
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"a 2", "b three"}));
    s->SetInt("after", 4);  // single writes commit on their own again
    // The new row comes second because the query sorts by key: "a", "after", "b".
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"a 2", "after 4", "b three"}));
}

TEST_F(SettingsFileTest, FileHoldsOneRowPerKeyWithItsKindInWalMode) {
    {
        auto s = eng::Settings::Open(File());
        s->SetInt("i", 3);
        s->SetFloat("f", 0.5f);
        s->SetString("s", "text");
        s->SetString("i2", "x");
        // The same key goes from text to integer. The expected rows show a single "i2" with the
        // kind int, so the overwrite replaced the kind together with the value.
        s->SetInt("i2", 4);
    }
    const auto rows = QueryRows(File(), "SELECT key, kind, typeof(value) FROM settings ORDER BY key");
    EXPECT_EQ(rows, (std::vector<std::string>{"f float real", "i int integer", "i2 int integer", "s string text"}));
    // WAL mode is recorded in the database file, so a new connection that never asked for it still
    // reports it.
    EXPECT_EQ(QueryRows(File(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// Float to int rounds to nearest with halves away from zero: 2.75 gives 3 and -2.5 gives -3, where
// cutting off would give 2 and -2. A value out of range, 1e20, is held at the largest int. Text is
// not parsed, so "12" read as a number gives the default, and a number read as text does too.
TEST(SettingsTest, ReadingAnotherKindConvertsNumbersAndRefusesText) {
    auto s = eng::Settings::InMemory();
    s->SetInt("int", 7);
    s->SetFloat("float", 2.75f);
    s->SetFloat("negative", -2.5f);
    s->SetFloat("huge", 1e20f);
    s->SetString("text", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"int", 7, 7.0f, "def"},
        {"float", 3, 2.75f, "def"},
        {"negative", -3, -2.5f, "def"},
        {"huge", std::numeric_limits<int>::max(), 1e20f, "def"},
        {"text", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(s->GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(s->GetString(c.key, "def"), c.asString);
    }
}

TEST_F(SettingsFileTest, DamagedFileIsRefusedByNameAndLeftIntact) {
    const std::string garbage = [] {
        std::string bytes;
        // A fixed formula gives the same bytes on every run. The step is odd, so any 256 bytes in
        // a row hold every byte value once.
        for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
        return bytes;
    }();
    struct Case {
        const char* name;
        std::string contents;  // empty: made with a settings table of another shape
    };
    // The cases get further and further into a check of the file: the header-only one has the
    // right 16-byte signature followed by 84 bytes of 0xFF, and the wrong-shape one is a valid
    // database whose settings table has other columns.
    const Case cases[] = {
        {"garbage.sqlite3", garbage},
        {"text.sqlite3", "count=120\n"},
        {"header-only.sqlite3", std::string("SQLite format 3\0", 16) + std::string(84, '\xff')},
        {"wrong-shape.sqlite3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.name);
        if (c.contents.empty()) {
            RawExec(path, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('k', 'x');");
        } else {
            WriteBytes(path, c.contents);
        }
        // Taken after the file is made by either branch, so it is the state that the refused open
        // must leave behind.
        const std::string before = ReadBytes(path);
        try {
            eng::Settings::Open(path);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "opened a damaged file";
        } catch (const eng::SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(path) == before) << "the refused file was changed";
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

TEST_F(SettingsFileTest, UnusablePlaceIsRefusedByName) {
    // One path lies in a folder that does not exist, the other is itself a folder. The check after
    // the loop makes sure that Open did not create the missing parents.
    const std::string places[] = {File("no/such/dir/settings.sqlite3"), dir_.string()};
    for (const auto& path : places) {
        SCOPED_TRACE(path);
        try {
            eng::Settings::Open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const eng::SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(File("no")));
}

// The child stores key_i = i in a loop and reports each returned write; the parent kills it mid-loop.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
    auto s = eng::Settings::Open(path);
    for (int i = 0;; ++i) {
        s->SetInt("key_" + std::to_string(i), i);
        // The number is sent after SetInt has returned, so whatever the parent reads stands for a
        // finished write. A write this small to a pipe is atomic, so the kill cannot leave half a
        // number.
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

// Stops at the wanted count, at the time limit, or when the pipe ends or gives a short read.
// Polling in slices of 100 ms lets the time limit be noticed even when the writer is silent.
std::vector<int> ReadAcks(int fd, std::size_t enough, std::chrono::milliseconds limit) {
    std::vector<int> acks;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (acks.size() < enough && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        int i = 0;
        if (read(fd, &i, sizeof i) != sizeof i) break;
        acks.push_back(i);
    }
    return acks;
}

TEST_F(SettingsFileTest, KilledWriterLosesNoAcknowledgedWrite) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        try {
            WriteUntilKilled(File(), fds[1]);
        } catch (...) {
            // The child must not return into the test runner, or it would carry on with the tests
            // as a second process. _exit also skips the exit handlers inherited from the parent.
            _exit(2);
        }
    }
    // With the parent's copy of the write end open, the draining loop below would wait forever
    // instead of reaching the end of the pipe.
    close(fds[1]);
    std::vector<int> acks = ReadAcks(fds[0], 300, std::chrono::seconds(20));
    // SIGKILL cannot be caught, so the writer's Settings gets no chance to close or flush. Waiting
    // for the child then makes sure it is gone before the pipe is drained and the file reopened.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Writes acknowledged just before the kill are still in the pipe.
    for (int i = 0; read(fds[0], &i, sizeof i) == sizeof i;) acks.push_back(i);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
    ASSERT_FALSE(acks.empty());

    auto s = eng::Settings::Open(File());
    // The numbers must run 0, 1, 2 without a gap, and each must be found under its key. A last
    // write that was stored but not yet reported is allowed and not looked for.
    for (std::size_t n = 0; n < acks.size(); ++n) {
        ASSERT_EQ(acks[n], static_cast<int>(n));
        ASSERT_EQ(s->GetInt("key_" + std::to_string(n), -1), static_cast<int>(n)) << "lost acknowledged write " << n;
    }
}

}  // namespace
