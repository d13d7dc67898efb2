#pragma once
// Ed25519 (pure EdDSA, RFC 8032) verification for messages of any length.
// SHA-512 is streamed through libgcrypt; the edwards25519 arithmetic is done
// here on libgcrypt's general big integers, so no message ever has to pass
// through an S-expression.

#include <cstdint>
#include <span>

namespace halvane::update {

// True only when the 64-byte signature over the message verifies with the
// 32-byte key. A wrong length, a key or R that does not decode to a curve
// point, S not below the group order and every library error are all a
// mismatch. libgcrypt must be initialised already (crypto_ready()).
bool ed25519_verify(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message);

}  // namespace halvane::update
