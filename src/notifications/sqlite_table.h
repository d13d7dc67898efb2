#pragma once
// The eleven SQLite functions the notification reader uses, as a table of
// function pointers. On Windows they come from the system's winsqlite3.dll,
// each resolved on first use; natively from the linked libsqlite3. A missing
// function fails only the call that needs it.

#include <array>
#include <cstddef>
#include <cstdint>

// The library's opaque handle types (the same tags its own header declares).
struct sqlite3;
struct sqlite3_stmt;

namespace halvane::notify {

inline constexpr int kSqliteOk = 0;
inline constexpr int kSqliteError = 1;
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteMisuse = 21;
inline constexpr int kSqliteRow = 100;
inline constexpr int kSqliteDone = 101;
inline constexpr int kSqliteOpenReadOnly = 1;

enum class SqliteFn : uint8_t {
    OpenV2,
    BusyTimeout,
    PrepareV2,
    BindInt64,
    Step,
    ColumnInt64,
    ColumnText,
    ColumnBlob,
    ColumnBytes,
    Finalize,
    Close,
};
inline constexpr int kSqliteFnCount = 11;

// The exported names, in SqliteFn order.
inline constexpr std::array<const char*, kSqliteFnCount> kSqliteFnNames = {
    "sqlite3_open_v2",       "sqlite3_busy_timeout", "sqlite3_prepare_v2",
    "sqlite3_bind_int64",    "sqlite3_step",         "sqlite3_column_int64",
    "sqlite3_column_text",   "sqlite3_column_blob",  "sqlite3_column_bytes",
    "sqlite3_finalize",      "sqlite3_close",
};

// Where the functions come from.
class SqliteLibrary {
public:
    virtual ~SqliteLibrary() = default;
    // The function's address, or null when the library lacks it.
    virtual void* resolve(SqliteFn fn) = 0;
};

// The library's functions, typed; each is looked up once, on first use.
// Calls to a missing function return an error (SQLITE_ERROR, or 0 / null for
// the column readers) without calling anything.
class Sqlite {
public:
    explicit Sqlite(SqliteLibrary& library) : library_(library) {}

    bool has(SqliteFn fn);

    int open_v2(const char* path, sqlite3** db, int flags, const char* vfs);
    int busy_timeout(sqlite3* db, int ms);
    int prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                   const char** tail);
    int bind_int64(sqlite3_stmt* stmt, int index, long long value);
    int step(sqlite3_stmt* stmt);
    long long column_int64(sqlite3_stmt* stmt, int column);
    const unsigned char* column_text(sqlite3_stmt* stmt, int column);
    const void* column_blob(sqlite3_stmt* stmt, int column);
    int column_bytes(sqlite3_stmt* stmt, int column);
    int finalize(sqlite3_stmt* stmt);
    int close(sqlite3* db);

private:
    void* get(SqliteFn fn);

    SqliteLibrary& library_;
    std::array<void*, kSqliteFnCount> fns_{};
    std::array<bool, kSqliteFnCount> looked_up_{};
};

// The platform's library: natively the linked libsqlite3, on Windows
// winsqlite3.dll from the system folder, loaded on first use and kept for the
// life of the process. Null when it cannot be loaded.
SqliteLibrary* system_sqlite();

}  // namespace halvane::notify
