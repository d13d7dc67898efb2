/*
 * Makes a fresh libgcrypt Ed25519 key pair for tests and derives signatures, base64 texts and
 * signed manifest bodies from it. TestKey's constructor pulls the private part and the 32-byte
 * public point out of the generated key. sign asks libgcrypt for R and S and joins them, while
 * sign_long computes S itself for messages over 60000 bytes, reusing the R of a signature over a
 * fixed text. payload_text and signed_manifest wrap the base64 texts in JSON, and the manifest
 * signs the exact payload string.
 */
#pragma once
// A signing key made in the test (libgcrypt Ed25519), base64 for the texts,
// and manifest bodies signed with it. Used by the native and Windows tests.

#include <gcrypt.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "update/signature.h"
#include "update/update_types.h"

namespace halvane::update::testing {

// Each 3 bytes form a 24-bit group read as four 6-bit indices from the top. For example, "Ma" is a
// 2-byte rest with g = 0x4D6100, giving T, W, E and one '=', so "TWE="; a 1-byte rest gives two
// characters and "==".
inline std::string encode_base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t g = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                           uint32_t(uint8_t(bytes[i + 2]));
        for (int k = 18; k >= 0; k -= 6) out += kAlphabet[(g >> k) & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t g = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) g |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += rest == 2 ? kAlphabet[(g >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

inline std::string bytes_of(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// One Ed25519 key pair, made fresh.
class TestKey {
public:
    TestKey() {
        // Throws rather than build a key when crypto_ready() is false.
        if (!crypto_ready()) throw std::runtime_error("libgcrypt");
        gcry_sexp_t params = nullptr;
        gcry_sexp_build(&params, nullptr, "(genkey(ecc(curve Ed25519)(flags eddsa)))");
        if (gcry_pk_genkey(&pair_, params) != 0) throw std::runtime_error("genkey");
        gcry_sexp_release(params);
        // secret_ is a separate S-expression found inside pair_; the destructor releases both.
        secret_ = gcry_sexp_find_token(pair_, "private-key", 0);
        gcry_sexp_t pub = gcry_sexp_find_token(pair_, "public-key", 0);
        gcry_sexp_t q = gcry_sexp_find_token(pub, "q", 0);
        size_t n = 0;
        const char* data = gcry_sexp_nth_data(q, 1, &n);
        std::string raw(data, n);
        // A 33-byte q starting with 0x40 has a one-byte prefix before the 32-byte point encoding;
        // dropping it leaves public_ holding just the encoding.
        if (raw.size() == 33 && raw[0] == 0x40) raw.erase(0, 1);
        public_ = raw;
        gcry_sexp_release(q);
        gcry_sexp_release(pub);
    }
    // Copies would release pair_ and secret_ twice, since the destructor releases them.
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;
    ~TestKey() {
        gcry_sexp_release(secret_);
        gcry_sexp_release(pair_);
    }

    std::string public_text() const { return encode_base64(public_); }

    // The 64-byte signature over the bytes.
    std::string sign(std::string_view message) const {
        gcry_sexp_t data = nullptr;
        static const char kNothing = 0;
        gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))", int(message.size()),
                        message.empty() ? &kNothing : message.data());
        gcry_sexp_t sig = nullptr;
        if (gcry_pk_sign(&sig, data, secret_) != 0) throw std::runtime_error("sign");
        gcry_sexp_release(data);
        // part left-pads r and s with zeros to 32 bytes each, giving R then S in 64 bytes.
        std::string out = part(sig, "r") + part(sig, "s");
        gcry_sexp_release(sig);
        return out;
    }
    std::string sign_text(std::string_view message) const { return encode_base64(sign(message)); }

    // The signature over a message of any length; libgcrypt signs only
    // short ones. The nonce of a short signature is reused (which only a
    // throwaway key may do): S = r + k a mod L with k = SHA-512(R || A || M).
    std::string sign_long(std::string_view message) const {
        if (message.size() <= 60000) return sign(message);
        static constexpr char kNonceMessage[] = "nonce";
        const std::string h = sha512({secret_seed()});
        std::string scalar = h.substr(0, 32);
        // Clamps the first half of SHA-512(seed) into the scalar a: clears the low three bits and
        // bit 255, and sets bit 254.
        scalar[0] = char(scalar[0] & 0xF8);
        scalar[31] = char((scalar[31] & 0x7F) | 0x40);
        // libgcrypt derives the r of this signature from the second half of h and the text
        // "nonce"; nonce below recomputes it, so this R fits the S built here.
        const std::string short_sig = sign(kNonceMessage);
        const std::string r = short_sig.substr(0, 32);
        gcry_mpi_t order = little_endian(std::string("\xed\xd3\xf5\x5c\x1a\x63\x12\x58\xd6\x9c\xf7\xa2\xde\xf9\xde\x14", 16) +
                                         std::string(15, '\0') + "\x10");
        gcry_mpi_t nonce = little_endian(sha512({h.substr(32), kNonceMessage}));
        gcry_mpi_t k = little_endian(sha512({r, public_, message}));
        gcry_mpi_t a = little_endian(scalar);
        gcry_mpi_t s = gcry_mpi_new(256);
        // s = k * a + nonce mod L, with every input read as a little-endian integer.
        gcry_mpi_mulm(s, k, a, order);
        gcry_mpi_addm(s, s, nonce, order);
        unsigned char be[32] = {};
        size_t n = 0;
        // Prints the n significant bytes big-endian; the loop reverses them into bytes 32 onward,
        // and the zeros already there fill the top, e.g. n = 31 leaves byte 63 zero.
        gcry_mpi_print(GCRYMPI_FMT_USG, be, sizeof be, &n, s);
        std::string out = r + std::string(32, '\0');
        for (size_t i = 0; i < n; ++i) out[32 + i] = char(be[n - 1 - i]);
        for (gcry_mpi_t m : {order, nonce, k, a, s}) gcry_mpi_release(m);
        return out;
    }

private:
    // A d shorter than 32 bytes is left-padded with zeros to the seed length.
    std::string secret_seed() const {
        gcry_sexp_t d = gcry_sexp_find_token(secret_, "d", 0);
        size_t n = 0;
        const char* data = gcry_sexp_nth_data(d, 1, &n);
        std::string v(data, n);
        gcry_sexp_release(d);
        return std::string(32 - std::min<size_t>(32, v.size()), '\0') + v;
    }
    // Hashes the parts in order as one stream, equal to SHA-512 of their concatenation.
    static std::string sha512(std::initializer_list<std::string_view> parts) {
        gcry_md_hd_t md = nullptr;
        gcry_md_open(&md, GCRY_MD_SHA512, 0);
        for (std::string_view p : parts) gcry_md_write(md, p.data(), p.size());
        std::string out(reinterpret_cast<const char*>(gcry_md_read(md, GCRY_MD_SHA512)), 64);
        gcry_md_close(md);
        return out;
    }
    // The unsigned MPI format is big-endian, so the bytes are reversed first.
    static gcry_mpi_t little_endian(std::string bytes) {
        std::reverse(bytes.begin(), bytes.end());
        gcry_mpi_t m = nullptr;
        gcry_mpi_scan(&m, GCRYMPI_FMT_USG, bytes.data(), bytes.size(), nullptr);
        return m;
    }

    static std::string part(gcry_sexp_t sig, const char* name) {
        gcry_sexp_t t = gcry_sexp_find_token(sig, name, 0);
        size_t n = 0;
        const char* d = gcry_sexp_nth_data(t, 1, &n);
        std::string v(d, n);
        gcry_sexp_release(t);
        return std::string(32 - std::min<size_t>(32, v.size()), '\0') + v;
    }

    gcry_sexp_t pair_ = nullptr;
    gcry_sexp_t secret_ = nullptr;
    std::string public_;
};

// A payload text for a version, size and installer signature text.
inline std::string payload_text(std::string_view version, uint64_t size, std::string_view installer_signature) {
    return nlohmann::json{{"version", version}, {"size", size}, {"installerSignature", installer_signature}}.dump();
}

// A manifest body whose payload string is signed with the key.
inline std::string signed_manifest(const TestKey& key, const std::string& payload) {
    return nlohmann::json{{"payload", payload}, {"signature", key.sign_text(payload)}}.dump();
}

}  // namespace halvane::update::testing
