#pragma once
// The "screenshot-scan" worker's work: resolving the folder, listing it,
// keeping the newest image files and making their thumbnails. Runs over
// ScanFileSystem so that every rule is tested natively against a fake;
// scan_fs_win.cpp and scan_fs_posix.cpp hold the real halves.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "screenshots/screenshot_item.h"

namespace halvane::screenshots {

enum class KnownFolder : uint8_t { Screenshots, Pictures };

struct DirEntry {
    std::string name;            // UTF-8 (only meaningful when valid_unicode)
    bool valid_unicode = true;
};

class ScanFileSystem {
public:
    virtual ~ScanFileSystem() = default;
    // SHGetKnownFolderPath with KF_FLAG_DONT_VERIFY; nullopt when it fails.
    virtual std::optional<std::string> known_folder(KnownFolder which) = 0;
    virtual std::string join(const std::string& folder, std::string_view name) = 0;
    virtual bool is_absolute(const std::string& path) = 0;
    // The folder's entries; nullopt when it cannot be listed.
    virtual std::optional<std::vector<DirEntry>> list(const std::string& folder) = 0;
    // The path's own metadata (links not followed); nullopt when unreadable.
    virtual std::optional<FileFacts> facts(const std::string& path) = 0;
    // A fresh open sharing read, write and delete, not following reparse
    // points: the file's identity; nullopt when it cannot be opened.
    virtual std::optional<FileIdentity> identity(const std::string& path) = 0;
    // Opens the file, confirms that its size and attributes still match
    // `expected` and qualify, and reads it whole (at most max_bytes).
    virtual std::optional<std::vector<uint8_t>> read_file(const std::string& path,
                                                          const FileFacts& expected,
                                                          size_t max_bytes) = 0;
};

// The platform's file system.
std::shared_ptr<ScanFileSystem> system_scan_file_system();

// The custom folder if set; else the system's Screenshots folder; else
// Pictures joined with "Screenshots"; else none.
std::optional<std::string> resolve_folder(const std::optional<std::string>& folder_setting,
                                          ScanFileSystem& fs);

// Limits of the thumbnail decoder.
inline constexpr uint64_t kMaxThumbnailFileBytes = 33'554'432;
inline constexpr uint64_t kMaxThumbnailPixels = 24'000'000;
inline constexpr uint32_t kMaxThumbnailSide = 16'384;
inline constexpr size_t kThumbnailDecodeBudget = 134'217'728;
inline constexpr uint32_t kThumbnailBox = 192;

// Decodes an image file's bytes and fits it within 192 x 192 (keeping the
// aspect ratio, never enlarging), premultiplied; null on any failure.
// `budget` bounds the decoder's allocations (the tests pass a smaller one).
std::shared_ptr<const Thumbnail> make_thumbnail(std::span<const uint8_t> file,
                                                size_t budget = kThumbnailDecodeBudget);

// Accepted extensions: png, jpg, jpeg, bmp in any ASCII case.
bool accepted_extension(std::string_view file_name);

struct ScanRequest {
    std::optional<std::string> folder_setting;
    int limit = 6;
    std::unordered_set<std::string> hidden;
    std::vector<ScreenshotItem> previous;  // their thumbnails are reused
};

struct ScanResult {
    std::vector<ScreenshotItem> items;  // newest first
    bool folder_unavailable = false;
};

// The whole scan. `cancelled` (when given) is checked between files.
ScanResult run_scan(ScanFileSystem& fs, const ScanRequest& request,
                    const std::atomic<bool>* cancelled = nullptr);

// The still-valid test before Open, Show in File Explorer, recycling and
// drag-out: absolute, readable, qualifying, the same size and time, and the
// same identity when it was known.
bool still_valid(ScanFileSystem& fs, const ScreenshotItem& item);

}  // namespace halvane::screenshots
