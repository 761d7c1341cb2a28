#include "engine/storage/settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/platform/log.h"

namespace eng {

namespace {

constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw SettingsError("settings file '" + path + "': " + what);
}

// A prepared statement that is reset and unbound whenever a use of it ends, even by an exception.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    void Prepare(sqlite3* db, const std::string& path, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            Fail(path, std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class Use {
public:
    explicit Use(const Statement& s) : stmt_(s.get()) {}
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    sqlite3_stmt* operator*() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// Bound in place, not copied (a record is kilobytes): every text bound here is the caller's and outlives
// the Use, whose end resets the statement and clears its bindings.
void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

int ClampToInt(double v) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::llround(std::fmin(std::fmax(v, lo), hi)));
}

}  // namespace

// Closes the connection after every statement declared after it has been finalized.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

namespace {

// A write that failed because of the place the file lives in, not because of the file: the disk is
// full, the folder or file is read-only, another program holds the lock, or the device failed.
bool IsPlaceFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return true;
        default: return false;
    }
}

// The file cannot take writes where it lives; what is in it may still be read.
struct Unwritable : SettingsError {
    using SettingsError::SettingsError;
};

}  // namespace

// Each settings object counts its writes from a start of its own, so two never show the same count.
static std::uint64_t NextWriteCountStart() {
    static std::atomic<std::uint64_t> next{0};
    return (++next) << 32;
}

// One open database with its statements.
struct Database {
    std::string path;        // named in messages
    bool inMemory = false;   // a copy in memory of the file at path
    Connection conn;
    sqlite3* db = nullptr;
    Statement get, set, del, delAll, keys;

    [[noreturn]] void FailSql(const std::string& what) const { Fail(path, what + ": " + sqlite3_errmsg(db)); }

    void Exec(const char* sql, const std::string& what) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailSql(what);
    }

    enum class Mode { ReadWrite, ReadOnly, Immutable };
    void Open(Mode mode);
    void CheckIsDatabase() const;
    void CheckTableShape() const;
    void Prepare();
};

void Database::Open(Mode mode) {
    std::string name = inMemory ? ":memory:" : path;
    int flags = mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (mode == Mode::Immutable) {
        // A folder that cannot hold the log's shared-memory file: read the file as it stands.
        char* uri = sqlite3_mprintf("file:%q?immutable=1", path.c_str());
        name = uri;
        sqlite3_free(uri);
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &conn.db, flags, nullptr);
    db = conn.db;
    if (rc != SQLITE_OK) {
        if (IsPlaceFault(rc)) throw Unwritable("settings file '" + path + "': cannot open: " + sqlite3_errmsg(db));
        FailSql("cannot open");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Everything that only reads comes first: a file we refuse must not be touched.
    CheckIsDatabase();
    CheckTableShape();
    if (mode == Mode::ReadWrite) {
        if (sqlite3_db_readonly(db, "main") == 1) throw Unwritable("settings file '" + path + "': cannot be written (read-only)");
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (IsPlaceFault(sqlite3_errcode(db))) throw Unwritable("settings file '" + path + "': cannot be written: " + sqlite3_errmsg(db));
            FailSql("cannot switch to WAL mode");
        }
        // FULL syncs the log on every commit, so a write that returned survives a kill or a power cut.
        Exec("PRAGMA synchronous=FULL", "cannot set synchronous mode");
        if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (IsPlaceFault(sqlite3_errcode(db))) throw Unwritable("settings file '" + path + "': cannot be written: " + sqlite3_errmsg(db));
            FailSql("cannot create the settings table");
        }
        Prepare();
    }
}

void Database::Prepare() {
    get.Prepare(db, path, "SELECT kind, value FROM settings WHERE key = ?1");
    // An existing key is updated in its row, not deleted and inserted again: a value of the same size is
    // then overwritten where it lies, so a commit writes only the pages whose bytes changed (one of a
    // record's four, instead of all of them, the key's index and the list of free pages).
    set.Prepare(db, path,
                "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    del.Prepare(db, path, "DELETE FROM settings WHERE key = ?1");
    delAll.Prepare(db, path, "DELETE FROM settings");
    keys.Prepare(db, path, "SELECT key FROM settings WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key");
}

void Database::CheckIsDatabase() const {
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (IsPlaceFault(sqlite3_errcode(db))) throw Unwritable("settings file '" + path + "': cannot be written where it is: " + sqlite3_errmsg(db));
        FailSql("is not a usable settings database");
    }
}

