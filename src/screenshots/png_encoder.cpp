/*
 * Encodes tightly packed 8-bit RGB pixels as a PNG written to a ByteSink: the signature, IHDR, a
 * run of IDAT chunks, then IEND. For each row it picks, among the five PNG filter types, the one
 * whose residual bytes have the smallest sum of absolute values when read as signed. Where SSE2 is
 * available, the same sums and filtered bytes are computed sixteen bytes at a time. Filtered rows,
 * each preceded by its type byte, are gathered into batches of about 64 KiB and fed to a single
 * level-1 deflate stream owned by IdatWriter. IdatWriter emits an IDAT chunk each time its output
 * buffer fills. Any sink or zlib failure makes encoding return false, or an empty vector from the
 * vector overload.
 */
#include "screenshots/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <zlib.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// SSE2 is used when the compiler defines __SSE2__, or on x64 builds with _M_X64, where SSE2 is
// always present.
#define HALVANE_PNG_SSE2 1
#else
#define HALVANE_PNG_SSE2 0
#endif

namespace halvane::screenshots {

namespace {

// The fixed eight-byte PNG file signature.
constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Three bytes per pixel, so a filter's left neighbour a and upper-left neighbour c lie three bytes
// back.
constexpr size_t kBytesPerPixel = 3;
// Compressed bytes per IDAT chunk, and raw bytes handed to deflate at once.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kInputBatch = 64 * 1024;

// Big-endian, as PNG requires. For example, 13 is written as 00 00 00 0D.
void put_u32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A chunk consists of its length, its type, its data, and a CRC computed over the type and data
// but not the length. Lengths above 2^31-1 are refused, as in PNG. Empty data, as in IEND, writes
// only the head and the CRC.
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

// Returns whichever of a, b and c is nearest to p = a + b - c, with ties going to a, then b. For
// example, a=10, b=20, c=15 gives p=15 with distances 5, 5 and 0, so c is chosen.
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
    // Compression level 1 favours speed. inited_ stays set after a later failure clears ok_, so
    // deflateEnd still runs in the destructor.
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

    // deflate is called repeatedly, and each time the 64 KiB output buffer fills it is written as
    // an IDAT chunk before deflate continues. Without finish, the call returns once deflate has
    // taken all the input; deflate may hold output back for later calls. With finish, the loop
    // runs until Z_STREAM_END and then writes the partial last buffer.
    bool feed(std::span<const uint8_t> in, bool finish) {
        if (!ok_) return false;
        z_.next_in = const_cast<Bytef*>(in.data());
        z_.avail_in = uInt(in.size());
        const int flush = finish ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            const int rc = deflate(&z_, flush);
            // Assigning false to ok_ makes the failure sticky, so later feed calls fail at once.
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
    // The buffered compressed bytes, if there are any, go out as one IDAT, and the whole buffer
    // becomes free again. Every chunk except the last therefore carries exactly kChunkBytes.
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

// Sums the five filters' costs over bytes [from, to) of a row; `a` and `c`
// are taken as zero for the first pixel.
void add_costs_scalar(const uint8_t* r, const uint8_t* p, size_t from, size_t to,
                      std::array<uint32_t, 5>& sums) {
    // Used for the first pixel and for the bytes left over after the vector loop. It adds each
    // filter's residual cost for every byte.
    for (size_t i = from; i < to; ++i) {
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
}

void write_filtered_scalar(int type, const uint8_t* r, const uint8_t* p, size_t from, size_t to,
                           uint8_t* out) {
    for (size_t i = from; i < to; ++i) out[i] = filtered_byte(type, r, p, i);
}

#if HALVANE_PNG_SSE2
// Sixteen bytes at a time from the second pixel on: every filter of the
// encoder reads only the unfiltered rows, so the bytes are independent.
struct Predictions {
    // Sixteen lanes each hold the current bytes (x), the left neighbours (a), the bytes above (b),
    // the floored average of a and b, and the Paeth prediction.
    __m128i x, a, b, avg, paeth;
};

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// max(v, -v) on signed 16-bit lanes. The inputs here stay within ±510, so negation cannot
// overflow.
inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The Paeth predictor on eight 16-bit lanes.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {
    // With p = a + b - c, the distances become pa = |b - c|, pb = |a - c| and pc = |a + b - 2c|.
    // The tie order matches the scalar paeth: a unless pa exceeds pb or pc, then b unless pb
    // exceeds pc.
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(bc);
    const __m128i pb = abs16(ac);
    const __m128i pc = abs16(_mm_add_epi16(bc, ac));
    const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i b_or_c = select(_mm_cmpgt_epi16(pb, pc), c, b);
    return select(not_a, b_or_c, a);
}

// Requires i >= 3 and i + 16 <= n, so the loads at i - 3 and i + 15 stay inside both rows. Paeth
// is computed on the widened 16-bit halves. Its results lie in 0..255, so the saturating pack
// changes nothing.
inline Predictions predict(const uint8_t* r, const uint8_t* p, size_t i) {
    const __m128i zero = _mm_setzero_si128();
    Predictions q;
    q.x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
    q.a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i - kBytesPerPixel));
    q.b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - kBytesPerPixel));
    // floor((a + b) / 2): the rounding-up average less the carried-out bit.
    q.avg = _mm_sub_epi8(_mm_avg_epu8(q.a, q.b), _mm_and_si128(_mm_xor_si128(q.a, q.b), _mm_set1_epi8(1)));
    const __m128i lo = paeth16(_mm_unpacklo_epi8(q.a, zero), _mm_unpacklo_epi8(q.b, zero),
                               _mm_unpacklo_epi8(c, zero));
    const __m128i hi = paeth16(_mm_unpackhi_epi8(q.a, zero), _mm_unpackhi_epi8(q.b, zero),
                               _mm_unpackhi_epi8(c, zero));
    q.paeth = _mm_packus_epi16(lo, hi);
    return q;
}

