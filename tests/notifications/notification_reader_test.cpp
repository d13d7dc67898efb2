// The reader against real SQLite files shaped like Windows' notification
// database, with a second connection playing the notification service.
#include "notifications/notification_reader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/file_io.h"

namespace halvane::notify {
namespace {

namespace fs = std::filesystem;

// The reader is given kStart as its start, and rows that arrived before it are never sent.
constexpr int64_t kStart = 133'000'000'000'000'000;  // some day in 2022, in ticks
constexpr int64_t kSecond = kTicksPerSecond;

// The tables and columns the reader reads, as Windows declares them, plus a
// few of the others.
constexpr const char* kSchema =
    "CREATE TABLE NotificationHandler (RecordId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "PrimaryId TEXT NOT NULL, HandlerType TEXT, CreatedTime INT, ModifiedTime INT);"
    "CREATE TABLE Notification (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, HandlerId "
    "INTEGER NOT NULL, ActivityId GUID, Type TEXT NOT NULL, Payload BLOB, Tag TEXT, "
    "\"Group\" TEXT, ExpiryTime INT, ArrivalTime INT, DataVersion INT, PayloadType TEXT, "
    "BootId INT, ExpiresOnReboot BOOLEAN NOT NULL DEFAULT FALSE);";

// Builds a minimal toast payload with the title as the first text and the body, if any, as the
// second. The strings go in unescaped, so tests can plant raw invalid bytes.
std::string toast_xml(std::string_view title, std::string_view body = "") {
    std::string x = "<toast><visual><binding template=\"ToastGeneric\"><text>";
    x += title;
    x += "</text>";
    if (!body.empty()) {
        x += "<text>";
        x += body;
        x += "</text>";
    }
    x += "</binding></visual></toast>";
    return x;
}

// The database and the service's own connection to it.
struct Database {
    fs::path dir;
    fs::path file;
    sqlite3* service = nullptr;

