#pragma once
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

// The settings database cannot be opened or written; the message names the file.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stored key-value settings (the platform's preferences) in an SQLite file:
//   settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL), kind one of int, float, string; WAL mode.
// Every write is committed before the call returns (unless a WriteBatch is open). A file that cannot take writes where it lives (a full
// disk, a read-only folder, another copy of the game holding it) does not stop the game: the values live on
// in memory, `problem()` says why, and `Retry()` (or the next write, or closing) puts them all back into the
// file once it can.
class Settings {
public:
    // While one lives, writes are gathered into one transaction, committed (one sync) when the outermost
    // ends: a run of writes at start-up costs one commit instead of one each. Reads see them at once.
    class WriteBatch {
    public:
        explicit WriteBatch(Settings& s);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        Settings& settings_;
    };

    // Opens (creating where missing) the database file. Throws SettingsError naming the file when it is
    // not a settings database or cannot be made at all; a file that can be read but not written opens in memory.
    static std::unique_ptr<Settings> Open(const std::string& path);
    // A database that lives in memory only (tests, or when the file cannot be opened).
    static std::unique_ptr<Settings> InMemory();
    ~Settings();

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    // Every key that starts with prefix, in order.
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes a consistent copy of the whole database to a new file. Throws SettingsError naming the file.
    void CopyTo(const std::string& copyPath) const;
    const std::string& path() const { return path_; }
    // Goes up with every write through this object, from a start no other settings object shares: a caller
    // that remembers it can tell that nothing was written since (here or, same number, anywhere else).
    std::uint64_t writeCount() const;

    // Empty while the file holds every write; else why it does not, naming the file.
    const std::string& problem() const;
    // Told the problem when saving stops and an empty text when it works again (at once if it has stopped).
    void OnProblem(std::function<void(const std::string& problem)> listener);
    // Puts what only lives in memory back into the file; true when the file is up to date.
    bool Retry();
    // True when every write so far is committed to the file: no batch open and nothing held in memory.
    bool Durable() const;
    // Runs `then` once every write so far is committed to the file: at once when Durable(), when the open
    // batch commits if one is open, never while the values live in memory only.
    void WhenDurable(std::function<void()> then);

    struct Impl;

private:
    Settings(std::string path, std::unique_ptr<Impl> impl);
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
