#pragma once
// screenshots.json: {"folder":<string or null>,"limit":<integer>}.

#include <optional>
#include <string>
#include <string_view>

namespace halvane::screenshots {

inline constexpr std::string_view kScreenshotsFileName = "screenshots.json";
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

}  // namespace halvane::screenshots
