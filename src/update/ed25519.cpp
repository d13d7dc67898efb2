#include "update/ed25519.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace halvane::update {
namespace {

using Bytes32 = std::array<uint8_t, 32>;

// An owned libgcrypt big integer.
class Mpi {
public:
    Mpi() : m_(gcry_mpi_new(256)) {}
    explicit Mpi(unsigned long v) : m_(gcry_mpi_set_ui(nullptr, v)) {}
    Mpi(const Mpi& o) : m_(gcry_mpi_copy(o.m_)) {}
    Mpi(Mpi&& o) noexcept : m_(std::exchange(o.m_, nullptr)) {}
    Mpi& operator=(const Mpi& o) {
        if (this != &o) gcry_mpi_set(m_, o.m_);
        return *this;
    }
    Mpi& operator=(Mpi&& o) noexcept {
        std::swap(m_, o.m_);
        return *this;
    }
    ~Mpi() { gcry_mpi_release(m_); }

    // Adopts a value libgcrypt allocated.
    static Mpi adopt(gcry_mpi_t m) {
        Mpi r;
        gcry_mpi_release(r.m_);
        r.m_ = m;
        return r;
    }

    gcry_mpi_t get() const { return m_; }
    bool operator==(const Mpi& o) const { return gcry_mpi_cmp(m_, o.m_) == 0; }
    bool is_zero() const { return gcry_mpi_cmp_ui(m_, 0) == 0; }
    bool odd() const { return gcry_mpi_test_bit(m_, 0) != 0; }

private:
    gcry_mpi_t m_;
};

// An unsigned little-endian byte string as a number.
std::optional<Mpi> from_le(std::span<const uint8_t> bytes) {
    uint8_t be[64] = {};
    if (bytes.size() > sizeof be) return std::nullopt;
    std::reverse_copy(bytes.begin(), bytes.end(), be);
    gcry_mpi_t m = nullptr;
    if (gcry_mpi_scan(&m, GCRYMPI_FMT_USG, be, bytes.size(), nullptr) != 0 || m == nullptr) return std::nullopt;
    return Mpi::adopt(m);
}

// A number below 2^256 as 32 little-endian bytes.
std::optional<Bytes32> to_le(const Mpi& v) {
    uint8_t be[32] = {};
    size_t written = 0;
    if (gcry_mpi_print(GCRYMPI_FMT_USG, be, sizeof be, &written, v.get()) != 0 || written > sizeof be) {
        return std::nullopt;
    }
    Bytes32 out{};
    // The big-endian digits fill the front of the buffer; the number's
    // lowest byte is be[written - 1].
    for (size_t i = 0; i < written; ++i) out[i] = be[written - 1 - i];
    return out;
}

// Arithmetic modulo a prime, on numbers already reduced.
class Field {
public:
    explicit Field(Mpi p) : p_(std::move(p)) {}
    const Mpi& modulus() const { return p_; }

    Mpi add(const Mpi& a, const Mpi& b) const { return op(gcry_mpi_addm, a, b); }
    Mpi sub(const Mpi& a, const Mpi& b) const { return op(gcry_mpi_subm, a, b); }
    Mpi mul(const Mpi& a, const Mpi& b) const { return op(gcry_mpi_mulm, a, b); }
    Mpi neg(const Mpi& a) const { return sub(Mpi(0), a); }
    Mpi pow(const Mpi& a, const Mpi& e) const { return op(gcry_mpi_powm, a, e); }
    // The inverse; none for zero.
    std::optional<Mpi> inv(const Mpi& a) const {
        Mpi r;
        if (!gcry_mpi_invm(r.get(), a.get(), p_.get())) return std::nullopt;
        return r;
    }
    Mpi reduce(const Mpi& a) const {
        Mpi r;
        gcry_mpi_mod(r.get(), a.get(), p_.get());
        return r;
    }

private:
    Mpi op(void (*f)(gcry_mpi_t, gcry_mpi_t, gcry_mpi_t, gcry_mpi_t), const Mpi& a, const Mpi& b) const {
        Mpi r;
        f(r.get(), a.get(), b.get(), p_.get());
        return r;
    }

