#include "base/image_decode.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Every allocation of the decoder is charged to the decoding thread's budget.
// Each block carries its size in front so that frees give it back.
struct DecodeBudget {
    size_t limit = 0;
    size_t used = 0;
    size_t peak = 0;
};
thread_local DecodeBudget t_budget;

constexpr size_t kPrefix = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                       : sizeof(size_t);

void* budget_malloc(size_t size) {
    if (size > t_budget.limit - t_budget.used || size > std::numeric_limits<size_t>::max() - kPrefix)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kPrefix));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    t_budget.used += size;
    if (t_budget.used > t_budget.peak) t_budget.peak = t_budget.used;
    return block + kPrefix;
}

size_t block_size(void* p) {
    size_t size = 0;
    std::memcpy(&size, static_cast<unsigned char*>(p) - kPrefix, sizeof size);
    return size;
}

void budget_free(void* p) {
    if (!p) return;
    t_budget.used -= block_size(p);
    std::free(static_cast<unsigned char*>(p) - kPrefix);
}

void* budget_realloc(void* p, size_t new_size) {
    if (!p) return budget_malloc(new_size);
    const size_t old_size = block_size(p);
    void* fresh = budget_malloc(new_size);
    if (!fresh) return nullptr;  // the old block stays valid, as realloc promises
    std::memcpy(fresh, p, old_size < new_size ? old_size : new_size);
    budget_free(p);
    return fresh;
}

}  // namespace

#define STBI_MALLOC(size) budget_malloc(size)
#define STBI_REALLOC_SIZED(p, old_size, new_size) budget_realloc(p, new_size)
#define STBI_FREE(p) budget_free(p)
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
// Callers check sizes against their own, smaller limits before decoding and
// the budget bounds memory; this only refuses absurd headers early.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace halvane {

// stb_image trusts a JPEG scan to name Huffman tables that an earlier DHT
// segment defined; with an undefined one its decoder reads past its own
// tables. This walks the markers (one pass, bounded by the data) and refuses
// a scan that needs a table not yet defined. Anything it cannot follow is
// left to the decoder, which stops at malformed data by itself.
bool jpeg_scans_use_defined_tables(std::span<const uint8_t> data) {
    const size_t n = data.size();
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8) return true;  // not a JPEG
    bool defined[2][16] = {};
    size_t pos = 2;
    while (pos < n) {
        if (data[pos] != 0xFF) {
            // Padding between segments: the decoder skips to the next
            // marker, so the walk does too.
            ++pos;
            continue;
        }
        while (pos < n && data[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) return true;
        const uint8_t marker = data[pos++];
        if (marker == 0xD9) return true;                                   // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (pos + 2 > n) return true;
        const size_t length = size_t(data[pos]) << 8 | data[pos + 1];
        if (length < 2 || pos + length > n) return true;
        const size_t end = pos + length;
        size_t at = pos + 2;
        if (marker == 0xC4) {  // DHT: one or more tables
            while (at + 17 <= end) {
                const uint8_t table_class = data[at] >> 4, id = data[at] & 15;
                size_t symbols = 0;
                for (size_t i = 1; i <= 16; ++i) symbols += data[at + i];
                if (table_class > 1) return true;
                defined[table_class][id] = true;
                at += 17 + symbols;
            }
        } else if (marker == 0xDA) {  // SOS: the scan's components and tables
            if (at >= end) return true;
            const size_t components = data[at++];
            if (at + components * 2 + 3 > end) return true;
            const uint8_t spectral_start = data[at + components * 2];
            const uint8_t spectral_end = data[at + components * 2 + 1];
            const uint8_t approx_high = data[at + components * 2 + 2] >> 4;
            // A first DC scan (or a sequential one) decodes DC differences; a
            // scan reaching past coefficient 0 decodes AC coefficients. A DC
            // refinement scan reads raw bits and needs no table.
            const bool uses_dc = spectral_start == 0 && approx_high == 0;
            const bool uses_ac = spectral_end > 0;
            for (size_t c = 0; c < components; ++c) {
                const uint8_t tables = data[at + c * 2 + 1];
                if (uses_dc && !defined[0][tables >> 4]) return false;
                if (uses_ac && !defined[1][tables & 15]) return false;
            }
            // Skip the entropy-coded data up to the next marker that is not
            // a stuffed byte or a restart.
            pos = end;
            while (pos + 1 < n) {
                if (data[pos] == 0xFF && data[pos + 1] != 0x00 &&
                    !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7) && data[pos + 1] != 0xFF)
                    break;
                ++pos;
            }
            if (pos + 1 >= n) return true;
            continue;
        }
        pos = end;
    }
    return true;
}

