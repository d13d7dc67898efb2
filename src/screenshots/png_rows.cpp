/*
 * Streams the rows of an 8-bit RGB or RGBA, non-interlaced PNG to a callback without keeping the
 * whole image. read_png_rows reads the header, then walks every chunk once to reject anything
 * outside that subset before `accept` or any row is called. It then feeds each IDAT chunk in turn
 * to one zlib inflate stream, fills one filtered row at a time, undoes its filter against the row
 * above and hands it on as RGBA. Only two row buffers and one RGBA row are held, and together with
 * the bytes inflated past the last row they count against `budget`.
 */
#include "screenshots/png_rows.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include <zlib.h>

namespace halvane::screenshots {

namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads a big-endian 32-bit value, the byte order of PNG chunk lengths and header fields.
uint32_t get_u32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Compares only the four type letters; the literal's terminating zero is not compared.
bool is_type(const uint8_t* p, const char (&type)[5]) { return std::memcmp(p, type, 4) == 0; }

// Paeth predictor: picks whichever of left (a), above (b) and upper-left (c) is closest to a + b -
// c, with ties going to a, then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c=15
// is returned.
inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return uint8_t(a);
    if (pb <= pc) return uint8_t(b);
    return uint8_t(c);
}

// Undoes a row's filter in place; `prev` is the previous unfiltered row (all
// zeros above the first). False for an unknown filter type.
bool unfilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t n, size_t bpp) {
    switch (type) {
        case 0: return true;
        case 1:
            // Sub: adds the already restored byte one pixel to the left, so the loop must run left
            // to right. The first bpp bytes have no left neighbour and stay as they are.
            for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
            return true;
        case 3:
            // Average, first pixel: the left neighbour counts as zero. Further on, with filtered
            // 3, left 10 and above 21, the byte becomes 3 + (10+21)/2 = 18; the sum is taken in
            // unsigned so it cannot wrap before halving.
            for (size_t i = 0; i < bpp && i < n; ++i) row[i] = uint8_t(row[i] + prev[i] / 2);
            for (size_t i = bpp; i < n; ++i)
                row[i] = uint8_t(row[i] + (unsigned(row[i - bpp]) + unsigned(prev[i])) / 2);
            return true;
        case 4:
            // Paeth, first pixel: left and upper-left count as zero, so the predictor reduces to
            // the byte above.
            for (size_t i = 0; i < bpp && i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
            for (size_t i = bpp; i < n; ++i)
                row[i] = uint8_t(row[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default: return false;
    }
}

// Owns one zlib inflate stream. inflateEnd runs only if inflateInit succeeded, and copying is
// deleted so the stream is never ended twice.
class Inflater {
public:
    Inflater() { ok_ = inflateInit(&z_) == Z_OK; }
    ~Inflater() {
        if (ok_) inflateEnd(&z_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& z() { return z_; }

private:
    z_stream z_{};
    bool ok_ = false;
};

}  // namespace

PngRowsResult read_png_rows(std::span<const uint8_t> file, size_t budget,
                            const std::function<bool(const PngRowsHeader&)>& accept,
                            const std::function<void(const uint8_t* rgba)>& row) {
    using R = PngRowsResult;
    // Signature and an IHDR chunk first.
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature.data(), 8) != 0) return R::Unsupported;
    const uint8_t* ihdr = file.data() + 8;
    if (get_u32(ihdr) != 13 || !is_type(ihdr + 4, "IHDR")) return R::Unsupported;
    const uint8_t* h = ihdr + 8;
    PngRowsHeader header{get_u32(h), get_u32(h + 4)};
    const uint8_t depth = h[8], colour = h[9];
    // The header must give nonzero sizes within 2^31-1, depth 8, colour type 2 (RGB) or 6 (RGBA),
    // and zero for the compression, filter and interlace methods.
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu ||
        header.height > 0x7FFFFFFFu || depth != 8 || (colour != 2 && colour != 6) || h[10] != 0 ||
        h[11] != 0 || h[12] != 0)
        return R::Unsupported;
    // Only the chunks this reader understands: image data, the end and
    // ancillary chunks other than a transparency key. Anything else (a
    // palette, an unknown critical chunk, Apple's variant, a truncated
    // chunk) goes to the general decoder.
    bool has_end = false;
    for (size_t at = 8 + 25; at < file.size() && !has_end;) {
        // Each chunk needs at least 12 bytes for its length, type and CRC.
        if (file.size() - at < 12) return R::Unsupported;
        const uint32_t len = get_u32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        // The data must fit before the CRC. Example: with 100 bytes left at `at`, a length above
        // 88 is rejected.
        if (len > file.size() - at - 12) return R::Unsupported;
        // A critical chunk is one whose first type letter is upper case, i.e. bit 0x20 is clear.
        const bool critical = (type[0] & 0x20) == 0;
        has_end = is_type(type, "IEND");
        if (is_type(type, "tRNS") || (critical && !has_end && !is_type(type, "IDAT")))
            return R::Unsupported;
        at += 12 + size_t(len);
    }
    if (!has_end) return R::Unsupported;
    // A refused header counts as Failed, not Unsupported, and no row is read.
    if (!accept(header)) return R::Failed;

    const size_t bpp = colour == 6 ? 4 : 3;
    const uint64_t stride64 = uint64_t(header.width) * bpp;
    // Two row buffers of stride+1 bytes (with the filter byte) and one RGBA row of width x 4
    // bytes. Example: width 1920 RGB gives stride 5760 and 5761*2 + 7680 = 19202 bytes.
    const uint64_t needed = (stride64 + 1) * 2 + uint64_t(header.width) * 4;
    // A row must fit in zlib's uInt avail_out in one go.
    if (needed > budget || stride64 + 1 > std::numeric_limits<uInt>::max()) return R::Failed;
    const size_t stride = size_t(stride64);
    // `previous` starts as zeros, standing for the row above the first.
    std::vector<uint8_t> current(stride + 1), previous(stride + 1, 0), rgba;
    if (bpp == 3) rgba.resize(size_t(header.width) * 4);
    // Inflated bytes beyond the image count against what is left.
    size_t spare = budget - size_t(needed);

    Inflater inflater;
    if (!inflater.ok()) return R::Failed;
    z_stream& z = inflater.z();
    uint32_t y = 0;
    size_t filled = 0;
    bool stream_end = false;
    std::array<uint8_t, 4096> scratch;
    for (size_t at = 8 + 25; at < file.size() && !stream_end;) {
        const uint32_t len = get_u32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        // The first walk checked that IEND exists, so reading stops there and any bytes after it
        // are ignored.
        if (is_type(type, "IEND")) break;
        if (!is_type(type, "IDAT")) {
            at += 12 + size_t(len);
            continue;
        }
        // zlib takes a non-const input pointer but only reads through it.
        z.next_in = const_cast<Bytef*>(file.data() + at + 8);
        z.avail_in = uInt(len);
        at += 12 + size_t(len);
        while (z.avail_in > 0 && !stream_end) {
            // While rows are missing, output goes straight into the current row after the bytes
            // already filled; after the last row it goes into scratch and is only counted.
            if (y < header.height) {
                z.next_out = current.data() + filled;
                z.avail_out = uInt(current.size() - filled);
            } else {
                z.next_out = scratch.data();
                z.avail_out = uInt(scratch.size());
            }
            const uInt before = z.avail_out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            const size_t produced = before - z.avail_out;
            if (y >= header.height) {
                // Past the last row: tolerated up to the budget; a broken
                // end (as a wrong checksum) no longer matters.
                if (produced > spare) return R::Failed;
                spare -= produced;
                // Stream end or any zlib error past the last row just stops reading; the rows are
                // already complete.
                if (rc != Z_OK && rc != Z_BUF_ERROR) stream_end = true;
                // No output and no progress: leave this chunk's loop rather than call inflate
                // again with nothing to gain.
                if (rc == Z_BUF_ERROR && produced == 0) break;
                continue;
            }
            filled += produced;
            if (filled == current.size()) {
                // Unfilters the row data after the filter byte, using the previous row's data
                // after its own filter byte.
                if (!unfilter(current[0], current.data() + 1, previous.data() + 1, stride, bpp))
                    return R::Failed;
                if (bpp == 4) {
                    row(current.data() + 1);
                } else {
                    const uint8_t* s = current.data() + 1;
                    uint8_t* d = rgba.data();
                    // RGB is widened to RGBA with alpha 255 so the callback always sees width x 4
                    // bytes.
                    for (uint32_t x = 0; x < header.width; ++x, s += 3, d += 4) {
                        d[0] = s[0];
                        d[1] = s[1];
                        d[2] = s[2];
                        d[3] = 255;
                    }
                    row(rgba.data());
                }
                // The just restored row becomes the row above for the next one; the old one is
                // overwritten by the next inflate.
                current.swap(previous);
                filled = 0;
                ++y;
            }
            // Checked after the row is handled, since the final inflate call can both complete a
            // row and end the stream.
            if (rc == Z_STREAM_END) {
                stream_end = true;
            } else if (rc == Z_BUF_ERROR) {
                if (produced == 0) break;
            } else if (rc != Z_OK) {
                // Z_DATA_ERROR, Z_MEM_ERROR and the like fail while rows are still missing.
                return R::Failed;
            }
        }
    }
    // A stream that ends or runs out of IDAT chunks before every row arrived is Failed, though the
    // rows already delivered stay delivered.
    return y == header.height ? R::Done : R::Failed;
}

}  // namespace halvane::screenshots
