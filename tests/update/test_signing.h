#pragma once
// A signing key made in the test (libgcrypt Ed25519), base64 for the texts,
// and manifest bodies signed with it. Used by the native and Windows tests.

#include <gcrypt.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "update/signature.h"
#include "update/update_types.h"

namespace halvane::update::testing {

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
        if (!crypto_ready()) throw std::runtime_error("libgcrypt");
        gcry_sexp_t params = nullptr;
        gcry_sexp_build(&params, nullptr, "(genkey(ecc(curve Ed25519)(flags eddsa)))");
        if (gcry_pk_genkey(&pair_, params) != 0) throw std::runtime_error("genkey");
        gcry_sexp_release(params);
        secret_ = gcry_sexp_find_token(pair_, "private-key", 0);
        gcry_sexp_t pub = gcry_sexp_find_token(pair_, "public-key", 0);
        gcry_sexp_t q = gcry_sexp_find_token(pub, "q", 0);
        size_t n = 0;
        const char* data = gcry_sexp_nth_data(q, 1, &n);
        std::string raw(data, n);
        if (raw.size() == 33 && raw[0] == 0x40) raw.erase(0, 1);
        public_ = raw;
        gcry_sexp_release(q);
        gcry_sexp_release(pub);
    }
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
        std::string out = part(sig, "r") + part(sig, "s");
        gcry_sexp_release(sig);
        return out;
    }
    std::string sign_text(std::string_view message) const { return encode_base64(sign(message)); }

private:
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