// stb_image decodes a BMP whose pixel rows stop short as if the missing rows
// were zeros, so a few hundred bytes claiming 4,000 x 8,000 pixels cost a
// full-size decode and every step after it. Every BMP it reads is
// uncompressed (it has no RLE), so the rows' size is known from the header: a
// file too short for them is refused. Anything that is not a BMP, or a header
// too short to read, is left to the decoder.
bool bmp_rows_present(std::span<const uint8_t> data) {
    if (data.size() < 30 || data[0] != 'B' || data[1] != 'M') return true;
    const auto u16 = [&](size_t at) { return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8; };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint64_t offset = u32(10);
    const uint32_t header = u32(14);
    uint64_t width = 0, height = 0, bits = 0;
    if (header == 12) {  // the old OS/2 header: 16-bit sizes
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else {
        width = u32(18);
        const uint32_t h = u32(22);
        height = (h & 0x80000000u) ? (~uint64_t{h} + 1) & 0xFFFFFFFFu : h;  // negative: top row first
        bits = u16(28);
    }
    if (width == 0 || height == 0 || bits == 0) return true;  // the decoder refuses these
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    const uint64_t last_row = (width * bits + 7) / 8;  // some writers leave off the last row's padding
    return offset + stride * (height - 1) + last_row <= data.size();
}

std::optional<DecodedImage> decode_image_rgba(std::span<const uint8_t> data, size_t budget,
                                              uint32_t expected_width, uint32_t expected_height) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    if (!jpeg_scans_use_defined_tables(data) || !bmp_rows_present(data)) return std::nullopt;
    t_budget = DecodeBudget{budget, 0, 0};
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h,
                                            &channels, 4);
    std::optional<DecodedImage> result;
    if (pixels && w > 0 && h > 0 &&
        (expected_width == 0 || static_cast<uint32_t>(w) == expected_width) &&
        (expected_height == 0 || static_cast<uint32_t>(h) == expected_height)) {
        DecodedImage image;
        image.width = static_cast<uint32_t>(w);
        image.height = static_cast<uint32_t>(h);
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        image.rgba.assign(pixels, pixels + bytes);
        result = std::move(image);
    }
    if (pixels) stbi_image_free(pixels);
    t_budget.limit = 0;
    return result;
}

std::optional<ImageSize> image_dimensions(std::span<const uint8_t> data) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    // Reading a header needs little memory; a small budget keeps it so.
    constexpr size_t kHeaderBudget = 64 * 1024;
    t_budget = DecodeBudget{kHeaderBudget, 0, 0};
    int w = 0, h = 0, channels = 0;
    const int ok = stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels);
    t_budget.limit = 0;
    if (!ok || w <= 0 || h <= 0) return std::nullopt;
    return ImageSize{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

bool decode_image_pixels(std::span<const uint8_t> data, size_t budget, int channels,
                         uint32_t expected_width, uint32_t expected_height,
                         const std::function<void(std::span<const uint8_t> pixels)>& use) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        (channels != 3 && channels != 4))
        return false;
    if (!jpeg_scans_use_defined_tables(data) || !bmp_rows_present(data)) return false;
    t_budget = DecodeBudget{budget, 0, 0};
    int w = 0, h = 0, file_channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h,
                                            &file_channels, channels);
    const bool ok = pixels && w > 0 && h > 0 &&
                    (expected_width == 0 || static_cast<uint32_t>(w) == expected_width) &&
                    (expected_height == 0 || static_cast<uint32_t>(h) == expected_height);
    if (ok) {
        use(std::span<const uint8_t>(pixels, static_cast<size_t>(w) * static_cast<size_t>(h) *
                                                 static_cast<size_t>(channels)));
    }
    if (pixels) stbi_image_free(pixels);
    t_budget.limit = 0;
    return ok;
}

size_t last_decode_peak_bytes() { return t_budget.peak; }

}  // namespace halvane