void Database::CheckTableShape() const {
    Statement info;
    info.Prepare(db, path, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
    Use use(info);
    const char* expected[] = {"key", "kind", "value"};
    int columns = 0;
    bool keyIsPrimary = false;
    while (sqlite3_step(*use) == SQLITE_ROW) {
        const std::string name = ColumnText(*use, 0);
        if (columns >= 3 || name != expected[columns]) Fail(path, "its settings table has an unexpected shape");
        if (columns == 0) keyIsPrimary = sqlite3_column_int(*use, 1) == 1;
        ++columns;
    }
    if (columns == 0) return;  // no table yet: it is created below
    if (columns != 3 || !keyIsPrimary) Fail(path, "its settings table has an unexpected shape");
}

namespace {

// Copies every page of one open database over another; the sqlite result code.
int CopyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return sqlite3_errcode(to);
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return step == SQLITE_DONE ? finish : step;
}

std::unique_ptr<Database> NewMemoryDatabase(const std::string& path) {
    auto m = std::make_unique<Database>();
    m->path = path;
    m->inMemory = true;
    m->Open(Database::Mode::ReadWrite);
    return m;
}

}  // namespace

// The settings file while it takes writes. While it cannot (a full disk, a read-only folder, another
// copy of the game holding it), every value lives in a copy in memory, and the file is tried again
// from time to time; the first write that succeeds puts the whole copy back into it.
struct Settings::Impl {
    std::string path;
    std::unique_ptr<Database> file;
    std::unique_ptr<Database> memory;
    int lockFd = -1;
    std::string problem;
    std::function<void(const std::string&)> onProblem;
    int batchDepth = 0;
    bool batchOpen = false;  // a transaction open on the file
    std::uint64_t writes = NextWriteCountStart();
    std::vector<std::function<void()>> afterBatch;  // run once the open batch is committed

    ~Impl() {
        if (lockFd >= 0) ::close(lockFd);
    }
    bool InMemoryOnly() const { return path == ":memory:"; }
    Database& active() { return memory ? *memory : *file; }

    bool Lock();
    void OpenFile();
    void StartInMemory(const std::string& why, Database* from);
    bool TryFile();
    void Tell(const std::string& now) {
        problem = now;
        if (onProblem) onProblem(problem);
    }
    template <class Op>
    void Write(const std::string& what, const Op& op);
};

bool Settings::Impl::Lock() {
    if (lockFd < 0) {
        lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd < 0) return true;  // nothing to share yet; opening the file tells what is wrong
    }
    // Two copies of the game saving into one file would each overwrite the other's progress.
    return ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
}

void Settings::Impl::OpenFile() {
    if (InMemoryOnly()) {
        file = NewMemoryDatabase(path);
        return;
    }
    // A place that can never hold the file is a mistake of whoever chose it, not a passing fault.
    struct stat place {};
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    if (::stat(folder.c_str(), &place) != 0 || !S_ISDIR(place.st_mode)) Fail(path, "its folder does not exist");
    if (::stat(path.c_str(), &place) == 0 && S_ISDIR(place.st_mode)) Fail(path, "is a folder");
    if (!Lock()) {
        Database snapshot;
        snapshot.path = path;
        try {
            snapshot.Open(Database::Mode::ReadOnly);
        } catch (const Unwritable&) {
        }
        StartInMemory("settings file '" + path + "': in use by another copy of the game", snapshot.db ? &snapshot : nullptr);
        return;
    }
    auto f = std::make_unique<Database>();
    f->path = path;
    try {
        f->Open(Database::Mode::ReadWrite);
        file = std::move(f);
    } catch (const Unwritable& e) {
        // Keep what the file holds in view: read it as it stands, then play on with a copy.
        for (auto mode : {Database::Mode::ReadOnly, Database::Mode::Immutable}) {
            try {
                Database attempt;
                attempt.path = path;
                attempt.Open(mode);
                StartInMemory(e.what(), &attempt);
                return;
            } catch (const Unwritable&) {
            }
        }
        StartInMemory(e.what(), nullptr);
    }
}

