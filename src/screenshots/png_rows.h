#pragma once
// Reads a PNG file's rows one after another without holding the image: the
// thumbnail maker's fast path for the usual screenshot, 8-bit RGB or RGBA
// without interlacing or a transparency key. Other kinds are left to the
// general decoder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace halvane::screenshots {

enum class PngRowsResult : uint8_t {
    Done,         // every row was delivered
    Unsupported,  // not of the kind read here; nothing was delivered
    Failed,       // broken or over the budget; some rows may have been delivered
};

struct PngRowsHeader {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Checks the header, then calls `row` for each row from the top with the
// row's width x 4 bytes of straight-alpha RGBA (opaque for RGB files).
// `budget` bounds the reader's own memory plus the image data inflated past
// the last row (so a small file that inflates without end is stopped);
// `accept` sees the header first and may refuse it (no rows are read then).
PngRowsResult read_png_rows(std::span<const uint8_t> file, size_t budget,
                            const std::function<bool(const PngRowsHeader&)>& accept,
                            const std::function<void(const uint8_t* rgba)>& row);

}  // namespace halvane::screenshots
