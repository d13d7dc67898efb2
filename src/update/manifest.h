#pragma once
// The signed update manifest: {"payload": "<JSON text>", "signature": "<base64>"}.
// The signature covers the payload string's UTF-8 bytes exactly as they stood
// in the body (after JSON unescaping); the payload is parsed only once it
// verifies.

#include <optional>
#include <string_view>
#include <variant>

#include "update/update_types.h"

namespace halvane::update {

inline constexpr size_t kManifestBodyCap = 16384;

struct ManifestResult {
    std::optional<UpdateInfo> info;
    UpdateError error = UpdateError::InvalidInfo;  // meaningful only without info
};

// Reads a manifest body with the signing key (44-character base64 text).
ManifestResult read_manifest(std::string_view body, std::string_view key_text);

// The signing key's 32 bytes, or nullopt when the text does not decode to them.
std::optional<std::array<uint8_t, kPublicKeySize>> decode_public_key(std::string_view key_text);

// What a check reports for an announced version: Available only when it is
// newer than the running program's (an older one never offers a downgrade).
// A program version text that is not valid offers nothing.
UpdateEvent compare_versions(const UpdateInfo& info, std::string_view program_version);

}  // namespace halvane::update