void Settings::Impl::StartInMemory(const std::string& why, Database* from) {
    memory = NewMemoryDatabase(path);
    if (from && from->db) {
        sqlite3_exec(from->db, "BEGIN", nullptr, nullptr, nullptr);
        CopyPages(from->db, memory->db);
        sqlite3_exec(from->db, "COMMIT", nullptr, nullptr, nullptr);
    }
    Tell(why);
}

bool Settings::Impl::TryFile() {
    if (!memory) return true;
    if (!Lock()) return false;
    if (!file) {
        auto f = std::make_unique<Database>();
        f->path = path;
        try {
            f->Open(Database::Mode::ReadWrite);
        } catch (const SettingsError&) {
            return false;
        }
        file = std::move(f);
    }
    if (CopyPages(memory->db, file->db) != SQLITE_OK) return false;
    memory.reset();
    Tell("");
    return true;
}

template <class Op>
void Settings::Impl::Write(const std::string& what, const Op& op) {
    ++writes;
    if (!memory) {
        const int rc = op(*file);
        if (rc == SQLITE_DONE) return;
        if (!IsPlaceFault(rc)) file->FailSql(what);
        const std::string why = "settings file '" + path + "': " + what + ": " + sqlite3_errmsg(file->db);
        StartInMemory(why, file.get());
    }
    if (op(*memory) != SQLITE_DONE) memory->FailSql(what);
}

Settings::Settings(std::string path, std::unique_ptr<Impl> impl) : path_(std::move(path)), impl_(std::move(impl)) {}

Settings::~Settings() {
    // A last try, so a fault that cleared since the last write loses nothing.
    if (impl_) impl_->TryFile();
}

std::unique_ptr<Settings> Settings::Open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->OpenFile();
    return std::unique_ptr<Settings>(new Settings(path, std::move(impl)));
}

std::unique_ptr<Settings> Settings::InMemory() { return Open(":memory:"); }

const std::string& Settings::problem() const { return impl_->problem; }

void Settings::OnProblem(std::function<void(const std::string&)> listener) {
    impl_->onProblem = std::move(listener);
    if (!impl_->problem.empty() && impl_->onProblem) impl_->onProblem(impl_->problem);
}

bool Settings::Retry() { return impl_->TryFile(); }

std::uint64_t Settings::writeCount() const { return impl_->writes; }

bool Settings::Durable() const { return !impl_->memory && impl_->batchDepth == 0; }

void Settings::WhenDurable(std::function<void()> then) {
    if (Durable()) then();
    else if (!impl_->memory && impl_->batchOpen) impl_->afterBatch.push_back(std::move(then));
}

namespace {

enum class Kind { Missing, Int, Float, String };

Kind KindOf(sqlite3_stmt* s, int step) {
    if (step != SQLITE_ROW) return Kind::Missing;
    const std::string kind = ColumnText(s, 0);
    if (kind == "int") return Kind::Int;
    if (kind == "float") return Kind::Float;
    return Kind::String;
}

}  // namespace

int Settings::GetInt(const std::string& key, int def) const {
    Use use(impl_->active().get);
    BindText(*use, 1, key);
    switch (KindOf(*use, sqlite3_step(*use))) {
        case Kind::Int: return static_cast<int>(sqlite3_column_int64(*use, 1));
        case Kind::Float: {
            const double v = sqlite3_column_double(*use, 1);
            return std::isnan(v) ? def : ClampToInt(v);
        }
        default: return def;
    }
}

