#pragma once
// Ed25519 (pure EdDSA, RFC 8032) signature verification, for messages of
// any length (installers of up to 32 MiB). libgcrypt, which hashes and does
// the big-integer arithmetic, is initialised once, on first use, from any
// thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace halvane::update {

// Initialises libgcrypt once (any thread may call it first); false when the
// library cannot be used. verify_ed25519 calls it itself.
bool crypto_ready();

// True only when the signature over the message verifies with the key. A
// key or signature of the wrong length, a key or R that is not a curve
// point, a non-canonical S and every library error count as a mismatch.
bool verify_ed25519(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message);

inline std::span<const uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace halvane::update