    Mpi p_;
};

// A point of -x^2 + y^2 = 1 + d x^2 y^2 in extended coordinates:
// x = X/Z, y = Y/Z, x y = T/Z.
struct Point {
    Mpi x, y, z, t;
};

// edwards25519 over p = 2^255 - 19 with its prime subgroup order L.
class Curve {
public:
    Curve() : f_(prime()), l_(group_order()) {
        // d = -121665 / 121666; sqrt(-1) = 2^((p - 1) / 4).
        d_ = f_.mul(f_.neg(Mpi(121665)), *f_.inv(Mpi(121666)));
        d2_ = f_.add(d_, d_);
        Mpi quarter;
        gcry_mpi_sub_ui(quarter.get(), f_.modulus().get(), 1);
        gcry_mpi_rshift(quarter.get(), quarter.get(), 2);
        sqrt_m1_ = f_.pow(Mpi(2), quarter);
        // (p + 3) / 8, the exponent of the square-root candidate.
        gcry_mpi_add_ui(root_exp_.get(), f_.modulus().get(), 3);
        gcry_mpi_rshift(root_exp_.get(), root_exp_.get(), 3);
        // The base point: y = 4/5 with x even.
        base_ = *from_y(f_.mul(Mpi(4), *f_.inv(Mpi(5))), false);
    }

    const Mpi& order() const { return l_; }
    const Point& base() const { return base_; }

    // RFC 8032 5.1.3: y little-endian with x's low bit on top. Nothing for
    // y >= p, for a y with no x, and for x = 0 with the bit set.
    std::optional<Point> decode(std::span<const uint8_t> bytes) const {
        if (bytes.size() != 32) return std::nullopt;
        Bytes32 y_bytes{};
        std::copy(bytes.begin(), bytes.end(), y_bytes.begin());
        const bool x_odd = (y_bytes[31] & 0x80) != 0;
        y_bytes[31] &= 0x7F;
        std::optional<Mpi> y = from_le(y_bytes);
        if (!y || gcry_mpi_cmp(y->get(), f_.modulus().get()) >= 0) return std::nullopt;
        return from_y(*y, x_odd);
    }

    std::optional<Bytes32> encode(const Point& pt) const {
        const std::optional<Mpi> zi = f_.inv(pt.z);
        if (!zi) return std::nullopt;
        std::optional<Bytes32> out = to_le(f_.mul(pt.y, *zi));
        if (!out) return std::nullopt;
        if (f_.mul(pt.x, *zi).odd()) (*out)[31] |= 0x80;
        return out;
    }

    Point negate(const Point& pt) const { return {f_.neg(pt.x), pt.y, pt.z, f_.neg(pt.t)}; }

    // The unified addition of RFC 8032 5.1.4 (a = -1); it also doubles.
    Point add(const Point& p, const Point& q) const {
        const Mpi a = f_.mul(f_.sub(p.y, p.x), f_.sub(q.y, q.x));
        const Mpi b = f_.mul(f_.add(p.y, p.x), f_.add(q.y, q.x));
        const Mpi c = f_.mul(f_.mul(p.t, d2_), q.t);
        const Mpi d = f_.mul(f_.add(p.z, p.z), q.z);
        const Mpi e = f_.sub(b, a);
        const Mpi ff = f_.sub(d, c);
        const Mpi g = f_.add(d, c);
        const Mpi h = f_.add(b, a);
        return {f_.mul(e, ff), f_.mul(g, h), f_.mul(ff, g), f_.mul(e, h)};
    }

    // [a]P + [b]Q, most significant bit first, sharing one chain of
    // doublings.
    Point multiply_add(const Mpi& a, const Point& p, const Mpi& b, const Point& q) const {
        const Point both = add(p, q);
        Point acc = identity();
        for (unsigned i = std::max(gcry_mpi_get_nbits(a.get()), gcry_mpi_get_nbits(b.get())); i-- > 0;) {
            acc = add(acc, acc);
            const bool in_a = gcry_mpi_test_bit(a.get(), i) != 0;
            const bool in_b = gcry_mpi_test_bit(b.get(), i) != 0;
            if (in_a && in_b) {
                acc = add(acc, both);
            } else if (in_a) {
                acc = add(acc, p);
            } else if (in_b) {
                acc = add(acc, q);
            }
        }
        return acc;
    }

private:
    static Mpi prime() {
        Mpi p;
        gcry_mpi_set_bit(p.get(), 255);
        gcry_mpi_sub_ui(p.get(), p.get(), 19);
        return p;
    }
    static Mpi group_order() {
        // L = 2^252 + 27742317777372353535851937790883648493.
        static const uint8_t kLowBe[] = {0x14, 0xde, 0xf9, 0xde, 0xa2, 0xf7, 0x9c, 0xd6,
                                         0x58, 0x12, 0x63, 0x1a, 0x5c, 0xf5, 0xd3, 0xed};
        gcry_mpi_t low = nullptr;
        gcry_mpi_scan(&low, GCRYMPI_FMT_USG, kLowBe, sizeof kLowBe, nullptr);
        Mpi l = Mpi::adopt(low);
        gcry_mpi_set_bit(l.get(), 252);
        return l;
    }

