#include "update/signature.h"

#include "update/ed25519.h"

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

bool verify_ed25519(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message) {
    if (!crypto_ready()) return false;
    return ed25519_verify(public_key, signature, message);
}

}  // namespace halvane::update