    explicit Database(bool wal) {
        // The directory name joins the run's random seed and the test name so tests and runs do
        // not share a file. Any leftover from before is removed first.
        dir = fs::temp_directory_path() /
              ("halvane-wpn-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "wpndatabase.db";
        EXPECT_EQ(sqlite3_open(file.c_str(), &service), SQLITE_OK);
        // With wal false the file keeps SQLite's default rollback journal, which
        // HoldsNoLockBetweenPasses also checks.
        if (wal) exec("PRAGMA journal_mode=WAL");
        exec(kSchema);
        // Handler 1 has a PrimaryId with a '!' and handler 2 has none. Rows naming any other
        // handler have no match.
        exec("INSERT INTO NotificationHandler (RecordId, PrimaryId) VALUES "
             "(1, 'Microsoft.WindowsCalculator_8wekyb3d8bbwe!App'), (2, 'Mail.App')");
    }
    ~Database() {
        sqlite3_close(service);
        std::error_code ec;
        // The error_code overload lets cleanup fail quietly instead of throwing from a destructor.
        fs::remove_all(dir, ec);
    }
    void exec(const std::string& sql) {
        char* err = nullptr;
        // Reports SQLite's message along with the failing SQL. sqlite3_free accepts the null err
        // left on success.
        EXPECT_EQ(sqlite3_exec(service, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }
    // Inserts one Notification row through a bound statement, with the payload as a blob and the
    // type defaulting to toast. SQLITE_TRANSIENT makes SQLite copy the bytes before the views go
    // out of scope.
    void insert(int64_t arrival, int64_t id, int64_t handler, std::string_view payload,
                std::string_view type = "toast") {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(service,
                                     "INSERT INTO Notification (Id, HandlerId, Type, Payload, "
                                     "ArrivalTime) VALUES (?1, ?2, ?3, ?4, ?5)",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_int64(st, 2, handler);
        sqlite3_bind_text(st, 3, type.data(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 4, payload.data(), int(payload.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 5, arrival);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
};

// Stands in for the host with a monotonic clock in seconds and a system clock in ticks. Both
// clocks move only when the reader waits or sleeps, and each wait or sleep records its
// milliseconds. Every wait returns whatever next_wait holds.
class FakeReaderHost final : public ReaderHost {
public:
    double mono = 50;
    int64_t ticks = kStart;
    bool watch = true;
    WaitResult next_wait = WaitResult::Timeout;
    std::vector<int> waits, sleeps;
    // std::less<> allows find with a string_view without building a string.
    std::map<std::string, AppInfo, std::less<>> shell;
    std::map<std::string, std::vector<uint8_t>> files;

    double now() override { return mono; }
    int64_t system_time() override { return ticks; }
    bool watching() override { return watch; }
    WaitResult wait_change(int ms) override {
        waits.push_back(ms);
        advance(ms);
        return next_wait;
    }
    void sleep(int ms) override {
        sleeps.push_back(ms);
        advance(ms);
    }
    void shell_app_info(std::string_view id, AppInfo& info) override {
        // An unknown id leaves info untouched, so the reader's own values stay.
        if (auto it = shell.find(id); it != shell.end()) info = it->second;
    }
    std::optional<std::vector<uint8_t>> read_logo_file(const std::string& path) override {
        if (auto it = files.find(path); it != files.end()) return it->second;
        return std::nullopt;
    }
    // Moves both clocks together: 1 ms is 0.001 s and 10,000 ticks.
    void advance(int ms) {
        mono += ms / 1000.0;
        ticks += int64_t(ms) * 10'000;
    }
};

// The linked library with functions swapped for tests.
struct TestLibrary final : public SqliteLibrary {
    std::optional<SqliteFn> missing;
    bool busy_query = false;  // the toast query's steps report SQLITE_BUSY
    void* resolve(SqliteFn fn) override {
        if (missing == fn) return nullptr;
        if (fn == SqliteFn::Step) return reinterpret_cast<void*>(&step);
        return system_sqlite()->resolve(fn);
    }
    // A plain function pointer has no object, so step finds the test's library through the static
    // current that Rig sets. Only statements whose SQL is exactly kNewToastsSql are made busy.
    static int step(sqlite3_stmt* st) {
        if (current->busy_query && std::string_view(sqlite3_sql(st)) == kNewToastsSql) {
            return SQLITE_BUSY;
        }
        return sqlite3_step(st);
    }
    static TestLibrary* current;
};
TestLibrary* TestLibrary::current = nullptr;

// Members build in order: the database first, then the library and the Sqlite wrapper over it, and
// the reader last, inside the constructor after current is set. Destruction runs the other way, so
// the reader is gone before the service connection closes and the directory is removed.
struct Rig {
    Database db;
    TestLibrary library;
    Sqlite sql{library};
    FakeReaderHost host;
    Receiver<Banner> rx;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<NotificationReader> reader;

    explicit Rig(bool wal = true) : db(wal) {
        TestLibrary::current = &library;
        auto [tx, r] = make_channel<Banner>();
        rx = std::move(r);
        reader = std::make_unique<NotificationReader>(sql, host, std::move(tx), stop, kStart);
    }
    bool open() { return reader->open(db.file.string()); }
    // Takes every banner sent so far without blocking.
    std::vector<Banner> drain() {
        std::vector<Banner> out;
        while (auto b = rx.try_recv()) out.push_back(std::move(*b));
        return out;
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const Banner& b : drain()) out.push_back(b.title);
        return out;
    }
    // Runs one iteration of the reader's loop and returns whether it goes on or ends.
    NotificationReader::Next pass() { return reader->iteration(); }
};

using Titles = std::vector<std::string>;

// Rows 7 and 8 share an arrival time yet come out in Id order. The second query, run because of
// row 9, skips both.
TEST(NotificationReader, SameArrivalTimeInIdOrderAndEachOnce) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.db.insert(kStart + kSecond, 8, 2, toast_xml("second"));
    r.db.insert(kStart + kSecond, 7, 2, toast_xml("first"));
    r.pass();
    EXPECT_EQ(r.titles(), (Titles{"first", "second"}));
    // A change elsewhere makes the query run again: the rows are not sent twice.
    r.db.insert(kStart + 2 * kSecond, 9, 2, toast_xml("third"));
    r.pass();
    EXPECT_EQ(r.titles(), (Titles{"third"}));
    EXPECT_EQ(r.reader->queries(), 2);
}

TEST(NotificationReader, RowsThatGiveNoBanner) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.host.ticks = kStart + 60 * kSecond;
    // The first pass waits 180 ms, which is 1,800,000 ticks, before it reads, so ages count from
    // then: 31 s is outside the 30 s window and 29 s is inside.
    const int64_t now = r.host.ticks + 180 * 10'000;  // after the first wait
    r.db.insert(now - 31 * kSecond, 1, 2, toast_xml("31 s old"));
    r.db.insert(now - 29 * kSecond, 2, 2, toast_xml("29 s old"));
    r.db.insert(kStart - kSecond, 3, 2, toast_xml("before start"));
    r.db.insert(now, 4, 2, toast_xml("tile"), "tile");
    r.db.insert(now, 5, 99, toast_xml("no handler"));
    r.db.insert(now, 6, 1, toast_xml("kept"));
    r.pass();
    // These rows are also dropped: one before kStart, a tile instead of a toast, and one whose
    // handler 99 has no NotificationHandler row. Handler 1's row is kept.
    EXPECT_EQ(r.titles(), (Titles{"29 s old", "kept"}));

    // Before start, even inside the 30 s.
    Rig early;
    ASSERT_TRUE(early.open());
    // One tick before kStart is dropped though well inside 30 s, while kStart itself is kept.
    early.db.insert(kStart - 1, 1, 2, toast_xml("just before start"));
    early.db.insert(kStart, 2, 2, toast_xml("at start"));
    early.pass();
    EXPECT_EQ(early.titles(), (Titles{"at start"}));
}

TEST(NotificationReader, InvalidUtf8IsReplacedAndAppNameDefaults) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.db.insert(kStart, 1, 1, toast_xml("bad \xFF\xC0 bytes", "caf\xC3"));
    r.pass();
    const std::vector<Banner> b = r.drain();
    ASSERT_EQ(b.size(), 1u);
    // Each invalid byte, and the cut-off sequence at the end of the body, becomes U+FFFD.
    EXPECT_EQ(b[0].title, "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
    EXPECT_EQ(b[0].body, "caf\xEF\xBF\xBD");
    EXPECT_EQ(b[0].app_id, "Microsoft.WindowsCalculator_8wekyb3d8bbwe!App");
    // With no shell info, the name is the part of the PrimaryId after '!'.
    EXPECT_EQ(b[0].app_name, "App");
    EXPECT_DOUBLE_EQ(b[0].received, r.host.mono);
}

TEST(NotificationReader, BusyQueryIsRetriedWithoutAnotherChange) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.db.insert(kStart, 1, 2, toast_xml("held"));
    r.library.busy_query = true;
    // A busy query sends nothing, and the next pass queries again though the file has not changed
    // since.
    r.pass();
    EXPECT_TRUE(r.drain().empty());
    r.library.busy_query = false;
    r.pass();
    EXPECT_EQ(r.titles(), (Titles{"held"}));
}

TEST(NotificationReader, UnchangedVersionRunsNoQuery) {
    Rig r;
    ASSERT_TRUE(r.open());
    // The first pass runs one query, three more passes with no write run none, and one after an
    // insert runs the second.
    r.pass();
    EXPECT_EQ(r.reader->queries(), 1);
    for (int i = 0; i < 3; ++i) r.pass();
    EXPECT_EQ(r.reader->queries(), 1);
    r.db.insert(kStart, 1, 2, toast_xml("x"));
    r.pass();
    EXPECT_EQ(r.reader->queries(), 2);
}

TEST(NotificationReader, WaitsAfterChangeAndQuiet) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.host.next_wait = WaitResult::Changed;
    r.pass();
    r.pass();
    r.host.next_wait = WaitResult::Timeout;
    r.pass();
    r.pass();
    // The wait length follows the previous result: 180 ms at first and after Changed, 2000 ms
    // after a Timeout.
    EXPECT_EQ(r.host.waits, (std::vector<int>{180, 180, 180, 2000}));
    r.host.next_wait = WaitResult::Failed;
    // A failed wait ends the reader.
    EXPECT_EQ(r.pass(), NotificationReader::Next::End);
}

TEST(NotificationReader, PollingWithoutWatchFindsAToastWithinOnePeriod) {
    Rig r;
    r.host.watch = false;
    ASSERT_TRUE(r.open());
    r.pass();
    r.db.insert(r.host.ticks, 1, 2, toast_xml("polled"));
    r.pass();
    EXPECT_EQ(r.titles(), (Titles{"polled"}));
    // Without a watch, each pass sleeps 1500 ms and never waits, so a new row is seen by the next
    // pass.
    EXPECT_EQ(r.host.sleeps, (std::vector<int>{1500, 1500}));
    EXPECT_TRUE(r.host.waits.empty());
}

TEST(NotificationReader, HoldsNoLockBetweenPasses) {
    for (const bool wal : {false, true}) {
        Rig r(wal);
        ASSERT_TRUE(r.open());
        r.db.insert(kStart, 1, 2, toast_xml("a"));
        r.pass();
        r.pass();
        ASSERT_EQ(r.titles(), (Titles{"a"}));
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(r.db.file.c_str(), &other), SQLITE_OK);
        // With no busy timeout, BEGIN EXCLUSIVE fails at once if the reader still holds any lock.
        sqlite3_busy_timeout(other, 0);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << "wal " << wal;
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        if (wal) {
            r.db.insert(kStart, 2, 2, toast_xml("b"));
            int log = -1, done = -1;
            // A truncating checkpoint that leaves log at 0 shows that no reader snapshot is
            // pinning the WAL.
            EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log,
                                                &done),
                      SQLITE_OK);
            EXPECT_EQ(log, 0);
        }
        sqlite3_close(other);
    }
}

