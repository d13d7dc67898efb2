#pragma once
// screenshots.json: {"folder":<string or null>,"limit":<integer>}.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::screenshots {

inline constexpr std::string_view kScreenshotsFileName = "screenshots.json";
// One folder path (at most 32,767 UTF-16 units, under 100 KB of UTF-8) and a
// number; a file over 256 KiB loads as an unreadable one would.
inline constexpr uint64_t kMaxScreenshotsFileBytes = 256u << 10;
inline constexpr int kDefaultLimit = 6;
inline constexpr int kMinLimit = 3;
inline constexpr int kMaxLimit = 32;

struct ScreenshotSettings {
    std::optional<std::string> folder;  // none: the system folder
    int limit = kDefaultLimit;
    friend bool operator==(const ScreenshotSettings&, const ScreenshotSettings&) = default;
};

// A folder the program may use: absolute (a drive letter with a separator,
// or a UNC path; POSIX builds also take "/…").
bool absolute_folder_path(std::string_view path);

// Missing or invalid text gives the defaults; "folder" counts only as a
// string with an absolute path, "limit" only as an integer from 3 to 32.
ScreenshotSettings parse_screenshot_settings(const std::optional<std::string>& text);
std::string serialize_screenshot_settings(const ScreenshotSettings& settings);

// Reads screenshots.json through the data folder (a read refused over
// max_bytes); a missing, unreadable or too large file gives the defaults.
using ReadDataFn =
    std::function<std::optional<std::string>(std::string_view name, uint64_t max_bytes)>;
ScreenshotSettings load_screenshot_settings(const ReadDataFn& read);

}  // namespace halvane::screenshots
