/*
 * Tests the lyrics cache: a file name hashed from the lower-cased title and artist, the exact text
 * of each kind of entry, parsing that text back with a not-found entry that expires, and writing
 * and reading whole entries. Table tests cover the pure functions with a fixed clock. The
 * LyricsCacheFiles fixture gives each test an empty folder under the system temp directory and
 * removes it afterwards. The file tests always call write_cache before read_cache, or write raw
 * bytes through write_file_atomic, to check that a round trip returns an equal state and that a
 * damaged file is a miss.
 */
#include "lyrics/lyrics_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/file_io.h"
#include "lyrics/lrc.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A fixed clock in seconds, passed wherever a `now` is taken; the not-found entry stores it
// verbatim.
constexpr int64_t kNow = 1'700'000'000;

TEST(LyricsCacheName, HashOfLowerCasedTitleNulArtist) {
    // Published FNV-1a 64 vectors.
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);

    // 16 hex digits plus ".lrc" plus the terminator need 21 bytes.
    char want[32];
    // The expected name hashes the 12 bytes "song", NUL, "someone", with %016llx zero-padding the
    // hash to 16 digits.
    std::snprintf(want, sizeof want, "%016llx.lrc",
                  static_cast<unsigned long long>(fnv1a64(std::string_view("song\0someone", 12))));
    EXPECT_EQ(cache_file_name("Song", "Someone"), want);
    EXPECT_EQ(cache_file_name("SONG", "someONE"), want);
    // Unicode case folds too: ПЕСНЯ / песня.
    EXPECT_EQ(cache_file_name("\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF", "X"),
              cache_file_name("\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F", "x"));
    // The NUL keeps title and artist apart.
    EXPECT_NE(cache_file_name("ab", "c"), cache_file_name("a", "bc"));
    // Leading zeros are kept: the name is always 16 digits.
    for (const auto* t : {"", "a", "b", "zz", "0"}) EXPECT_EQ(cache_file_name(t, "").size(), 20u) << t;

    // The file sits in a "lyrics" subfolder, and an absent or empty data folder yields no path at
    // all.
    EXPECT_EQ(cache_path(fs::path("data"), "Song", "Someone"), fs::path("data") / "lyrics" / want);
    EXPECT_EQ(cache_path(std::nullopt, "Song", "Someone"), std::nullopt);
    EXPECT_EQ(cache_path(fs::path(), "Song", "Someone"), std::nullopt);
}

// A worked case: 59.996 rounds to 60.00, so the minute carries and it prints [01:00.00]. A
// negative time puts the sign on floored minutes and keeps the seconds non-negative, so -1.5 is
// -60 + 58.5, giving [-01:58.50]. Minutes are not capped: 7201.234 gives [120:01.23]. Newlines in
// text become spaces, and text starting with a tag gets a leading space. NaN and infinite times
// are dropped. Transient kinds have no bytes.
TEST(LyricsCacheFormat, ExactBytes) {
    struct Case {
        LyricsState state;
        std::optional<std::string> bytes;
    } cases[] = {
        {LyricsState::synced({{65.3, "Hello"}}), "#synced\n[01:05.30]Hello\n"},
        {LyricsState::synced({{0.0, ""}, {5.0, "x y"}, {59.994, "a"}, {59.996, "b"}, {7201.234, "long"}}),
         "#synced\n[00:00.00]\n[00:05.00]x y\n[00:59.99]a\n[01:00.00]b\n[120:01.23]long\n"},
        {LyricsState::synced({{-1.5, "neg"}}), "#synced\n[-01:58.50]neg\n"},
        {LyricsState::synced({{-60.0, "a"}, {-600.5, "b"}, {-6000.0, "c"}}),
         "#synced\n[-01:00.00]a\n[-11:59.50]b\n[-100:00.00]c\n"},
        {LyricsState::synced({{1.0, "two\nlines\r"}}), "#synced\n[00:01.00]two lines \n"},
        {LyricsState::synced({{1.0, "[00:12.50]x"}}), "#synced\n[00:01.00] [00:12.50]x\n"},
        {LyricsState::synced({{1.0, "a"}, {std::nan(""), "gone"}, {HUGE_VAL, "gone"}}), "#synced\n[00:01.00]a\n"},
        {LyricsState{LyricsKind::Plain, {}}, "#plain\n"},
        {LyricsState{LyricsKind::Instrumental, {}}, "#instrumental\n"},
        {LyricsState{LyricsKind::NotFound, {}}, "#notfound 1700000000\n"},
        {LyricsState{LyricsKind::Loading, {}}, std::nullopt},
        {LyricsState{LyricsKind::Busy, {}}, std::nullopt},
        {LyricsState{LyricsKind::NetworkError, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_cache_entry(c.state, kNow), c.bytes) << static_cast<int>(c.state.kind);
    }
}

// Two decimals allow an error of 0.005, and huge times also get a relative allowance. Texts that
// look like tags must come back unchanged, so the space the writer adds is gone after reading.
TEST(LyricsCacheFormat, SyncedTimesReadBack) {
    const std::vector<LyricLine> lines = {{-61.25, "a"}, {0.004, "[b]"},      {12.5, "[00:12.50]c"},
                                          {3599.99, "d"}, {1e17, "[ar:x] e"}};
    const auto bytes = format_cache_entry(LyricsState::synced(lines), kNow);
    ASSERT_TRUE(bytes);
    const auto back = parse_cache_entry(*bytes, kNow);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(back->lines[i].time, lines[i].time, std::fabs(lines[i].time) * 1e-12 + 0.005) << i;
        EXPECT_EQ(back->lines[i].text, lines[i].text);
    }
}