TEST(NotificationReader, LeavesTheFileAsItWas) {
    Rig r;
    r.db.insert(kStart, 1, 2, toast_xml("a"));
    // Checkpointing first puts every row in the main file, so its bytes can be compared before and
    // after the reader.
    r.db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto before = read_file_bytes(r.db.file, UINT64_MAX);
    const auto files_before = std::distance(fs::directory_iterator(r.db.dir), {});
    ASSERT_TRUE(r.open());
    for (int i = 0; i < 3; ++i) r.pass();
    EXPECT_EQ(r.titles(), (Titles{"a"}));
    r.reader.reset();
    EXPECT_EQ(read_file_bytes(r.db.file, UINT64_MAX), before);
    // Neither the main file's bytes nor the directory's entry count may change once the reader is
    // destroyed.
    EXPECT_EQ(std::distance(fs::directory_iterator(r.db.dir), {}), files_before);
}

TEST(NotificationReader, MissingFunctions) {
    // Without these the reader ends before it opens anything.
    for (const SqliteFn fn :
         {SqliteFn::OpenV2, SqliteFn::PrepareV2, SqliteFn::Step, SqliteFn::Finalize}) {
        // These four are needed to open the database and step the query, so open returns false
        // without any one of them.
        Rig r;
        r.library.missing = fn;
        EXPECT_FALSE(r.open()) << int(fn);
    }
    // Others fail only their call: no busy time-out, no PrimaryId text.
    for (const SqliteFn fn : {SqliteFn::BusyTimeout, SqliteFn::ColumnText}) {
        Rig r;
        r.library.missing = fn;
        ASSERT_TRUE(r.open());
        r.db.insert(kStart, 1, 2, toast_xml("still"));
        r.pass();
        EXPECT_EQ(r.titles(), (Titles{"still"})) << int(fn);
    }
    // A missing database file.
    Rig r;
    // open fails on a path with no file.
    EXPECT_FALSE(r.reader->open((r.db.dir / "nothing.db").string()));
}

