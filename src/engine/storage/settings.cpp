#include "engine/storage/settings.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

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

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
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

struct Settings::Impl {
    std::string path;
    Connection conn;
    sqlite3* db = nullptr;
    Statement get, set, del, delAll;
    int batchDepth = 0;
    bool batchOpen = false;

    [[noreturn]] void FailSql(const std::string& what) const { Fail(path, what + ": " + sqlite3_errmsg(db)); }

    void Exec(const char* sql, const std::string& what) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailSql(what);
    }

    void Run(const Statement& s, const std::string& what) const {
        if (sqlite3_step(*Use(s)) != SQLITE_DONE) FailSql(what);
    }

    void Open();
    void CheckIsDatabase() const;
    void CheckTableShape() const;
    void Store(const std::string& key, const char* kind, const auto& bindValue);
};

void Settings::Impl::Open() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &conn.db, flags, nullptr);
    db = conn.db;
    if (rc != SQLITE_OK) FailSql("cannot open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Everything that only reads comes first: a file we refuse must not be touched.
    CheckIsDatabase();
    CheckTableShape();
    if (sqlite3_db_readonly(db, "main") == 1) Fail(path, "cannot be written (read-only)");
    Exec("PRAGMA journal_mode=WAL", "cannot switch to WAL mode");
    // FULL syncs the log on every commit, so a write that returned survives a kill or a power cut.
    Exec("PRAGMA synchronous=FULL", "cannot set synchronous mode");
    Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
         "cannot create the settings table");
    get.Prepare(db, path, "SELECT kind, value FROM settings WHERE key = ?1");
    set.Prepare(db, path, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)");
    del.Prepare(db, path, "DELETE FROM settings WHERE key = ?1");
    delAll.Prepare(db, path, "DELETE FROM settings");
}

void Settings::Impl::CheckIsDatabase() const {
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        FailSql("is not a usable settings database");
}

void Settings::Impl::CheckTableShape() const {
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

void Settings::Impl::Store(const std::string& key, const char* kind, const auto& bindValue) {
    {
        Use use(set);
        BindText(*use, 1, key);
        sqlite3_bind_text(*use, 2, kind, -1, SQLITE_STATIC);
        bindValue(*use, 3);
        if (sqlite3_step(*use) == SQLITE_DONE) return;
    }
    FailSql("cannot store '" + key + "'");
}

Settings::Settings(std::string path, std::unique_ptr<Impl> impl) : path_(std::move(path)), impl_(std::move(impl)) {}

Settings::~Settings() = default;

std::unique_ptr<Settings> Settings::Open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->Open();
    return std::unique_ptr<Settings>(new Settings(path, std::move(impl)));
}

std::unique_ptr<Settings> Settings::InMemory() { return Open(":memory:"); }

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
    Use use(impl_->get);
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
    Use use(impl_->get);
    BindText(*use, 1, key);
    switch (KindOf(*use, sqlite3_step(*use))) {
        case Kind::Int: return static_cast<float>(sqlite3_column_int64(*use, 1));
        case Kind::Float: return static_cast<float>(sqlite3_column_double(*use, 1));
        default: return def;
    }
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    Use use(impl_->get);
    BindText(*use, 1, key);
    if (KindOf(*use, sqlite3_step(*use)) != Kind::String) return def;
    return ColumnText(*use, 1);
}

bool Settings::HasKey(const std::string& key) const {
    Use use(impl_->get);
    BindText(*use, 1, key);
    return sqlite3_step(*use) == SQLITE_ROW;
}

void Settings::SetInt(const std::string& key, int v) {
    impl_->Store(key, "int", [v](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, v); });
}

void Settings::SetFloat(const std::string& key, float v) {
    impl_->Store(key, "float", [v](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, v); });
}

void Settings::SetString(const std::string& key, const std::string& v) {
    impl_->Store(key, "string", [&v](sqlite3_stmt* s, int i) { BindText(s, i, v); });
}

void Settings::DeleteKey(const std::string& key) {
    {
        Use use(impl_->del);
        BindText(*use, 1, key);
        if (sqlite3_step(*use) == SQLITE_DONE) return;
    }
    impl_->FailSql("cannot delete '" + key + "'");
}

void Settings::DeleteAll() { impl_->Run(impl_->delAll, "cannot delete the settings"); }

Settings::WriteBatch::WriteBatch(Settings& s) : settings_(s) {
    Impl& impl = *s.impl_;
    if (impl.batchDepth++ > 0) return;
    impl.batchOpen = sqlite3_exec(impl.db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Without a transaction every write simply commits on its own.
    if (!impl.batchOpen)
        log::Warning("settings file '" + impl.path + "': cannot begin a batch of writes: " + sqlite3_errmsg(impl.db));
}

Settings::WriteBatch::~WriteBatch() {
    Impl& impl = *settings_.impl_;
    if (--impl.batchDepth > 0 || !impl.batchOpen) return;
    impl.batchOpen = false;
    if (sqlite3_exec(impl.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    log::Error("settings file '" + impl.path + "': a batch of writes was not saved: " + sqlite3_errmsg(impl.db));
    sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace eng

namespace eng {

void Settings::CopyTo(const std::string& copyPath) const {
    Connection target;
    if (sqlite3_open_v2(copyPath.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        Fail(copyPath, std::string("cannot create a copy: ") + sqlite3_errmsg(target.db));
    sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", impl_->db, "main");
    if (!backup) Fail(copyPath, std::string("cannot copy the settings: ") + sqlite3_errmsg(target.db));
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) Fail(copyPath, std::string("cannot copy the settings: ") + sqlite3_errstr(step));
}

}  // namespace eng
