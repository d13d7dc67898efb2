#pragma once
// Parsing of clipboard data into history content: text from CF_UNICODETEXT,
// device-independent bitmaps, PNG data, and the permission markers. Every
// function takes the bytes as read and checks them against the history's
// bounds before looking inside.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard_entry.h"

namespace halvane::clipboard {

// UTF-16 block (native CF_UNICODETEXT bytes) to UTF-8: up to the first NUL,
// an odd trailing byte ignored, unpaired surrogates as U+FFFD. nullopt for an
// empty block or one above kMaxTextBytes.
std::optional<std::string> clipboard_text_to_utf8(std::span<const uint8_t> block);

bool is_unicode_white_space(char32_t cp);

// The text candidate of a CF_UNICODETEXT block, or nullopt when there is none
// (empty, over its bound, or white space only).
std::optional<ClipboardText> make_text_content(std::span<const uint8_t> block);

// The same for text already in UTF-8 (used for the parts of text rules that
// do not depend on the clipboard layout).
std::optional<ClipboardText> make_text_content_utf8(std::string text);

// Pixel layout of an accepted bitmap.
struct DibLayout {
    int64_t width = 0;
    int64_t height = 0;  // absolute
    bool top_down = false;
    uint32_t bytes_per_pixel = 0;  // 3 or 4
    bool uses_alpha = false;
    uint64_t pixel_offset = 0;
    uint64_t stride = 0;
};

// Checks a CF_DIB or CF_DIBV5 block against the accepted layouts.
std::optional<DibLayout> accept_dib(std::span<const uint8_t> data, uint32_t format);

// The thumbnail of an accepted bitmap.
struct Thumbnail {
    std::vector<uint32_t> pixels;
    uint64_t width = 0;
    uint64_t height = 0;
};
Thumbnail make_dib_thumbnail(std::span<const uint8_t> data, const DibLayout& layout);

// Thumbnail size for an image of the given size.
void thumbnail_size(int64_t width, int64_t height, uint64_t& thumb_width, uint64_t& thumb_height);

// The image entry of a CF_DIB or CF_DIBV5 block, nullopt when not accepted.
std::optional<ClipboardImage> make_dib_content(std::span<const uint8_t> data, uint32_t format);

// PNG header check: signature, IHDR, dimensions and bit depth.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 0;
};
std::optional<PngHeader> accept_png_header(std::span<const uint8_t> data);

// A top-down 32-bit CF_DIBV5 block for straight RGBA pixels.
std::vector<uint8_t> rgba_to_dibv5(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);

// Decodes accepted PNG data into an image entry whose raw block is CF_DIBV5.
std::optional<ClipboardImage> make_png_content(std::span<const uint8_t> data);

// A permission marker ("CanIncludeInClipboardHistory", "CanUploadToCloudClipboard")
// denies capture when it holds a 32-bit zero. `data` is nullopt when the
// format is present but its data could not be read within bounds.
bool permission_denies(std::optional<std::span<const uint8_t>> data);

}  // namespace halvane::clipboard
