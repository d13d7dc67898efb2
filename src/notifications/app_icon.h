#pragma once
// The pictures and names a banner carries: the sending app's display name and
// shell icon, and the toast's own app-logo image, all brought to 96 x 96
// premultiplied ARGB.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::notify {

// Shell icons larger than this a side are refused.
inline constexpr uint32_t kMaxShellIconSide = 1024;
// App-logo files: at most this many bytes, and this many pixels a side (read
// from the header before anything is decoded).
inline constexpr uint64_t kMaxLogoBytes = 8'000'000;
inline constexpr uint32_t kMaxLogoSide = 4096;

// Per app id, for the life of the reader.
struct AppInfo {
    std::string name;
    std::vector<uint32_t> icon;  // 96 x 96 premultiplied ARGB, or empty
};

// The last non-empty piece of an app id split at "!" and "."
// ("Microsoft.WindowsCalculator_8wekyb3d8bbwe!App" gives "App"); the id itself
// when it has no such piece.
std::string default_app_name(std::string_view app_id);

// A shell icon as 32-bit pixels (0xAARRGGBB, premultiplied, top row first) to
// a 96 x 96 icon: all-zero alpha counts as opaque, 96 x 96 is kept as it is,
// other sizes up to 1024 a side are resized on each axis. Nothing for a
// larger or inconsistent image.
std::optional<std::vector<uint32_t>> icon_from_shell_pixels(std::span<const uint32_t> pixels,
                                                            uint32_t width, uint32_t height);

// A PNG, JPEG or BMP file's bytes to a 96 x 96 logo: scaled to cover and
// centre-cropped, premultiplied. Nothing for a file over the byte or side
// limits or one that does not decode.
std::optional<std::vector<uint32_t>> logo_from_file_bytes(std::span<const uint8_t> bytes);

// 8-bit RGBA with straight alpha to premultiplied 0xAARRGGBB (each colour
// channel x alpha / 255, rounded down).
std::vector<uint32_t> premultiply_rgba(std::span<const uint8_t> rgba);

}  // namespace halvane::notify
