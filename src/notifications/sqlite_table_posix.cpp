// Natively the reader runs on the linked libsqlite3 (the tests' databases).
#include <sqlite3.h>

#include "notifications/sqlite_table.h"

namespace halvane::notify {

namespace {

// Each SqliteFn maps to the address of the linked library's own function, so every lookup here
// succeeds and Sqlite's error fallbacks are never taken.
class LinkedSqlite final : public SqliteLibrary {
public:
    void* resolve(SqliteFn fn) override {
        switch (fn) {
            case SqliteFn::OpenV2: return reinterpret_cast<void*>(&sqlite3_open_v2);
            case SqliteFn::BusyTimeout: return reinterpret_cast<void*>(&sqlite3_busy_timeout);
            case SqliteFn::PrepareV2: return reinterpret_cast<void*>(&sqlite3_prepare_v2);
            case SqliteFn::BindInt64: return reinterpret_cast<void*>(&sqlite3_bind_int64);
            case SqliteFn::Step: return reinterpret_cast<void*>(&sqlite3_step);
            case SqliteFn::ColumnInt64: return reinterpret_cast<void*>(&sqlite3_column_int64);
            case SqliteFn::ColumnText: return reinterpret_cast<void*>(&sqlite3_column_text);
            case SqliteFn::ColumnBlob: return reinterpret_cast<void*>(&sqlite3_column_blob);
            case SqliteFn::ColumnBytes: return reinterpret_cast<void*>(&sqlite3_column_bytes);
            case SqliteFn::Finalize: return reinterpret_cast<void*>(&sqlite3_finalize);
            case SqliteFn::Close: return reinterpret_cast<void*>(&sqlite3_close);
        }
        // Reached only for a value outside the enum, such as one cast from an out-of-range
        // integer; Sqlite then treats the function as missing.
        return nullptr;
    }
};

}  // namespace

// A function-local static, built once on first call; unlike the Windows side, this never returns
// null.
SqliteLibrary* system_sqlite() {
    static LinkedSqlite library;
    return &library;
}

}  // namespace halvane::notify