TEST(NotificationReader, EndsWhenStoppedOrTheUiIsGone) {
    Rig r;
    ASSERT_TRUE(r.open());
    r.stop->store(true);
    EXPECT_EQ(r.pass(), NotificationReader::Next::End);

    Rig gone;
    ASSERT_TRUE(gone.open());
    gone.db.insert(kStart, 1, 2, toast_xml("x"));
    // Closing the receiver while a row waits ends the reader when it tries to send.
    gone.rx.close();
    EXPECT_EQ(gone.pass(), NotificationReader::Next::End);
}

TEST(NotificationReader, ShellInfoAndLogo) {
    Rig r;
    AppInfo mail;
    mail.name = "Mail";
    mail.icon.assign(kIconPixels, 0xFF102030u);
    r.host.shell["Mail.App"] = mail;
    // A 2 x 1 BMP: one red, one half-transparent blue pixel.
    const uint8_t bmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 255, 255, 0, 0, 255};
    r.host.files["C:\\logo.bmp"] = std::vector<uint8_t>(std::begin(bmp), std::end(bmp));
    ASSERT_TRUE(r.open());
    // Row 1 has no image, row 2 has a readable circle-cropped logo, and row 3 has a logo file the
    // host cannot read.
    r.db.insert(kStart, 1, 2, toast_xml("plain"));
    r.db.insert(kStart, 2, 2,
                "<toast><visual><binding><text>logo</text><image placement=\"appLogoOverride\" "
                "hint-crop=\"circle\" src=\"file:///C:/logo.bmp\"/></binding></visual></toast>");
    r.db.insert(kStart, 3, 2,
                "<toast><visual><binding><text>unreadable logo</text><image "
                "placement=\"appLogoOverride\" src=\"C:\\missing.png\"/></binding></visual></toast>");
    r.pass();
    const std::vector<Banner> b = r.drain();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].app_name, "Mail");
    EXPECT_EQ(b[0].icon, mail.icon);
    EXPECT_FALSE(b[0].logo);
    ASSERT_EQ(b[1].icon.size(), kIconPixels);
    EXPECT_TRUE(b[1].logo);
    EXPECT_TRUE(b[1].circle);
    EXPECT_EQ(b[1].icon[0] >> 24, 255u);  // left: red, the covering crop's middle
    // An unreadable logo falls back to the shell icon and leaves logo false.
    EXPECT_EQ(b[2].icon, mail.icon);
    EXPECT_FALSE(b[2].logo);
}

}  // namespace
}  // namespace halvane::notify