// Sum over sixteen bytes of |v| read as signed, added to the two 64-bit lanes.
inline __m128i add_cost(__m128i acc, __m128i v) {
    // The unsigned minimum of v and -v is |v| read as signed. For example, 0xFF gives 1 and 0x80
    // gives 128. Summing the absolute differences against zero adds each group of eight bytes into
    // one 64-bit lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
    return _mm_add_epi64(acc, _mm_sad_epu8(magnitude, zero));
}

// Adds the low 32 bits of the two 64-bit lanes.
uint32_t lanes_sum(__m128i v) {
    return uint32_t(_mm_cvtsi128_si32(v)) + uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

// Returns where the vector part ended.
size_t add_costs_vector(const uint8_t* r, const uint8_t* p, size_t n, std::array<uint32_t, 5>& sums) {
    __m128i acc[5];
    for (__m128i& v : acc) v = _mm_setzero_si128();
    size_t i = kBytesPerPixel;
    for (; i + 16 <= n; i += 16) {
        const Predictions q = predict(r, p, i);
        acc[0] = add_cost(acc[0], q.x);
        acc[1] = add_cost(acc[1], _mm_sub_epi8(q.x, q.a));
        acc[2] = add_cost(acc[2], _mm_sub_epi8(q.x, q.b));
        acc[3] = add_cost(acc[3], _mm_sub_epi8(q.x, q.avg));
        acc[4] = add_cost(acc[4], _mm_sub_epi8(q.x, q.paeth));
    }
    for (size_t t = 0; t < 5; ++t) sums[t] += lanes_sum(acc[t]);
    return i;
}

// Type 0 never gets here because filter_row copies such rows directly. Types other than 1..3 use
// Paeth, as the scalar filter does.
size_t write_filtered_vector(int type, const uint8_t* r, const uint8_t* p, size_t n, uint8_t* out) {
    size_t i = kBytesPerPixel;
    for (; i + 16 <= n; i += 16) {
        const Predictions q = predict(r, p, i);
        const __m128i pred = type == 1 ? q.a : type == 2 ? q.b : type == 3 ? q.avg : q.paeth;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(q.x, pred));
    }
    return i;
}
#endif

}  // namespace

