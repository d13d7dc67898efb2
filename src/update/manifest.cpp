/*
 * Reads a signed update manifest. The outer JSON object holds "payload" as a string and
 * "signature" in base64. The signature is checked over the payload's exact bytes before the
 * payload is parsed, and the payload must then give a valid version, a size in range and a base64
 * installer signature. compare_versions then decides whether the offered version is newer than the
 * running one.
 */
#include "update/manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "base/text.h"
#include "update/base64.h"
#include "update/signature.h"

namespace halvane::update {

namespace {

ManifestResult fail(UpdateError e) { return ManifestResult{std::nullopt, e}; }

std::optional<nlohmann::json> parse_json(std::string_view text) {
    // Text that fails the depth check is rejected before it is parsed.
    if (!json_depth_within(text)) return std::nullopt;
    // Exceptions are off, so malformed text comes back as a discarded value instead of throwing.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// nullptr when the name is absent; callers pass only objects.
const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<Signature> decode_signature(std::string_view text) {
    const auto bytes = decode_base64(text);
    // The decoded length must be exactly kSignatureSize.
    if (!bytes || bytes->size() != kSignatureSize) return std::nullopt;
    Signature s{};
    std::copy(bytes->begin(), bytes->end(), s.begin());
    return s;
}

}  // namespace

std::optional<std::array<uint8_t, kPublicKeySize>> decode_public_key(std::string_view key_text) {
    const auto bytes = decode_base64(key_text);
    if (!bytes || bytes->size() != kPublicKeySize) return std::nullopt;
    std::array<uint8_t, kPublicKeySize> key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

ManifestResult read_manifest(std::string_view body, std::string_view key_text) {
    const auto key = decode_public_key(key_text);
    // A key that does not decode is reported as a signature failure, not as bad info.
    if (!key) return fail(UpdateError::BadSignature);

    const auto outer = parse_json(body);
    if (!outer || !outer->is_object()) return fail(UpdateError::InvalidInfo);
    const nlohmann::json* payload_member = member(*outer, "payload");
    const nlohmann::json* signature_member = member(*outer, "signature");
    if (payload_member == nullptr || !payload_member->is_string() || signature_member == nullptr ||
        !signature_member->is_string()) {
        return fail(UpdateError::InvalidInfo);
    }
    const std::string& payload = payload_member->get_ref<const std::string&>();
    const auto signature = decode_signature(signature_member->get_ref<const std::string&>());
    if (!signature) return fail(UpdateError::BadSignature);
    // The raw payload string is verified as received, so nothing unsigned is ever parsed or used.
    if (!verify_ed25519(*key, *signature, as_bytes(payload))) return fail(UpdateError::BadSignature);

    const auto inner = parse_json(payload);
    if (!inner || !inner->is_object()) return fail(UpdateError::InvalidInfo);
    const nlohmann::json* version = member(*inner, "version");
    if (version == nullptr || !version->is_string() ||
        !parse_version(version->get_ref<const std::string&>())) {
        return fail(UpdateError::InvalidInfo);
    }
    const nlohmann::json* size = member(*inner, "size");
    // Only a JSON integer without sign, fraction or exponent parses as
    // unsigned; 1.0 and 1e3 are floating-point numbers.
    if (size == nullptr || !size->is_number_unsigned()) return fail(UpdateError::InvalidInfo);
    const uint64_t n = size->get<uint64_t>();
    // A size of 0 or one above kMaxInstallerSize is rejected even though it is well-formed.
    if (n < 1 || n > kMaxInstallerSize) return fail(UpdateError::InvalidInfo);
    const nlohmann::json* installer_signature = member(*inner, "installerSignature");
    if (installer_signature == nullptr || !installer_signature->is_string()) {
        return fail(UpdateError::InvalidInfo);
    }
    const auto installer = decode_signature(installer_signature->get_ref<const std::string&>());
    // A missing or non-string installer signature is InvalidInfo, while one that does not decode
    // to the right length is BadSignature.
    if (!installer) return fail(UpdateError::BadSignature);

    UpdateInfo info;
    info.version = version->get<std::string>();
    info.size = n;
    info.installer_signature = *installer;
    return ManifestResult{std::move(info), UpdateError::InvalidInfo};
}

UpdateEvent compare_versions(const UpdateInfo& info, std::string_view program_version) {
    const auto offered = parse_version(info.version);
    const auto running = parse_version(program_version);
    // An offered version equal to or older than the running one, or either version unparsable,
    // counts as up to date.
    if (!offered || !running || *offered <= *running) return UpToDate{};
    return Available{info};
}

}  // namespace halvane::update
