#include "services/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace sp {

namespace {

constexpr const char* kTag = "store";
/// Written to `PRAGMA user_version` when the table is created, so a foreign database is told apart.
constexpr int kSchemaVersion = 1;
constexpr int kStartBusyTimeoutMs = 1000;
constexpr int kWriteBusyTimeoutMs = 4;

// WITHOUT ROWID keeps the table a single b-tree, so a write changes one page. `value` has no
// declared type on purpose: no affinity, so a float 3.0 stays REAL and an int stays INTEGER.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int', 'float', 'bool')), value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

const char* typeName(std::size_t index) {
    static constexpr const char* kNames[] = {"int", "float", "bool"};
    return kNames[index];
}

std::optional<std::variant<int, float, bool>> decode(sqlite3_stmt* row) {
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    const std::string type = typeText ? typeText : "";
    const int storage = sqlite3_column_type(row, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
    } else if (type == "bool" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v == 0 || v == 1) {
            return v == 1;
        }
    } else if (type == "float" && storage == SQLITE_FLOAT) {
        return static_cast<float>(sqlite3_column_double(row, 2));
    } else if (type == "float" && storage == SQLITE_NULL) {
        // SQLite stores a bound NaN as NULL.
        return std::numeric_limits<float>::quiet_NaN();
    }
    return std::nullopt;
}

bool isContentError(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

/// The first few of `items`, comma-separated, with a count of the rest.
std::string listOf(const std::vector<std::string>& items) {
    constexpr std::size_t kListed = 5;
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kListed; ++i) {
        text += (i ? ", " : "") + items[i];
    }
    if (items.size() > kListed) {
        text += " and " + std::to_string(items.size() - kListed) + " more";
    }
    return text;
}

const char* storageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real";
    case SQLITE_TEXT:
        return "a text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "null";
    }
}

/// A row that decode() refused, for the log: its key, and the type it claims against the value
/// it holds.
std::string describeRow(sqlite3_stmt* row) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    const std::string_view typeText = type ? type : "null";
    return (key ? quotedStoreKey({key, static_cast<std::size_t>(sqlite3_column_bytes(row, 0))})
                : std::string("a null key")) +
           " (" + std::string(typeText.substr(0, 10)) + " holding " +
           storageName(sqlite3_column_type(row, 2)) + ")";
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path path, Logger& logger)
    : CachedSettingsStore(logger), m_path(std::move(path)) {
    open();
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (m_db && hasUnsaved()) {
        // The game is ending, no frame waits: give another holder of the lock time to let go.
        sqlite3_busy_timeout(m_db, kStartBusyTimeoutMs);
        saveUnsaved();
    }
    closeDb();
}

