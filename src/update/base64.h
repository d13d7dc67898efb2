#pragma once
// Strict standard base64 (RFC 4648 section 4): the alphabet A-Z a-z 0-9 + /,
// the length a multiple of four, "=" padding only at the end, no whitespace,
// and the padding's unused bits zero, so each byte string has exactly one
// accepted text.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace halvane::update {

std::optional<std::vector<uint8_t>> decode_base64(std::string_view text);

}  // namespace halvane::update
