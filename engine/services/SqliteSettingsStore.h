#pragma once

#include "base/Log.h"
#include "services/CachedSettingsStore.h"

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sp {

/// The settings store kept in an SQLite file: one table of typed values, every write (of one key
/// or of a batch) one transaction, committed and synced before the call returns. Reads are served
/// from an in-memory copy of the table, and writing the value already stored (same type, same
/// value) touches no disk.
///
/// A write that cannot be made now (a full disk, another process holding the file's lock for
/// longer than a few milliseconds) returns false; the value is kept in memory, read back, and
/// written with the next write (or when the store closes). The failure is logged once per run of
/// failing writes.
///
/// Never throws. A file that is not a readable store (not SQLite, corrupt, another schema) is
/// renamed to "<path>.unreadable-<N>" (first free N, with its "-wal"/"-shm" companions), byte for
/// byte as found, reported as an error, and the store starts empty at the original path. A store
/// with some rows this store never writes is set aside the same way, and its other values are
/// carried into the new file. Where no file can be used at all, the values live in memory only,
/// so play goes on. Messages go to the logger with tag "store".
class SqliteSettingsStore final : public CachedSettingsStore {
public:
    /// Opens or creates the store at `path`, creating its directory if missing. `logger` must
    /// outlive the store.
    SqliteSettingsStore(std::filesystem::path path, Logger& logger);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    /// False when no file could be used and the values live in memory only.
    bool isPersistent() const { return m_db != nullptr; }
    /// Rows written to the file since the store was opened, as SQLite counts them; a write of the
    /// value already stored adds none.
    long long writtenRows() const;
    /// A consistent copy of the file as "<path>.before-reset-<N>" (first free N).
    std::string keepCopy() override;

private:
    enum class OpenResult { Ok, Unreadable, Failed };

    void open();
    /// Opens the file and reads it; `badRows` names the rows skipped as unreadable.
    OpenResult tryOpen(std::string& problem, std::vector<std::string>& badRows);
    OpenResult checkSchema(std::string& problem, bool& fresh);
    OpenResult loadValues(std::string& problem, std::vector<std::string>& badRows);
    OpenResult prepareForWrites(std::string& problem, bool fresh);
    bool moveAside(std::filesystem::path& aside, std::error_code& error);
    void closeDb();

    bool saveAll(const std::vector<StoredValue>& values, std::string& problem) override;
    bool canSave() const override { return m_db != nullptr; }
    std::string storeName() const override;
    /// Upserts one value; an SQLite result code.
    int bindAndStep(const std::string& key, const Value& value);
    void logError(const std::string& text);

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
};

} // namespace sp
