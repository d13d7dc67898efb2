#pragma once
// The tab set: which pages the tab bar shows, in which order, which one the
// panel opens on, and the two panel options kept with them in "edition.txt".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/tabs.h"

namespace halvane {

// The English label ("Now Playing", "To-do", ...); pass it through translate()
// for display. Empty for an invalid id.
std::string_view tab_label(Tab t);

inline constexpr std::string_view kEditionFileName = "edition.txt";
// edition.txt is six short lines, about a hundred bytes; a file over 64 KiB
// loads as an unreadable one would.
inline constexpr uint64_t kMaxEditionFileBytes = 64u << 10;

struct TabSet {
    TabOrder order = kDefaultTabOrder;       // a permutation of 0..8, Settings last
    uint16_t visible = kDefaultVisibleTabs;  // bit n: tab n is in the tab bar
    Tab selected = Tab::NowPlaying;          // the page the panel opens on ("last_tab")
    bool online_lyrics = false;
    bool hide_fullscreen = true;

    bool is_visible(Tab t) const { return (visible & tab_bit(t)) != 0; }
    friend bool operator==(const TabSet&, const TabSet&) = default;
};

// --- edition.txt ----------------------------------------------------------------

// Reads the file's text. Missing keys, unknown keys, bad lines and an unusable
// tab order fall back to the defaults one by one; the result always has at
// least one visible tab and a valid selected tab. An empty text (no file)
// gives the defaults.
TabSet parse_edition(std::string_view text);

// The file's text: exactly six "key=value\n" lines.
std::string format_edition(const TabSet& set);

// Reading and writing a data-folder file by name ("edition.txt"), a read
// refused over max_bytes; the data folder's read_data_file / write_data_file
// fit these directly.
using DataFileReader =
    std::function<std::optional<std::string>(std::string_view name, uint64_t max_bytes)>;
using DataFileWriter = std::function<bool(std::string_view name, std::string_view bytes)>;

// Loads the tab set; a missing, unreadable or too large file gives the
// defaults.
// (Smoke-test runs should not call this: they use TabSet{} as it is.)
TabSet load_edition(const DataFileReader& read);
// Writes the whole file; returns false when the write failed (callers ignore it).
bool save_edition(const TabSet& set, const DataFileWriter& write);
// The same through the process's data folder (read_data_file / write_data_file).
TabSet load_edition();
bool save_edition(const TabSet& set);

// --- operations -------------------------------------------------------------------

// Makes `tab` the current tab; it also becomes the selected tab when it is a
// visible tab (a hidden Settings reached from the tray leaves `selected` as it
// is). Before calling, the caller ends the Templates page's transient state
// when `tab` is not Templates.
void select_tab(TabSet& set, Tab& current_tab, Tab tab);

// `tab` when it is a visible tab; else the first visible tab of the order;
// else Now Playing.
Tab first_visible(const TabSet& set, Tab tab);

// Shows or hides `tab`. Returns the changed set, or nothing when the change is
// refused (hiding the only visible tab, or an invalid id). When `selected` is
// hidden by the change it moves to the first visible tab of the order. The
// caller then moves current_tab with first_visible and saves edition.txt.
std::optional<TabSet> toggle_tab(const TabSet& set, Tab tab);

// Moves `dragged` before or after `target` among the visible tabs; hidden tabs
// and Settings keep their slots in the order. Returns whether the order
// changed (the caller saves edition.txt when it did). Refused (false) for the
// same tab, invalid ids, Settings as either end, hidden tabs and DropSide::None.
bool move_tab(TabSet& set, Tab dragged, Tab target, DropSide side);

}  // namespace halvane
