#pragma once
// Ed25519 (pure EdDSA, RFC 8032) signature verification over libgcrypt.
// The library is initialised once, on first use, from any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace halvane::update {

// Initialises libgcrypt once (any thread may call it first); false when the
// library cannot be used. verify_ed25519 calls it itself.
bool crypto_ready();

// The longest message verify_ed25519 accepts. libgcrypt 1.10 (the MinGW
// build Debian ships) passes the message inside an S-expression whose parts
// it keeps under 64 KiB, and ends the process (log_bug) on a longer one;
// its point API aborts on Ed25519 points as well. A longer message is
// refused as a mismatch.
inline constexpr size_t kMaxSignedMessage = 65000;

// True only when the signature over the message verifies with the key. A
// key or signature of the wrong length, a key that is not a curve point and
// every other library error count as a mismatch.
bool verify_ed25519(std::span<const uint8_t> public_key, std::span<const uint8_t> signature,
                    std::span<const uint8_t> message);

inline std::span<const uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace halvane::update
