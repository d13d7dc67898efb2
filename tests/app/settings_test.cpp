/*
 * Checks the settings text format and the data folder it is stored in. The defaults must format
 * and parse back as the thirteen lines below. Parsing trims spaces, lets a later line win and
 * skips any value that breaks its key's rule, keeping the default. Range limits for timer lengths
 * come only from clamp_timer_lengths. DataFolder tests each run in their own temp directory and
 * check that a missing root stores nothing, that writes replace a file whole and that invalid
 * UTF-8 reads as missing.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/data_folder.h"
#include "base/file_io.h"

namespace halvane {
namespace {

// The exact default file with \n endings; an empty text must also parse to these defaults.
constexpr std::string_view kDefaultFile =
    "notifications=1\nopen_on_hover=1\ncollapsed_lyrics=1\nclock_24h=1\n"
    "follow_windows_animations=0\nminimal_when_covering=1\nclipboard_history=0\n"
    "clipboard_images=0\nfocus_minutes=25\nshort_minutes=5\nlong_minutes=15\n"
    "language=ru\nsnip_hotkey=3,83\n";

TEST(Settings, DefaultsFormatAsTheThirteenLines) {
    EXPECT_EQ(format_settings(Settings{}), kDefaultFile);
    EXPECT_EQ(parse_settings(kDefaultFile), Settings{});
    EXPECT_EQ(parse_settings(""), Settings{});
}

TEST(Settings, LineRulesTable) {
    // Each case parses one text and checks only the fields it touches. For example, 4294967296 is
    // one past the largest 32-bit unsigned value, so it is dropped rather than wrapped. "en=ru" is
    // taken as the whole value and is no language, so Russian stays. The inner space in "3, 65" is
    // refused because trimming only applies around the whole value.
    struct Case {
        const char* name;
        std::string_view text;
        void (*check)(const Settings&);
    } cases[] = {
        {"focus 200 loads as is", "focus_minutes=200",
         [](const Settings& s) { EXPECT_EQ(s.focus_minutes, 200u); }},
        {"negative ignored", "focus_minutes=-5",
         [](const Settings& s) { EXPECT_EQ(s.focus_minutes, 25u); }},
        {"word ignored", "focus_minutes=ten",
         [](const Settings& s) { EXPECT_EQ(s.focus_minutes, 25u); }},
        {"plus sign accepted", "focus_minutes=+30",
         [](const Settings& s) { EXPECT_EQ(s.focus_minutes, 30u); }},
        {"overflow ignored", "long_minutes=4294967296",
         [](const Settings& s) { EXPECT_EQ(s.long_minutes, 15u); }},
        {"spaces around key and value", "  language  =  en  ",
         [](const Settings& s) { EXPECT_EQ(s.language, Language::English); }},
        {"upper-case value ignored", "language=EN",
         [](const Settings& s) { EXPECT_EQ(s.language, Language::Russian); }},
        {"flag word ignored", "notifications=yes",
         [](const Settings& s) { EXPECT_TRUE(s.notifications); }},
        {"flag with leading space", "notifications= 0",
         [](const Settings& s) { EXPECT_FALSE(s.notifications); }},
        {"flag 2 ignored", "clock_24h=2", [](const Settings& s) { EXPECT_TRUE(s.clock_24h); }},
        {"later line wins", "clock_24h=0\nclock_24h=1\nclock_24h=0",
         [](const Settings& s) { EXPECT_FALSE(s.clock_24h); }},
        {"CRLF line ends", "clipboard_history=1\r\nlanguage=en\r\n",
         [](const Settings& s) {
             // CR is stripped from line ends, so "1\r" reads as 1 and "en\r" as en.
             EXPECT_TRUE(s.clipboard_history);
             EXPECT_EQ(s.language, Language::English);
         }},
        {"no equals, unknown key, player", "garbage\nwhatever=1\nplayer=spotify",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"value with equals sign", "language=en=ru",
         [](const Settings& s) { EXPECT_EQ(s.language, Language::Russian); }},
        {"hotkey off keeps the pair", "snip_hotkey=off",
         [](const Settings& s) {
             // off disables the hotkey but keeps the stored pair 3,83, so a later valid pair line
             // turns it back on.
             EXPECT_FALSE(s.snip_hotkey_enabled);
             EXPECT_EQ(s.snip_hotkey_modifiers, 3u);
             EXPECT_EQ(s.snip_hotkey_key, 83u);
         }},
        {"hotkey pair accepted", "snip_hotkey=off\nsnip_hotkey=5,44",
         [](const Settings& s) {
             EXPECT_TRUE(s.snip_hotkey_enabled);
             EXPECT_EQ(s.snip_hotkey_modifiers, 5u);
             EXPECT_EQ(s.snip_hotkey_key, 44u);
         }},
        {"shift alone refused", "snip_hotkey=4,65",
         [](const Settings& s) { EXPECT_EQ(s.snip_hotkey_modifiers, 3u); }},
        {"F12 refused", "snip_hotkey=2,123",
         [](const Settings& s) { EXPECT_EQ(s.snip_hotkey_key, 83u); }},
        {"F11 accepted", "snip_hotkey=2,122",
         [](const Settings& s) { EXPECT_EQ(s.snip_hotkey_key, 122u); }},
        {"modifiers 8 refused", "snip_hotkey=9,65",
         [](const Settings& s) { EXPECT_EQ(s.snip_hotkey_modifiers, 3u); }},
        {"pair with spaces inside refused", "snip_hotkey=3, 65",
         [](const Settings& s) { EXPECT_EQ(s.snip_hotkey_key, 83u); }},
        // The pair is two plain numbers; only the timer lengths take a "+".
        {"plus before the modifiers refused", "snip_hotkey=+1,65",
         [](const Settings& s) {
             // A refused pair changes neither half, not just the bad one.
             EXPECT_EQ(s.snip_hotkey_modifiers, 3u);
             EXPECT_EQ(s.snip_hotkey_key, 83u);
         }},
        {"plus before the key refused", "snip_hotkey=off\nsnip_hotkey=1,+65",
         [](const Settings& s) {
             // "+65" is refused, so the earlier off stays in effect and the key keeps 83.
             EXPECT_FALSE(s.snip_hotkey_enabled);
             EXPECT_EQ(s.snip_hotkey_key, 83u);
         }},
    };
    // SCOPED_TRACE labels any failure with its case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(parse_settings(c.text));
    }
}

TEST(Settings, OffRoundTripsAndClamping) {
    // Parsing keeps 200, 0 and 1 as given. Clamping then moves them to 90, 1 and 5, so focus is
    // capped at 90, short is at least 1 and long is at least 5.
    Settings s = parse_settings("snip_hotkey=off\nfocus_minutes=200\nshort_minutes=0\nlong_minutes=1");
    // A disabled hotkey is written as off, not as its kept pair.
    EXPECT_NE(format_settings(s).find("snip_hotkey=off\n"), std::string::npos);
    clamp_timer_lengths(s);
    EXPECT_EQ(s.focus_minutes, 90u);
    EXPECT_EQ(s.short_minutes, 1u);
    EXPECT_EQ(s.long_minutes, 5u);
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test name, so tests and runs do not
        // share a folder; any leftover is removed first.
        root_ = std::filesystem::temp_directory_path() /
                ("halvane-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_F(DataFolderTest, NoAppDataMeansNothingStored) {
    // With no root, every operation refuses and loading falls back to the defaults.
    DataFolder none{std::nullopt};
    EXPECT_FALSE(none.available());
    EXPECT_FALSE(none.path("settings.txt"));
    EXPECT_FALSE(none.write("settings.txt", "x"));
    EXPECT_EQ(load_settings(none), Settings{});
}

TEST_F(DataFolderTest, WriteCreatesFolderAndReplacesWhole) {
    DataFolder folder{root_ / "Roaming"};
    Settings s;
    s.language = Language::English;
    ASSERT_TRUE(save_settings(folder, s));
    // Saving creates the Halvane-Tirrel subfolder under the given root when it is missing.
    EXPECT_TRUE(std::filesystem::exists(root_ / "Roaming" / "Halvane-Tirrel" / "settings.txt"));
    EXPECT_EQ(load_settings(folder).language, Language::English);
    // A second write replaces the content whole: "a" is read back, with nothing of the earlier
    // settings left.
    ASSERT_TRUE(folder.write("settings.txt", "a"));
    EXPECT_EQ(folder.read("settings.txt"), "a");
    // Nothing but the file itself is left in the folder.
    size_t entries = 0;
    // Counting entries shows that no temporary file is left beside the target.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(*folder.root())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(DataFolderTest, InvalidUtf8CountsAsMissing) {
    DataFolder folder{root_};
    ASSERT_TRUE(make_directories(*folder.root()));
    // The trailing bytes are not valid UTF-8, so the whole file reads as missing even though its
    // first line is well formed.
    std::ofstream(*folder.path("settings.txt"), std::ios::binary) << "language=en\n\xC3\x28";
    EXPECT_FALSE(folder.read("settings.txt"));
    EXPECT_EQ(load_settings(folder), Settings{});
}

TEST_F(DataFolderTest, FailedReplaceLeavesOldFile) {
    DataFolder folder{root_};
    ASSERT_TRUE(folder.write("settings.txt", "old"));
    // A folder in the way of the target: the replace fails, the old data stay
    // and no temporary file is left behind.
    ASSERT_TRUE(make_directories(*folder.path("edition.txt") / "blocker"));
    EXPECT_FALSE(folder.write("edition.txt", "new"));
    EXPECT_EQ(folder.read("settings.txt"), "old");
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(*folder.root())) ++entries;
    // The two entries are settings.txt and the edition.txt directory; a leftover temporary file
    // would make three.
    EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace halvane
