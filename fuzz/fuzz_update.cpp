// The update manifest, the version text rule and the strict base64 decoder
// on arbitrary bytes. The first byte chooses:
//   0: the rest is a manifest body, read with a fixed key (the signature
//      almost never verifies, so this exercises the outer JSON and base64);
//   1: the rest is a payload, signed here with the fixed key's secret half
//      and wrapped in a manifest, so the payload rules run on it;
//   2: the rest is a version text; 3: the rest is base64.
#include <gcrypt.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "update/base64.h"
#include "update/manifest.h"
#include "update/signature.h"
#include "update/update_types.h"

namespace {

using namespace halvane::update;

// RFC 8032's first test key.
constexpr uint8_t kSecret[32] = {0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a,
                                 0xf4, 0x92, 0xec, 0x2c, 0xc4, 0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32,
                                 0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};
constexpr uint8_t kPublic[32] = {0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe,
                                 0xd3, 0xc9, 0x64, 0x07, 0x3a, 0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6,
                                 0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a};
constexpr char kPublicText[] = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

std::string base64(std::string_view bytes) {
    static constexpr char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t g = 0;
        for (size_t k = 0; k < 3; ++k) g = g << 8 | (k < n ? uint8_t(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? a[(g >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string sign(std::string_view message) {
    gcry_sexp_t key = nullptr;
    gcry_sexp_t data = nullptr;
    gcry_sexp_t sig = nullptr;
    gcry_sexp_build(&key, nullptr, "(private-key(ecc(curve Ed25519)(flags eddsa)(q %b)(d %b)))", 32, kPublic, 32,
                    kSecret);
    static const char nothing = 0;
    gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))", int(message.size()),
                    message.empty() ? &nothing : message.data());
    if (gcry_pk_sign(&sig, data, key) != 0) std::abort();
    std::string out;
    for (const char* part : {"r", "s"}) {
        gcry_sexp_t t = gcry_sexp_find_token(sig, part, 0);
        size_t n = 0;
        const char* d = gcry_sexp_nth_data(t, 1, &n);
        out += std::string(32 - n, '\0') + std::string(d, n);
        gcry_sexp_release(t);
    }
    gcry_sexp_release(sig);
    gcry_sexp_release(data);
    gcry_sexp_release(key);
    return out;
}

void check_info(const ManifestResult& r) {
    if (!r.info) return;
    if (!parse_version(r.info->version)) std::abort();
    if (r.info->size < 1 || r.info->size > kMaxInstallerSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!crypto_ready()) std::abort();
    switch (data[0] % 4) {
        case 0:
            check_info(read_manifest(rest, kPublicText));
            break;
        case 1: {
            const std::string payload(rest);
            if (!nlohmann::json(payload).is_string()) std::abort();
            std::string body;
            try {
                body = nlohmann::json{{"payload", payload}, {"signature", base64(sign(payload))}}.dump();
            } catch (const nlohmann::json::exception&) {
                return 0;  // not UTF-8: no manifest can carry it
            }
            const ManifestResult r = read_manifest(body, kPublicText);
            // A signed payload never fails its signature check.
            if (!r.info && r.error == UpdateError::BadSignature) {
                // ...unless its installer signature is not 64 bytes of base64.
                const auto j = nlohmann::json::parse(payload, nullptr, false);
                if (!j.is_object() || !j.contains("installerSignature")) std::abort();
            }
            check_info(r);
            break;
        }
        case 2: {
            const auto v = parse_version(rest);
            if (v) {
                const std::string back = std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                                         std::to_string(v->patch);
                if (back != rest) std::abort();  // only canonical texts pass
            }
            break;
        }
        default: {
            const auto bytes = decode_base64(rest);
            if (bytes && base64(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())) != rest) {
                std::abort();  // one accepted text per byte string
            }
            break;
        }
    }
    return 0;
}