// A not-found stamp stays valid for less than 86,400 seconds: at 86,399 it is a hit, at 86,400 a
// miss. A stamp written ahead of the clock still hits. The stamp takes one space, an optional '+',
// and digits up to 2^64-1. Kind tags are case-sensitive. Any invalid UTF-8 makes the file a miss.
TEST(LyricsCacheParse, Table) {
    constexpr auto miss = std::nullopt;
    struct Case {
        std::string_view contents;
        int64_t now;
        std::optional<LyricsKind> kind;
    } cases[] = {
        {"#notfound 1000\n", 1000 + 86'399, LyricsKind::NotFound},
        {"#notfound 1000\n", 1000 + 86'400, miss},
        {"#notfound +1000\n", 1000, LyricsKind::NotFound},
        {"#notfound 5000\n", 1000, LyricsKind::NotFound},  // written "in the future"
        {"#notfound 0\n", -1, LyricsKind::NotFound},       // clock before 1970
        {"#notfound 18446744073709551615", INT64_MAX, LyricsKind::NotFound},
        {"#notfound 18446744073709551616", kNow, miss},    // overflow
        {"#notfound -5", kNow, miss},
        {"#notfound  5", kNow, miss},
        {"#notfound 12x", kNow, miss},
        {"#notfound", kNow, miss},
        {"#notfound\n", kNow, miss},
        {"  #plain \r\nanything", kNow, LyricsKind::Plain},
        {"#instrumental", kNow, LyricsKind::Instrumental},
        {"#PLAIN\n", kNow, miss},
        {"#synced\n", kNow, miss},
        {"#synced\nno tags\n[ar:x]\n", kNow, miss},
        {"#synced\r\n[00:01.00]a\r\n", kNow, LyricsKind::Synced},
        {"#synced\n[00:01.00]a", kNow, LyricsKind::Synced},  // truncated last line still reads
        {"", kNow, miss},
        {"\xFF\xFE#plain", kNow, miss},
        // A file that is not valid UTF-8 anywhere is damaged: a miss, whatever its tag.
        {"#plain\n\xFF", kNow, miss},
        {"#instrumental\n\xC3\x28", kNow, miss},
        {"#synced\n[00:01.00]a\n[00:02.00]\xED\xA0\x80\n", kNow, miss},  // a surrogate
        {"#notfound 1000\n\xC0\x80", 1000, miss},                        // overlong NUL
        {"#synced\n[00:01.00]\xC3\xA9t\xC3\xA9\n", kNow, LyricsKind::Synced},
        {"garbage", kNow, miss},
    };
    // Only the kind is compared, and a miss is compared as nullopt.
    for (const auto& c : cases) {
        const auto got = parse_cache_entry(c.contents, c.now);
        EXPECT_EQ(got ? std::optional(got->kind) : std::nullopt, c.kind) << '"' << c.contents << "\" at " << c.now;
    }
}

// The folder name holds the test name and the fixture's address, so two fixtures do not share a
// folder.
class LyricsCacheFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data_ = fs::temp_directory_path() / (std::string("halvane-lyrics-") + info->name() + "-" +
                                             std::to_string(reinterpret_cast<uintptr_t>(this)));
        // Clearing first removes anything an earlier run left at the same path.
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    fs::path data_;
};

TEST_F(LyricsCacheFiles, WritesThenReadsEveryFinalState) {
    const LyricsState states[] = {
        LyricsState::synced({{1.0, "a"}, {2.5, "b"}}),
        LyricsState{LyricsKind::Plain, {}},
        LyricsState{LyricsKind::Instrumental, {}},
        LyricsState{LyricsKind::NotFound, {}},
    };
    for (const auto& state : states) {
        ASSERT_TRUE(write_cache(data_, "Song", "Someone", state, kNow));
        // A read with different letter case finds the same file, and kNow + 10 is still within the
        // not-found lifetime.
        EXPECT_EQ(read_cache(data_, "song", "SOMEONE", kNow + 10), state);
    }
    // The folder holds the one entry and no leftovers of the replacing writes.
    size_t files = 0;
    // Every state was written to the same path, so any extra file here would be a temporary left
    // by a replacing write.
    for (const auto& entry : fs::directory_iterator(data_ / "lyrics")) {
        ++files;
        EXPECT_EQ(entry.path().filename().string(), cache_file_name("Song", "Someone"));
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(LyricsCacheFiles, NotFoundExpiresAfterADay) {
    ASSERT_TRUE(write_cache(data_, "T", "A", LyricsState{LyricsKind::NotFound, {}}, kNow));
    EXPECT_TRUE(read_cache(data_, "T", "A", kNow + 86'399));
    EXPECT_FALSE(read_cache(data_, "T", "A", kNow + 86'400));
}

TEST_F(LyricsCacheFiles, MissesAndRefusals) {
    EXPECT_FALSE(read_cache(data_, "Nothing", "Here", kNow));
    EXPECT_FALSE(read_cache(std::nullopt, "Song", "Someone", kNow));
    EXPECT_FALSE(write_cache(std::nullopt, "Song", "Someone", LyricsState{LyricsKind::Plain, {}}, kNow));

    // Transient states never reach the disk.
    EXPECT_FALSE(write_cache(data_, "Song", "Someone", LyricsState{LyricsKind::NetworkError, {}}, kNow));
    // The refused write must not even create the lyrics folder.
    EXPECT_FALSE(fs::exists(data_ / "lyrics"));

    // A corrupt file is a miss, and the next answer replaces it.
    const auto path = *cache_path(data_, "Song", "Someone");
    ASSERT_TRUE(make_directories(path.parent_path()));
    // The tag is cut off mid-time, so the synced entry holds no timed line.
    ASSERT_TRUE(write_file_atomic(path, "#synced\n[00:0"));
    EXPECT_FALSE(read_cache(data_, "Song", "Someone", kNow));
    ASSERT_TRUE(write_cache(data_, "Song", "Someone", LyricsState{LyricsKind::Instrumental, {}}, kNow));
    EXPECT_EQ(read_cache(data_, "Song", "Someone", kNow), (LyricsState{LyricsKind::Instrumental, {}}));
}

// The largest list the parser keeps fits a cache file and reads back whole;
// a file longer than any the program writes is a miss, whatever it holds.
TEST_F(LyricsCacheFiles, EntriesStayWithinTheFileBound) {
    std::vector<LyricLine> lines;
    for (size_t i = 0; i < kMaxLyricLines; ++i) {
        // Full lines stop where the parser's total text bound would, and the remaining lines up to
        // kMaxLyricLines are empty.
        const bool full = i < kMaxLyricTextBytes / kMaxLyricLineBytes;
        // Times far out make the widest tags the writer gives.
        lines.push_back({-8.9e15 + static_cast<double>(i) * 1e3, full ? std::string(kMaxLyricLineBytes, 'w') : ""});
    }
    const LyricsState largest = LyricsState::synced(std::move(lines));
    ASSERT_LE(format_cache_entry(largest, kNow)->size(), kMaxCacheFileBytes);
    ASSERT_TRUE(write_cache(data_, "Song", "Someone", largest, kNow));
    const auto back = read_cache(data_, "Song", "Someone", kNow);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lines.size(), kMaxLyricLines);

    const auto path = *cache_path(data_, "Song", "Someone");
    const std::string valid = "#synced\n[00:01.00]x\n";
    // A file of exactly kMaxCacheFileBytes still reads, while one byte more is a miss even though
    // its content is valid.
    ASSERT_TRUE(write_file_atomic(path, valid + std::string(kMaxCacheFileBytes - valid.size(), '\n')));
    EXPECT_TRUE(read_cache(data_, "Song", "Someone", kNow));
    ASSERT_TRUE(write_file_atomic(path, valid + std::string(kMaxCacheFileBytes - valid.size() + 1, '\n')));
    EXPECT_FALSE(read_cache(data_, "Song", "Someone", kNow));
}

// Lines a service sent with stray bytes are cached and read back, not
// written as a file that is a miss every time.
TEST_F(LyricsCacheFiles, LinesFromIllFormedTextReadBack) {
    // parse_lrc repairs the stray bytes to U+FFFD, so the written file is valid UTF-8 and the
    // entry reads back equal.
    const LyricsState state = LyricsState::synced(parse_lrc("[00:01]ok \xFF\n[00:02]\xC3( x"));
    ASSERT_EQ(state.lines.size(), 2u);
    ASSERT_TRUE(write_cache(data_, "Song", "Someone", state, kNow));
    EXPECT_EQ(read_cache(data_, "Song", "Someone", kNow), state);
}

TEST_F(LyricsCacheFiles, UnwritableFolderFailsQuietly) {
    // "lyrics" is a file, so the folder cannot be made.
    ASSERT_TRUE(write_file_atomic(data_ / "lyrics", "not a folder"));
    EXPECT_FALSE(write_cache(data_, "Song", "Someone", LyricsState{LyricsKind::Plain, {}}, kNow));
    EXPECT_FALSE(read_cache(data_, "Song", "Someone", kNow));
}

}  // namespace
}  // namespace halvane