void SqliteSettingsStore::open() {
    std::error_code error;
    if (m_path.has_parent_path()) {
        std::filesystem::create_directories(m_path.parent_path(), error);
    }
    if (error) {
        logError("cannot create the directory of the store " + quoted(m_path) + ": " +
                 error.message() + "; progress is kept in memory only");
        return;
    }

    std::string problem;
    std::vector<std::string> badRows;
    const OpenResult first = tryOpen(problem, badRows);
    if (first == OpenResult::Ok && badRows.empty()) {
        return;
    }
    if (first == OpenResult::Failed) {
        logError("cannot open the store " + quoted(m_path) + ": " + problem +
                 "; progress is kept in memory only");
        return;
    }
    if (first == OpenResult::Ok) {
        problem = std::to_string(badRows.size()) + " row" + (badRows.size() == 1 ? "" : "s") +
                  " this store never writes: " + listOf(badRows);
    }

    std::filesystem::path aside;
    if (!moveAside(aside, error)) {
        logError("the store " + quoted(m_path) + " is unreadable (" + problem +
                 ") and cannot be moved aside to " + quoted(aside) + ": " + error.message() +
                 "; progress is kept in memory only");
        return;
    }
    logError("the store " + quoted(m_path) + " is unreadable (" + problem + "); kept as " +
             quoted(aside) +
             (badRows.empty() ? ", starting from defaults" : ", starting from its other values"));
    std::vector<std::string> none;
    if (tryOpen(problem, none) != OpenResult::Ok) {
        logError("cannot create the store " + quoted(m_path) + ": " + problem +
                 "; progress is kept in memory only");
        return;
    }
    // The readable values of the file set aside go into the new one.
    markAllUnsaved();
    saveUnsaved();
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::tryOpen(std::string& problem,
                                                             std::vector<std::string>& badRows) {
    const auto fail = [&](int code) {
        problem = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        closeDb();
        return isContentError(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    int rc =
        sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // Another instance of the game may hold the write lock for a moment; before the first
    // frame that wait costs nothing.
    sqlite3_busy_timeout(m_db, kStartBusyTimeoutMs);
    // Until the file has passed every check nothing may change it, not even the checkpoint that
    // closing a WAL database makes, so that a file set aside keeps its bytes.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    OpenResult result = checkSchema(problem, fresh);
    if (result == OpenResult::Ok && !fresh) {
        rc = sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
        if (rc != SQLITE_OK) {
            // Our version number over another table layout.
            problem = std::string("another table layout: ") + sqlite3_errmsg(m_db);
            result = OpenResult::Unreadable;
        }
    }
    if (result == OpenResult::Ok && !fresh) {
        result = loadValues(problem, badRows);
    }
    if (result == OpenResult::Ok && badRows.empty()) {
        result = prepareForWrites(problem, fresh);
    }
    if (result != OpenResult::Ok || !badRows.empty()) {
        closeDb();
    }
    return result;
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::prepareForWrites(std::string& problem,
                                                                      bool fresh) {
    const auto fail = [&](int code) {
        problem = sqlite3_errmsg(m_db);
        return isContentError(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    int rc = sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // FULL syncs the WAL at every commit: a write survives a killed process (NORMAL would too)
    // and also a power cut, which NORMAL may roll back; changed writes are rare, so it is cheap.
    rc = sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    if (fresh) {
        const std::string create = std::string("BEGIN; ") + kCreateTable +
                                   "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                                   "; COMMIT";
        rc = sqlite3_exec(m_db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert,
                                    nullptr);
        }
        if (rc != SQLITE_OK) {
            return fail(rc);
        }
    }
    // A write waits for another holder of the lock no longer than this; then it is kept for
    // the next write, so no frame stalls.
    sqlite3_busy_timeout(m_db, kWriteBusyTimeoutMs);
    return OpenResult::Ok;
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::checkSchema(std::string& problem,
                                                                 bool& fresh) {
    // Returns the first column of the first row of `sql` as text, or nothing on error.
    const auto queryText = [&](const char* sql, int& rc) -> std::string {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        std::string text;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                text = column ? column : "";
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK) {
            problem = sqlite3_errmsg(m_db);
        }
        sqlite3_finalize(stmt);
        return text;
    };
    const auto result = [](int rc) {
        return isContentError(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    int rc = SQLITE_OK;
    // Quick on a table this small, and the only way to find a truncated or damaged file before
    // a later write runs into it. The full check: the quick one misses keys out of order, and a
    // lookup in such a tree misses a stored key, so a write would add a second row for it.
    const std::string check = queryText("PRAGMA integrity_check(1)", rc);
    if (rc != SQLITE_OK) {
        return result(rc);
    }
    if (check != "ok") {
        problem = "damaged: " + check;
        return OpenResult::Unreadable;
    }
    // SQLite reads a short last page as zeros and may not notice; a whole file has whole pages.
    const std::string pageSize = queryText("PRAGMA page_size", rc);
    if (rc != SQLITE_OK) {
        return result(rc);
    }
    std::error_code sizeError;
    const std::uintmax_t fileSize = std::filesystem::file_size(m_path, sizeError);
    const std::uintmax_t pageBytes = std::strtoull(pageSize.c_str(), nullptr, 10);
    if (!sizeError && pageBytes > 0 && fileSize % pageBytes != 0) {
        problem = "truncated: " + std::to_string(fileSize) + " bytes, not a whole number of " +
                  pageSize + "-byte pages";
        return OpenResult::Unreadable;
    }
    const std::string objects = queryText("SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) {
        return result(rc);
    }
    const std::string version = queryText("PRAGMA user_version", rc);
    if (rc != SQLITE_OK) {
        return result(rc);
    }
    if (version == std::to_string(kSchemaVersion)) {
        return OpenResult::Ok;
    }
    fresh = objects == "0";
    if (!fresh) {
        problem = "a database of another layout, user_version " + version;
        return OpenResult::Unreadable;
    }
    return OpenResult::Ok;
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::loadValues(std::string& problem,
                                                                std::vector<std::string>& badRows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr);
    OpenResult result = OpenResult::Ok;
    if (rc != SQLITE_OK) {
        problem = std::string("another table layout: ") + sqlite3_errmsg(m_db);
        result = OpenResult::Unreadable;
    }
    while (result == OpenResult::Ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::optional<Value> value = decode(stmt);
        if (!key || !value) {
            badRows.push_back(describeRow(stmt));
        } else {
            holdSaved(std::string(key, sqlite3_column_bytes(stmt, 0)), *value);
        }
    }
    if (result == OpenResult::Ok && rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(m_db);
        result = isContentError(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    sqlite3_finalize(stmt);
    if (result != OpenResult::Ok) {
        forgetAll();
        badRows.clear();
    }
    return result;
}

bool SqliteSettingsStore::moveAside(std::filesystem::path& aside, std::error_code& error) {
    const auto taken = [](const std::filesystem::path& candidate) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored)) ||
               std::filesystem::exists(
                   std::filesystem::symlink_status(withSuffix(candidate, "-wal"), ignored));
    };
    for (int n = 1;; ++n) {
        aside = withSuffix(m_path, ".unreadable-" + std::to_string(n));
        if (!taken(aside)) {
            break;
        }
    }
    std::filesystem::rename(m_path, aside, error);
    if (error) {
        return false;
    }
    // The journal files belong to the moved file; left here, a stale WAL could be replayed into
    // the new store.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = withSuffix(m_path, suffix);
        std::error_code missing;
        if (std::filesystem::exists(companion, missing)) {
            std::filesystem::rename(companion, withSuffix(aside, suffix), error);
            if (error) {
                return false;
            }
        }
    }
    return true;
}

void SqliteSettingsStore::closeDb() {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

long long SqliteSettingsStore::writtenRows() const {
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

std::string SqliteSettingsStore::storeName() const {
    return "the store " + quoted(m_path);
}

bool SqliteSettingsStore::saveAll(const std::vector<StoredValue>& values, std::string& problem) {
    // One transaction: one wait for the lock at most, one sync, and all or nothing.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
        rc = bindAndStep(it->key, it->value);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        return true;
    }
    problem = sqlite3_errmsg(m_db);
    if (!sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
}

int SqliteSettingsStore::bindAndStep(const std::string& key, const Value& value) {
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_upsert, 2, typeName(value.index()), -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(m_upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(m_upsert, 3, *f);
    } else {
        sqlite3_bind_int(m_upsert, 3, std::get<bool>(value) ? 1 : 0);
    }
    const int rc = sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteSettingsStore::logError(const std::string& text) {
    logger().log(LogPriority::Error, kTag, text);
}

} // namespace sp

namespace sp {

std::string SqliteSettingsStore::keepCopy() {
    if (!m_db) {
        return {};
    }
    std::filesystem::path copy;
    for (int n = 1;; ++n) {
        copy = withSuffix(m_path, ".before-reset-" + std::to_string(n));
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(copy, ignored))) {
            break;
        }
    }
    // SQLite writes the copy from one read of the whole store, with what the journal holds.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "VACUUM INTO ?1", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const std::string name = copy.string();
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        logError("cannot keep a copy of " + quoted(m_path) + " as " + quoted(copy) + ": " +
                 sqlite3_errmsg(m_db));
        return {};
    }
    return copy.string();
}

} // namespace sp