float Settings::GetFloat(const std::string& key, float def) const {
    Use use(impl_->active().get);
    BindText(*use, 1, key);
    switch (KindOf(*use, sqlite3_step(*use))) {
        case Kind::Int: return static_cast<float>(sqlite3_column_int64(*use, 1));
        case Kind::Float: return static_cast<float>(sqlite3_column_double(*use, 1));
        default: return def;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    Use use(impl_->active().get);
    BindText(*use, 1, key);
    if (KindOf(*use, sqlite3_step(*use)) != Kind::String) return def;
    return ColumnText(*use, 1);
}

bool Settings::HasKey(const std::string& key) const {
    Use use(impl_->active().get);
    BindText(*use, 1, key);
    return sqlite3_step(*use) == SQLITE_ROW;
}

std::vector<std::string> Settings::KeysStartingWith(const std::string& prefix) const {
    Use use(impl_->active().keys);
    BindText(*use, 1, prefix);
    std::vector<std::string> out;
    while (sqlite3_step(*use) == SQLITE_ROW) out.push_back(ColumnText(*use, 0));
    return out;
}

namespace {

template <class Bind>
auto StoreOp(const std::string& key, const char* kind, const Bind& bindValue) {
    return [&key, kind, &bindValue](Database& d) {
        Use use(d.set);
        BindText(*use, 1, key);
        sqlite3_bind_text(*use, 2, kind, -1, SQLITE_STATIC);
        bindValue(*use, 3);
        return sqlite3_step(*use);
    };
}

}  // namespace

void Settings::SetInt(const std::string& key, int v) {
    auto bind = [v](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, v); };
    impl_->Write("cannot store '" + key + "'", StoreOp(key, "int", bind));
}

void Settings::SetFloat(const std::string& key, float v) {
    auto bind = [v](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, v); };
    impl_->Write("cannot store '" + key + "'", StoreOp(key, "float", bind));
}

void Settings::SetString(const std::string& key, const std::string& v) {
    auto bind = [&v](sqlite3_stmt* s, int i) { BindText(s, i, v); };
    impl_->Write("cannot store '" + key + "'", StoreOp(key, "string", bind));
}

void Settings::DeleteKey(const std::string& key) {
    impl_->Write("cannot delete '" + key + "'", [&key](Database& d) {
        Use use(d.del);
        BindText(*use, 1, key);
        return sqlite3_step(*use);
    });
}

void Settings::DeleteAll() {
    impl_->Write("cannot delete the settings", [](Database& d) {
        Use use(d.delAll);
        return sqlite3_step(*use);
    });
}

Settings::WriteBatch::WriteBatch(Settings& s) : settings_(s) {
    Impl& impl = *s.impl_;
    // Only the file needs one: a copy in memory takes every write at once anyway.
    if (impl.batchDepth++ > 0 || impl.memory || !impl.file) return;
    impl.batchOpen = sqlite3_exec(impl.file->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Without a transaction every write simply commits on its own.
    if (!impl.batchOpen)
        log::Warning("settings file '" + impl.path + "': cannot begin a batch of writes: " + sqlite3_errmsg(impl.file->db));
}

Settings::WriteBatch::~WriteBatch() {
    Impl& impl = *settings_.impl_;
    if (--impl.batchDepth > 0 || !impl.batchOpen) return;
    impl.batchOpen = false;
    Database& file = *impl.file;
    // A write that failed on the way moved everything into the copy in memory, which goes back later.
    auto after = std::move(impl.afterBatch);
    impl.afterBatch.clear();
    if (!impl.memory && sqlite3_exec(file.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        for (auto& then : after) then();
        return;
    }
    if (!impl.memory) impl.StartInMemory("settings file '" + impl.path + "': cannot save a batch of writes: " + sqlite3_errmsg(file.db), &file);
    sqlite3_exec(file.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace eng

namespace eng {

void Settings::CopyTo(const std::string& copyPath) const {
    Connection target;
    if (sqlite3_open_v2(copyPath.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        Fail(copyPath, std::string("cannot create a copy: ") + sqlite3_errmsg(target.db));
    const int rc = CopyPages(impl_->active().db, target.db);
    if (rc != SQLITE_OK) Fail(copyPath, std::string("cannot copy the settings: ") + sqlite3_errstr(rc));
}

}  // namespace eng