    Point identity() const { return {Mpi(0), Mpi(1), Mpi(1), Mpi(0)}; }

    // x from y: x^2 = (y^2 - 1) / (d y^2 + 1); the root is w^((p+3)/8), or
    // that times sqrt(-1) when its square is -w.
    std::optional<Point> from_y(const Mpi& y, bool x_odd) const {
        const Mpi yy = f_.mul(y, y);
        const Mpi u = f_.sub(yy, Mpi(1));
        const std::optional<Mpi> vi = f_.inv(f_.add(f_.mul(d_, yy), Mpi(1)));
        if (!vi) return std::nullopt;
        const Mpi w = f_.mul(u, *vi);
        Mpi x = f_.pow(w, root_exp_);
        const Mpi xx = f_.mul(x, x);
        if (!(xx == w)) {
            if (!(xx == f_.neg(w))) return std::nullopt;
            x = f_.mul(x, sqrt_m1_);
        }
        if (x.is_zero() && x_odd) return std::nullopt;
        if (x.odd() != x_odd) x = f_.neg(x);
        Point pt{x, y, Mpi(1), f_.mul(x, y)};
        return pt;
    }

    Field f_;
    Mpi l_;
    Mpi d_;
    Mpi d2_;
    Mpi sqrt_m1_;
    Mpi root_exp_;
    Point base_;
};

// SHA-512(R || A || M) as a little-endian number reduced modulo L. The
// message is streamed, so its length is bounded only by memory.
std::optional<Mpi> challenge(std::span<const uint8_t> r, std::span<const uint8_t> a, std::span<const uint8_t> message,
                             const Mpi& order) {
    gcry_md_hd_t md = nullptr;
    if (gcry_md_open(&md, GCRY_MD_SHA512, 0) != 0) return std::nullopt;
    gcry_md_write(md, r.data(), r.size());
    gcry_md_write(md, a.data(), a.size());
    constexpr size_t kChunk = size_t(1) << 20;
    for (size_t at = 0; at < message.size(); at += kChunk) {
        gcry_md_write(md, message.data() + at, std::min(kChunk, message.size() - at));
    }
    const unsigned char* digest = gcry_md_read(md, GCRY_MD_SHA512);
    std::optional<Mpi> k;
    if (digest != nullptr) k = from_le(std::span<const uint8_t>(digest, 64));
    gcry_md_close(md);
    if (!k) return std::nullopt;
    Mpi reduced;
    gcry_mpi_mod(reduced.get(), k->get(), order.get());
    return reduced;
}

}  // namespace

bool ed25519_verify(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message) {
    if (public_key.size() != 32 || signature.size() != 64) return false;
    const Curve curve;
    const std::span<const uint8_t> r_bytes = signature.first(32);
    const std::optional<Point> a = curve.decode(public_key);
    if (!a || !curve.decode(r_bytes)) return false;
    const std::optional<Mpi> s = from_le(signature.subspan(32));
    if (!s || gcry_mpi_cmp(s->get(), curve.order().get()) >= 0) return false;
    const std::optional<Mpi> k = challenge(r_bytes, public_key, message, curve.order());
    if (!k) return false;
    // Cofactorless: [S]B - [k]A must encode to exactly R's bytes.
    const Point check = curve.multiply_add(*s, curve.base(), *k, curve.negate(*a));
    const std::optional<Bytes32> encoded = curve.encode(check);
    return encoded && std::equal(encoded->begin(), encoded->end(), r_bytes.begin());
}

}  // namespace halvane::update
