/*
 * Builds byte-exact clipboard payloads for the tests: little-endian UTF-16 blocks, DIBs described
 * by a DibSpec, and minimal PNGs. make_dib sizes its buffer from dib_pixel_offset and dib_stride,
 * then overwrites header fields with put_le. Because put_le writes in place, the vector must
 * already be large enough. make_png appends chunks through add_chunk, which appends with put_be
 * and checksums with crc32_of. The image data is zlib-wrapped in stored deflate blocks, so no
 * compressor is needed.
 */
#pragma once
// Builders of clipboard data for the clipboard tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvane::clipboard::testing {

// UTF-16 code units as the little-endian bytes of a CF_UNICODETEXT block.
inline std::vector<uint8_t> utf16_block(const std::u16string& units) {
    // Every unit in the string, including any NUL it holds, gives two bytes with the low byte
    // first, and no terminator is added.
    std::vector<uint8_t> out;
    for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

inline void put_le(std::vector<uint8_t>& d, size_t at, uint32_t v, int bytes = 4) {
    // Writes the low byte first over existing bytes and never grows d, so the range at to at +
    // bytes must already exist; bytes = 2 writes 16-bit fields such as planes and bit count.
    for (int i = 0; i < bytes; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The member order is the order the tests' brace lists use; a negative height means top-down rows.
struct DibSpec {
    uint32_t header = 40;
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bits = 32;
    uint32_t compression = 0;
    uint32_t alpha_mask = 0;
    uint32_t colours_used = 0;
};

// Bytes before the pixel data of a bitmap described by `s`.
inline size_t dib_pixel_offset(const DibSpec& s) {
    // Worked example: {40, 2, 2, 24, 0, 0, 2} gives 40 plus 2 colour entries of 4 bytes, which is
    // 48.
    size_t offset = s.header + 4 * size_t{s.colours_used};
    // Only a 40-byte header lacks mask fields, so bitfields add three masks after it and alpha
    // bitfields add four; larger headers hold the masks inside.
    if (s.header == 40 && s.compression == 3) offset += 12;
    if (s.header == 40 && s.compression == 6) offset += 16;
    return offset;
}

inline size_t dib_stride(const DibSpec& s) {
    // Rows are padded to a multiple of 4 bytes, so 3 pixels at 24 bits take 9 bytes and round up
    // to 12.
    return (static_cast<size_t>(s.width) * (s.bits / 8u) + 3) / 4 * 4;
}

// A well-formed bitmap with pixel data of exactly the needed size, every
// pixel byte 0x40.
inline std::vector<uint8_t> make_dib(const DibSpec& s) {
    // The height is negated in 64 bits so that even the most negative 32-bit height does not
    // overflow.
    const size_t rows = static_cast<size_t>(s.height < 0 ? -static_cast<int64_t>(s.height) : s.height);
    const size_t offset = dib_pixel_offset(s);
    // Headers shorter than the fields written below still get room for them.
    std::vector<uint8_t> d(std::max<size_t>(offset + dib_stride(s) * rows, 56), 0x40);
    // Header and colour table bytes start at zero, while the pixel bytes keep the 0x40 fill.
    std::fill(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(std::min(offset, d.size())), uint8_t{0});
    put_le(d, 0, s.header);
    put_le(d, 4, static_cast<uint32_t>(s.width));
    put_le(d, 8, static_cast<uint32_t>(s.height));
    put_le(d, 12, 1, 2);
    put_le(d, 14, s.bits, 2);
    put_le(d, 16, s.compression);
    put_le(d, 32, s.colours_used);
    if (s.compression == 3 || s.compression == 6) {
        put_le(d, 40, 0x00FF0000);
        put_le(d, 44, 0x0000FF00);
        put_le(d, 48, 0x000000FF);
        // The alpha mask is written only where a field holds it: headers of 56 bytes or more, or
        // the fourth mask after a 40-byte header.
        if (s.header > 55 || s.compression == 6) put_le(d, 52, s.alpha_mask);
    }
    return d;
}

// --- PNG ---------------------------------------------------------------------

inline uint32_t crc32_of(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones exactly when the low bit is set, so the reflected polynomial
        // is XORed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline void put_be(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void add_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put_be(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    // The CRC covers the type and body but not the length, as PNG requires.
    put_be(png, crc32_of(png.data() + start, png.size() - start));
}

// A PNG of 8-bit RGBA pixels (straight alpha), compressed with stored
// deflate blocks. `ihdr_only` stops after the header chunk.
inline std::vector<uint8_t> make_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                                     uint8_t bit_depth = 8, bool ihdr_only = false) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put_be(ihdr, width);
    put_be(ihdr, height);
    // Colour type 6 is RGBA, followed by compression, filter and interlace methods, all zero.
    ihdr.insert(ihdr.end(), {bit_depth, 6, 0, 0, 0});
    add_chunk(png, "IHDR", ihdr);
    if (ihdr_only) return png;

    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        // The rows are read from rgba, which must hold width times height times 4 bytes.
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(size_t{y} * width * 4);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(size_t{width} * 4));
    }
    // zlib header: 0x7801 is 30721, which is 31 times 991 and so passes the zlib divisibility
    // check.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // A do-while so that even empty data gets one final stored block.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // The final-block flag is set only on the block that reaches the end of raw; blocks are
        // capped at 65535 bytes because LEN is 16 bits.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // NLEN is the ones' complement of LEN, also little-endian.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed data, modulo 65521, stored big-endian after the last block.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put_be(z, (b << 16) | a);
    add_chunk(png, "IDAT", z);
    add_chunk(png, "IEND", {});
    return png;
}

}  // namespace halvane::clipboard::testing