// Makes two passes: the first sums the costs of all five filters, and the second writes the bytes
// of the cheapest. The strict comparison sends ties to the lower type number. previous must be as
// long as row, and filtered at least as long. The chosen type is returned so it can serve as the
// row's leading byte.
uint8_t filter_row(std::span<const uint8_t> row, std::span<const uint8_t> previous,
                   std::span<uint8_t> filtered) {
    const size_t n = row.size();
    const uint8_t* r = row.data();
    const uint8_t* p = previous.data();
    std::array<uint32_t, 5> sums{};
    // head covers the first pixel, or the whole row when the row is shorter than one pixel.
    const size_t head = std::min(n, kBytesPerPixel);
    add_costs_scalar(r, p, 0, head, sums);
    size_t tail = head;
#if HALVANE_PNG_SSE2
    if (n > kBytesPerPixel) tail = add_costs_vector(r, p, n, sums);
#endif
    add_costs_scalar(r, p, tail, n, sums);
    uint8_t best = 0;
    for (uint8_t t = 1; t < 5; ++t)
        if (sums[t] < sums[best]) best = t;
    uint8_t* out = filtered.data();
    // An unfiltered row is simply copied.
    if (best == 0) {
        std::memcpy(out, r, n);
        return best;
    }
    write_filtered_scalar(best, r, p, 0, head, out);
    tail = head;
#if HALVANE_PNG_SSE2
    if (n > kBytesPerPixel) tail = write_filtered_vector(best, r, p, n, out);
#endif
    write_filtered_scalar(best, r, p, tail, n, out);
    return best;
}

// rgb must hold exactly width*3*height bytes. For example, 1920x1080 gives a stride of 5760 and
// 6,220,800 bytes. Anything else, or a zero dimension, is rejected before anything is written.
bool encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height, ByteSink& out) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
    const uint64_t stride64 = uint64_t(width) * kBytesPerPixel;
    // The division test rules out overflow before the stride is multiplied by the height.
    if (stride64 > std::numeric_limits<size_t>::max() / height ||
        stride64 * height != rgb.size())
        return false;
    const size_t stride = size_t(stride64);

    if (!out.write(kSignature)) return false;
    std::array<uint8_t, 13> ihdr{};
    put_u32(ihdr.data(), width);
    put_u32(ihdr.data() + 4, height);
    // Colour type 2 is truecolour without alpha. The remaining IHDR bytes stay zero, meaning the
    // standard compression, standard filtering and no interlacing.
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // RGB
    if (!write_chunk(out, "IHDR", ihdr)) return false;

    IdatWriter idat(out);
    if (!idat.ok()) return false;
    // The row above the first row counts as zeros.
    const std::vector<uint8_t> zero_row(stride, 0);
    std::vector<uint8_t> batch;
    // A flush happens once the batch reaches kInputBatch, so the batch never exceeds kInputBatch +
    // stride bytes. Twice the larger of the two sizes is enough room, so the batch never
    // reallocates.
    batch.reserve(std::max(kInputBatch, stride + 1) * 2);
    for (uint32_t y = 0; y < height; ++y) {
        const auto row = rgb.subspan(size_t(y) * stride, stride);
        const auto prev = y == 0 ? std::span<const uint8_t>(zero_row)
                                 : rgb.subspan(size_t(y - 1) * stride, stride);
        const size_t at = batch.size();
        // Each row is laid out as its type byte followed by the filtered bytes, written in place
        // inside the batch.
        batch.resize(at + 1 + stride);
        batch[at] = filter_row(row, prev, std::span(batch.data() + at + 1, stride));
        if (batch.size() >= kInputBatch) {
            if (!idat.feed(batch, false)) return false;
            batch.clear();
        }
    }
    // The finishing call runs even when the batch is empty, so the deflate stream is closed and
    // its final bytes are written.
    if (!idat.feed(batch, true)) return false;
    return write_chunk(out, "IEND", {});
}

// An empty vector signals failure, since a successful encoding always contains at least the
// signature.
std::vector<uint8_t> encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height) {
    VectorSink sink;
    if (!encode_png(rgb, width, height, sink)) return {};
    return std::move(sink.data);
}

}  // namespace halvane::screenshots
