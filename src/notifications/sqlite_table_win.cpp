// winsqlite3.dll, the SQLite library that ships with Windows, bound at run
// time: loaded once from the system folder and kept for the process's life
// (reader threads may outlive whoever started them).
#include <mutex>

#include "base/handles_win.h"
#include "notifications/sqlite_table.h"

namespace halvane::notify {

namespace {

class SystemSqlite final : public SqliteLibrary {
public:
    explicit SystemSqlite(HMODULE module) : module_(module) {}
    void* resolve(SqliteFn fn) override {
        return win::system_export<void>(module_, kSqliteFnNames[static_cast<size_t>(fn)]);
    }

private:
    HMODULE module_;
};

}  // namespace

SqliteLibrary* system_sqlite() {
    static std::once_flag once;
    static SystemSqlite* library = nullptr;
    std::call_once(once, [] {
        if (HMODULE m = win::load_system_library(L"winsqlite3.dll")) library = new SystemSqlite(m);
    });
    return library;
}

}  // namespace halvane::notify
