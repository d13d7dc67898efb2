#include "update/signature.h"

#include <gcrypt.h>

#include <mutex>

namespace halvane::update {

bool crypto_ready() {
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            ready = true;  // the host process set it up already
            return;
        }
        if (gcry_check_version(GCRYPT_VERSION) == nullptr) return;
        // Only public data pass through here: no secure memory is needed.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        ready = true;
    });
    return ready;
}

namespace {

struct Sexp {
    gcry_sexp_t s = nullptr;
    Sexp() = default;
    Sexp(const Sexp&) = delete;
    Sexp& operator=(const Sexp&) = delete;
    ~Sexp() {
        if (s != nullptr) gcry_sexp_release(s);
    }
};

}  // namespace

bool verify_ed25519(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message) {
    if (public_key.size() != 32 || signature.size() != 64) return false;
    // libgcrypt ends the process on a longer one (see kMaxSignedMessage).
    if (message.size() > kMaxSignedMessage) return false;
    if (!crypto_ready()) return false;
    Sexp key;
    Sexp sig;
    Sexp data;
    if (gcry_sexp_build(&key.s, nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))",
                        int(public_key.size()), public_key.data()) != 0) {
        return false;
    }
    if (gcry_sexp_build(&sig.s, nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, signature.data(), 32,
                        signature.data() + 32) != 0) {
        return false;
    }
    // An empty message is still a value of zero bytes.
    static const uint8_t kNothing = 0;
    const uint8_t* bytes = message.empty() ? &kNothing : message.data();
    if (gcry_sexp_build(&data.s, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                        int(message.size()), bytes) != 0) {
        return false;
    }
    return gcry_pk_verify(sig.s, data.s, key.s) == 0;
}

}  // namespace halvane::update
