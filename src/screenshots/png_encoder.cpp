#include "screenshots/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <zlib.h>

namespace halvane::screenshots {

namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kBytesPerPixel = 3;
// Compressed bytes per IDAT chunk, and raw bytes handed to deflate at once.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kInputBatch = 64 * 1024;

void put_u32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

bool write_chunk(ByteSink& out, const char (&type)[5], std::span<const uint8_t> data) {
    if (data.size() > 0x7FFFFFFFu) return false;
    std::array<uint8_t, 8> head{};
    put_u32(head.data(), uint32_t(data.size()));
    std::memcpy(head.data() + 4, type, 4);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, head.data() + 4, 4);
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    std::array<uint8_t, 4> tail{};
    put_u32(tail.data(), uint32_t(crc));
    return out.write(head) && (data.empty() || out.write(data)) && out.write(tail);
}

// |v| with v read as a signed byte.
inline uint32_t cost(uint8_t v) { return v < 128 ? v : 256u - v; }

inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    if (pb <= pc) return uint8_t(b);
    return uint8_t(c);
}

// The filtered byte at i for each type.
inline uint8_t filtered_byte(int type, const uint8_t* row, const uint8_t* prev, size_t i) {
    const uint8_t x = row[i];
    const uint8_t a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
    const uint8_t b = prev[i];
    const uint8_t c = i >= kBytesPerPixel ? prev[i - kBytesPerPixel] : 0;
    switch (type) {
        case 0: return x;
        case 1: return uint8_t(x - a);
        case 2: return uint8_t(x - b);
        case 3: return uint8_t(x - uint8_t((unsigned(a) + unsigned(b)) / 2));
        default: return uint8_t(x - paeth(a, b, c));
    }
}

// Owns a deflate stream; writes an IDAT chunk whenever its output fills.
class IdatWriter {
public:
    explicit IdatWriter(ByteSink& out) : out_(out) {
        ok_ = inited_ = deflateInit(&z_, 1) == Z_OK;
        z_.next_out = buffer_.data();
        z_.avail_out = uInt(buffer_.size());
    }
    ~IdatWriter() {
        if (inited_) deflateEnd(&z_);
    }
    IdatWriter(const IdatWriter&) = delete;
    IdatWriter& operator=(const IdatWriter&) = delete;

    bool ok() const { return ok_; }

    bool feed(std::span<const uint8_t> in, bool finish) {
        if (!ok_) return false;
        z_.next_in = const_cast<Bytef*>(in.data());
        z_.avail_in = uInt(in.size());
        const int flush = finish ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            const int rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) return ok_ = false;
            if (z_.avail_out == 0 && !emit()) return false;
            if (finish) {
                if (rc == Z_STREAM_END) return emit();
                continue;
            }
            if (z_.avail_in == 0 && z_.avail_out != 0) return true;
        }
    }

private:
    bool emit() {
        const size_t n = buffer_.size() - z_.avail_out;
        if (n > 0 && !write_chunk(out_, "IDAT", std::span(buffer_.data(), n))) return ok_ = false;
        z_.next_out = buffer_.data();
        z_.avail_out = uInt(buffer_.size());
        return true;
    }

    ByteSink& out_;
    z_stream z_{};
    bool ok_ = false;
    bool inited_ = false;
    std::array<uint8_t, kChunkBytes> buffer_{};
};

}  // namespace

uint8_t filter_row(std::span<const uint8_t> row, std::span<const uint8_t> previous,
                   std::span<uint8_t> filtered) {
    const size_t n = row.size();
    const uint8_t* r = row.data();
    const uint8_t* p = previous.data();
    std::array<uint32_t, 5> sums{};
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = r[i];
        const uint8_t a = i >= kBytesPerPixel ? r[i - kBytesPerPixel] : 0;
        const uint8_t b = p[i];
        const uint8_t c = i >= kBytesPerPixel ? p[i - kBytesPerPixel] : 0;
        sums[0] += cost(x);
        sums[1] += cost(uint8_t(x - a));
        sums[2] += cost(uint8_t(x - b));
        sums[3] += cost(uint8_t(x - uint8_t((unsigned(a) + unsigned(b)) / 2)));
        sums[4] += cost(uint8_t(x - paeth(a, b, c)));
    }
    uint8_t best = 0;
    for (uint8_t t = 1; t < 5; ++t)
        if (sums[t] < sums[best]) best = t;
    if (best == 0) {
        std::memcpy(filtered.data(), r, n);
    } else {
        for (size_t i = 0; i < n; ++i) filtered[i] = filtered_byte(best, r, p, i);
    }
    return best;
}

bool encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height, ByteSink& out) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
    const uint64_t stride64 = uint64_t(width) * kBytesPerPixel;
    if (stride64 > std::numeric_limits<size_t>::max() / height ||
        stride64 * height != rgb.size())
        return false;
    const size_t stride = size_t(stride64);

    if (!out.write(kSignature)) return false;
    std::array<uint8_t, 13> ihdr{};
    put_u32(ihdr.data(), width);
    put_u32(ihdr.data() + 4, height);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // RGB
    if (!write_chunk(out, "IHDR", ihdr)) return false;

    IdatWriter idat(out);
    if (!idat.ok()) return false;
    const std::vector<uint8_t> zero_row(stride, 0);
    std::vector<uint8_t> batch;
    batch.reserve(std::max(kInputBatch, stride + 1) * 2);
    for (uint32_t y = 0; y < height; ++y) {
        const auto row = rgb.subspan(size_t(y) * stride, stride);
        const auto prev = y == 0 ? std::span<const uint8_t>(zero_row)
                                 : rgb.subspan(size_t(y - 1) * stride, stride);
        const size_t at = batch.size();
        batch.resize(at + 1 + stride);
        batch[at] = filter_row(row, prev, std::span(batch.data() + at + 1, stride));
        if (batch.size() >= kInputBatch) {
            if (!idat.feed(batch, false)) return false;
            batch.clear();
        }
    }
    if (!idat.feed(batch, true)) return false;
    return write_chunk(out, "IEND", {});
}

std::vector<uint8_t> encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height) {
    VectorSink sink;
    if (!encode_png(rgb, width, height, sink)) return {};
    return std::move(sink.data);
}

}  // namespace halvane::screenshots
