#pragma once
// The notification reader: a worker that watches Windows' notification
// database (an SQLite file of the system's), reads new toast rows with two
// fixed statements, and sends a Banner for each to the UI thread.
//
// The database belongs to Windows. The reader opens it read-only, runs only
// its two statements and finalizes each before it waits, sends or builds
// anything: an open statement would hold a read lock that blocks the
// service's writes and checkpoints.
//
// The loop runs over seams (the SQLite table, the clock, the wait, the shell
// and the file reads), so that it is tested natively on real SQLite files.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "notifications/app_icon.h"
#include "notifications/banner.h"
#include "notifications/sqlite_table.h"

namespace halvane::notify {

inline constexpr char kDataVersionSql[] = "pragma data_version";
inline constexpr char kNewToastsSql[] =
    "select n.ArrivalTime, n.Id, h.PrimaryId, n.Payload from Notification n join "
    "NotificationHandler h on h.RecordId = n.HandlerId where n.ArrivalTime >= ?1 and n.Type = "
    "'toast' order by n.ArrivalTime, n.Id";

// Times of the database are 100-ns ticks since 1601-01-01 UTC.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kRecentTicks = 30 * kTicksPerSecond;
inline constexpr int kBusyTimeoutMs = 250;
inline constexpr int kWaitAfterChangeMs = 180;
inline constexpr int kWaitQuietMs = 2000;
inline constexpr int kPollMs = 1500;

struct ToastRow {
    int64_t arrival = 0;
    int64_t id = 0;
    std::string primary_id;
    std::string payload;
};

enum class WaitResult : uint8_t { Changed, Timeout, Failed };

// What the reader asks of its platform.
class ReaderHost {
public:
    virtual ~ReaderHost() = default;
    // Monotonic seconds (the Banner's `received`).
    virtual double now() = 0;
    // The system time in 100-ns ticks since 1601-01-01 UTC.
    virtual int64_t system_time() = 0;
    // A change watch on the database folder exists.
    virtual bool watching() = 0;
    // Waits up to ms for a change in the folder; a change re-arms the watch
    // (Failed when that fails).
    virtual WaitResult wait_change(int ms) = 0;
    // Without a watch: sleeps ms.
    virtual void sleep(int ms) = 0;
    // The shell's display name and icon of an app (left empty when unknown).
    virtual void shell_app_info(std::string_view app_id, AppInfo& info) = 0;
    // A logo file's bytes: only a regular disk file, at most kMaxLogoBytes.
    virtual std::optional<std::vector<uint8_t>> read_logo_file(const std::string& path) = 0;
};

class NotificationReader {
public:
    // start_time: the system time when the reader's thread started.
    NotificationReader(Sqlite& sql, ReaderHost& host, Sender<Banner> banners,
                       std::shared_ptr<const std::atomic<bool>> stop, int64_t start_time);
    ~NotificationReader();
    NotificationReader(const NotificationReader&) = delete;
    NotificationReader& operator=(const NotificationReader&) = delete;

    // Opens the database read-only (UTF-8 path); false ends the reader.
    bool open(const std::string& path);

    enum class Next : uint8_t { Continue, End };
    // One pass of the loop: wait, probe, query, send.
    Next iteration();
    // Passes until the reader ends.
    void run();

    // For tests: how many toast queries ran.
    int queries() const { return queries_; }

private:
    bool stopped() const { return stop_->load(); }
    // The data_version probe: the value when it completed.
    std::optional<long long> probe_version();
    // The new-toasts query: false when it did not end with SQLITE_DONE.
    bool query(int64_t window_start, std::vector<ToastRow>& rows);
    const AppInfo& app_info(const std::string& app_id);
    Banner build_banner(const ToastRow& row);

    Sqlite& sql_;
    ReaderHost& host_;
    Sender<Banner> banners_;
    std::shared_ptr<const std::atomic<bool>> stop_;
    int64_t start_time_;
    sqlite3* db_ = nullptr;
    bool first_wait_ = true;
    bool last_changed_ = false;
    std::optional<long long> last_version_;
    std::set<std::pair<int64_t, int64_t>> handled_;
    std::map<std::string, AppInfo, std::less<>> apps_;
    int queries_ = 0;
};

}  // namespace halvane::notify
