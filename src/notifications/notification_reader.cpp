/*
 * Reads new toast rows from a notification database opened read-only through Sqlite and sends each
 * as a banner over a channel. Each pass waits for a change signal or sleeps, skips the query when
 * the data version is unchanged, reads rows of a recent window, and remembers handled (arrival,
 * id) pairs so no toast is sent twice. App names and icons are cached per app id; the loop ends on
 * stop, a failed wait or a failed send.
 */
#include "notifications/notification_reader.h"

#include <algorithm>

#include "base/text.h"

#include "notifications/toast.h"

namespace halvane::notify {

namespace {

// A prepared statement, finalized when it goes out of scope, whatever path
// leaves it.
class Statement {
public:
    Statement(Sqlite& sql, sqlite3* db, const char* text) : sql_(sql) {
        // A failed prepare finalizes whatever handle was written, so the object tests false and
        // holds nothing.
        if (sql_.prepare_v2(db, text, -1, &stmt_, nullptr) != kSqliteOk) finalize();
    }
    ~Statement() { finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void finalize() {
        if (stmt_ != nullptr) sql_.finalize(stmt_);
        stmt_ = nullptr;
    }

private:
    Sqlite& sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string column_string(Sqlite& sql, sqlite3_stmt* stmt, int column, bool blob) {
    const void* data = blob ? sql.column_blob(stmt, column)
                            : static_cast<const void*>(sql.column_text(stmt, column));
    // column_bytes is read after the pointer, the order SQLite requires for the count to match;
    // null and empty columns give an empty string.
    if (data == nullptr) return {};
    const int n = sql.column_bytes(stmt, column);
    if (n <= 0) return {};
    return repair_utf8(std::string_view(static_cast<const char*>(data), size_t(n)));
}

}  // namespace

NotificationReader::NotificationReader(Sqlite& sql, ReaderHost& host, Sender<Banner> banners,
                                       std::shared_ptr<const std::atomic<bool>> stop,
                                       int64_t start_time)
    : sql_(sql),
      host_(host),
      banners_(std::move(banners)),
      stop_(std::move(stop)),
      start_time_(start_time) {}

NotificationReader::~NotificationReader() {
    if (db_ != nullptr) sql_.close(db_);
}

bool NotificationReader::open(const std::string& path) {
    // Without these nothing could ever be read, or a statement could not be
    // released again once made.
    for (const SqliteFn fn : {SqliteFn::OpenV2, SqliteFn::PrepareV2, SqliteFn::Step,
                              SqliteFn::Finalize}) {
        if (!sql_.has(fn)) return false;
    }
    sqlite3* db = nullptr;
    if (sql_.open_v2(path.c_str(), &db, kSqliteOpenReadOnly, nullptr) != kSqliteOk) {
        // SQLite may return a handle even when opening fails, so it is closed here.
        if (db != nullptr) sql_.close(db);
        return false;
    }
    db_ = db;
    sql_.busy_timeout(db_, kBusyTimeoutMs);
    return true;
}

std::optional<long long> NotificationReader::probe_version() {
    Statement st(sql_, db_, kDataVersionSql);
    if (!st) return std::nullopt;
    std::optional<long long> value;
    int rc = sql_.step(st.get());
    while (rc == kSqliteRow) {
        // Only the first row's value is kept, but stepping continues so an error still shows as a
        // result other than done.
        if (!value) value = sql_.column_int64(st.get(), 0);
        rc = sql_.step(st.get());
    }
    st.finalize();
    // A probe that does not finish reads as unknown, which forces a query on this pass.
    if (rc != kSqliteDone) return std::nullopt;
    return value;
}

bool NotificationReader::query(int64_t window_start, std::vector<ToastRow>& rows) {
    ++queries_;
    Statement st(sql_, db_, kNewToastsSql);
    if (!st || sql_.bind_int64(st.get(), 1, window_start) != kSqliteOk) return false;
    int rc = sql_.step(st.get());
    while (rc == kSqliteRow) {
        ToastRow row;
        row.arrival = sql_.column_int64(st.get(), 0);
        row.id = sql_.column_int64(st.get(), 1);
        // Handled rows are skipped before their text and payload are copied.
        if (!handled_.contains({row.arrival, row.id})) {
            row.primary_id = column_string(sql_, st.get(), 2, false);
            row.payload = column_string(sql_, st.get(), 3, true);
            rows.push_back(std::move(row));
        }
        rc = sql_.step(st.get());
    }
    st.finalize();
    return rc == kSqliteDone;
}

NotificationReader::Next NotificationReader::iteration() {
    // 1. Wait.
    if (host_.watching()) {
        const int ms = (first_wait_ || last_changed_) ? kWaitAfterChangeMs : kWaitQuietMs;
        first_wait_ = false;
        switch (host_.wait_change(ms)) {
            case WaitResult::Changed: last_changed_ = true; break;
            case WaitResult::Timeout: last_changed_ = false; break;
            case WaitResult::Failed: return Next::End;
        }
    } else {
        host_.sleep(kPollMs);
    }
    if (stopped()) return Next::End;

    // 2. Has anything changed since the last complete query?
    const std::optional<long long> version = probe_version();
    if (version && last_version_ && *version == *last_version_) return Next::Continue;

    // 3. The toasts of the last 30 seconds not yet handled.
    const int64_t window_start = std::max(start_time_, host_.system_time() - kRecentTicks);
    std::vector<ToastRow> rows;
    // A query that failed (busy, locked) is run again on the next pass, even
    // when nothing changes meanwhile: the version is remembered only once a
    // query has seen every row.
    if (!query(window_start, rows)) return Next::Continue;
    last_version_ = version;

    // Pairs older than the window can no longer come back from the query, so dropping them keeps
    // the set small.
    std::erase_if(handled_, [&](const auto& pair) { return pair.first < window_start; });
    for (const ToastRow& row : rows) {
        // A row is marked handled before the age check, so one skipped as too old is never
        // reconsidered.
        if (!handled_.insert({row.arrival, row.id}).second) continue;
        if (stopped()) return Next::End;
        // Time is read again per row, since building earlier banners may have pushed a row past
        // the window.
        if (host_.system_time() - row.arrival > kRecentTicks) continue;
        if (!banners_.send(build_banner(row))) return Next::End;
    }
    return Next::Continue;
}

void NotificationReader::run() {
    while (!stopped() && iteration() == Next::Continue) {
    }
}

const AppInfo& NotificationReader::app_info(const std::string& app_id) {
    // Results are cached per app id, failed lookups included, so the host is asked once per app
    // for the life of the reader.
    auto it = apps_.find(app_id);
    if (it != apps_.end()) return it->second;
    AppInfo shell;
    host_.shell_app_info(app_id, shell);
    AppInfo info;
    info.name = shell.name.empty() ? default_app_name(app_id) : std::move(shell.name);
    // An icon of any other size is dropped, leaving the banner to its letter placeholder.
    if (shell.icon.size() == kIconPixels) info.icon = std::move(shell.icon);
    return apps_.emplace(app_id, std::move(info)).first->second;
}

Banner NotificationReader::build_banner(const ToastRow& row) {
    ToastContent content = parse_toast(row.payload);
    const AppInfo& app = app_info(row.primary_id);
    Banner b;
    b.app_id = row.primary_id;
    b.app_name = app.name;
    b.title = std::move(content.title);
    b.body = std::move(content.body);
    b.icon = app.icon;
    if (content.logo_path) {
        // A logo that cannot be read or decoded leaves the shell icon in place.
        if (const auto bytes = host_.read_logo_file(*content.logo_path)) {
            if (auto logo = logo_from_file_bytes(*bytes)) {
                b.icon = std::move(*logo);
                b.logo = true;
                b.circle = content.circle;
            }
        }
    }
    // The receive time is taken after all file work, so queue expiry counts from when the banner
    // was built.
    b.received = host_.now();
    return b;
}

}  // namespace halvane::notify
