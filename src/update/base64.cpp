/*
 * Decodes base64 four characters at a time into a 24-bit group and emits up to three bytes from
 * it. Padding is accepted only in the last group and only at its end, and padded groups must leave
 * their dropped bits zero, so every rejection returns nullopt.
 */
#include "update/base64.h"

namespace halvane::update {

namespace {

// Maps one alphabet character to its 6-bit value; '=', whitespace and everything else give -1.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> decode_base64(std::string_view text) {
    // Empty text passes and decodes to an empty vector.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // Padding is read only from the last two characters; an '=' anywhere else reaches sextet and
    // fails.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t pad_here = last ? padding : 0;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int v = 0;
            if (k >= 4 - pad_here) {
                if (text[i + k] != '=') return std::nullopt;
            } else {
                v = sextet(text[i + k]);
                if (v < 0) return std::nullopt;
            }
            group = (group << 6) | uint32_t(v);
        }
        // For "TQ==", T = 19 and Q = 16 give group 0x4D0000, so one byte 0x4D is emitted; "TR=="
        // leaves 0x1000 in the low bits and is rejected.
        out.push_back(uint8_t(group >> 16));
        if (pad_here < 2) out.push_back(uint8_t(group >> 8));
        if (pad_here < 1) out.push_back(uint8_t(group));
        // Bits the padding drops must be zero.
        if (pad_here == 1 && (group & 0xFF) != 0) return std::nullopt;
        if (pad_here == 2 && (group & 0xFFFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace halvane::update
