/*
 * Sqlite wraps each of the eleven SQLite calls the same way: get fetches the function's address
 * from the SqliteLibrary, as_fn casts it to the matching C signature, and the wrapper calls it or
 * returns a fixed error value when the address is null. Addresses are resolved lazily and cached
 * per function, null results included, so a library lacking an export is asked for it once. Each
 * cast holds only while the declared signature matches the library's export.
 */
#include "notifications/sqlite_table.h"

namespace halvane::notify {

namespace {

// Turns the resolved void* into a pointer to a function of type Fn; the caller's Fn alias must
// match the real export exactly.
template <typename Fn>
Fn* as_fn(void* p) {
    return reinterpret_cast<Fn*>(p);
}

}  // namespace

// The index is the enum's value, 0 to 10, in step with kSqliteFnCount. looked_up_ is kept apart
// from fns_ so that a null from resolve is remembered too, and a missing function is not resolved
// again on every call.
void* Sqlite::get(SqliteFn fn) {
    const auto i = static_cast<size_t>(fn);
    if (!looked_up_[i]) {
        fns_[i] = library_.resolve(fn);
        looked_up_[i] = true;
    }
    return fns_[i];
}

// Goes through get, so asking costs at most one lookup and caches the answer for the later call.
bool Sqlite::has(SqliteFn fn) { return get(fn) != nullptr; }

int Sqlite::open_v2(const char* path, sqlite3** db, int flags, const char* vfs) {
    using Fn = int(const char*, sqlite3**, int, const char*);
    if (auto* f = as_fn<Fn>(get(SqliteFn::OpenV2))) return f(path, db, flags, vfs);
    return kSqliteError;
}

int Sqlite::busy_timeout(sqlite3* db, int ms) {
    using Fn = int(sqlite3*, int);
    if (auto* f = as_fn<Fn>(get(SqliteFn::BusyTimeout))) return f(db, ms);
    return kSqliteError;
}

int Sqlite::prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                       const char** tail) {
    using Fn = int(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
    if (auto* f = as_fn<Fn>(get(SqliteFn::PrepareV2))) return f(db, sql, bytes, stmt, tail);
    return kSqliteError;
}

int Sqlite::bind_int64(sqlite3_stmt* stmt, int index, long long value) {
    using Fn = int(sqlite3_stmt*, int, long long);
    if (auto* f = as_fn<Fn>(get(SqliteFn::BindInt64))) return f(stmt, index, value);
    return kSqliteError;
}

int Sqlite::step(sqlite3_stmt* stmt) {
    using Fn = int(sqlite3_stmt*);
    if (auto* f = as_fn<Fn>(get(SqliteFn::Step))) return f(stmt);
    return kSqliteError;
}

// With the function missing this gives 0, and column_text and column_blob below give null.
long long Sqlite::column_int64(sqlite3_stmt* stmt, int column) {
    using Fn = long long(sqlite3_stmt*, int);
    if (auto* f = as_fn<Fn>(get(SqliteFn::ColumnInt64))) return f(stmt, column);
    return 0;
}

const unsigned char* Sqlite::column_text(sqlite3_stmt* stmt, int column) {
    using Fn = const unsigned char*(sqlite3_stmt*, int);
    if (auto* f = as_fn<Fn>(get(SqliteFn::ColumnText))) return f(stmt, column);
    return nullptr;
}

const void* Sqlite::column_blob(sqlite3_stmt* stmt, int column) {
    using Fn = const void*(sqlite3_stmt*, int);
    if (auto* f = as_fn<Fn>(get(SqliteFn::ColumnBlob))) return f(stmt, column);
    return nullptr;
}

int Sqlite::column_bytes(sqlite3_stmt* stmt, int column) {
    using Fn = int(sqlite3_stmt*, int);
    if (auto* f = as_fn<Fn>(get(SqliteFn::ColumnBytes))) return f(stmt, column);
    return 0;
}

// Returns SQLITE_ERROR without touching the statement when the library lacks sqlite3_finalize.
int Sqlite::finalize(sqlite3_stmt* stmt) {
    using Fn = int(sqlite3_stmt*);
    if (auto* f = as_fn<Fn>(get(SqliteFn::Finalize))) return f(stmt);
    return kSqliteError;
}

int Sqlite::close(sqlite3* db) {
    using Fn = int(sqlite3*);
    if (auto* f = as_fn<Fn>(get(SqliteFn::Close))) return f(db);
    return kSqliteError;
}

}  // namespace halvane::notify
