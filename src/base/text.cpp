/*
 * Converts between UTF-8 and UTF-16 and checks both, builds Windows extended-length paths, and
 * supplies small line, trimming, ASCII-case, decimal-parsing and JSON-depth helpers. All UTF-8
 * reading goes through one decoder. is_valid_utf8 stops at its first failure, while
 * next_code_point turns each failing byte into U+FFFD and feeds repair_utf8 and utf8_to_utf16.
 * append_utf8 is the one encoder, and both repair_utf8 and utf16_to_utf8 write through it.
 * extended_length_path hands whatever follows a drive or share root to join_resolved.
 */
#include "base/text.h"

#include <vector>

#include <cstdint>

namespace halvane {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Returns the code point and its length, or length 0 when ill-formed.
std::pair<char32_t, size_t> decode(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text fails as a whole, so the caller sees only its lead
    // byte fail.
    if (i + len > s.size()) return {0, 0};
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto [cp, len] = decode(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Advancing by one byte on failure means a truncated E2 82 at the end yields two U+FFFD. The lead
// byte fails for lack of room, and 0x82 then fails as a lone continuation byte.
char32_t next_code_point(std::string_view s, size_t& i) {
    const auto [cp, len] = decode(s, i);
    if (len == 0) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

void append_utf8(std::string& out, char32_t cp) {
    // Out-of-range values and surrogates become U+FFFD before encoding, so the branches below
    // always emit well-formed UTF-8 of one to four bytes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string repair_utf8(std::string_view s) {
    if (is_valid_utf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    size_t i = 0;
    while (i < s.size()) append_utf8(out, next_code_point(s, i));
    return out;
}

std::u16string utf8_to_utf16(std::string_view s, size_t max_units) {
    std::u16string out;
    // An upper bound: no UTF-8 byte, valid or not, yields more than one UTF-16 unit (a four-byte
    // sequence gives two).
    out.reserve(std::min(s.size(), max_units));
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        // A pair that would pass max_units ends the conversion, so the result is never cut between
        // two surrogates. Example: U+1F600 gives v = 0xF600, then high 0xD83D and low 0xDE00.
        if (cp >= 0x10000) {
            if (out.size() + 2 > max_units) break;
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            if (out.size() + 1 > max_units) break;
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // An unpaired high surrogate becomes U+FFFD on its own; the unit after it is not
            // consumed and is read normally on the next pass.
            if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = kReplacement;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        append_utf8(out, cp);
    }
    return out;
}

bool is_well_formed_utf16(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> utf16_to_utf8_exact(std::u16string_view s) {
    // Checking first means utf16_to_utf8 never reaches a replacement branch, so the result
    // converts back to the same units.
    if (!is_well_formed_utf16(s)) return std::nullopt;
    return utf16_to_utf8(s);
}

namespace {

bool is_slash(char16_t c) { return c == u'\\' || c == u'/'; }

bool is_drive_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Joins root and the components after it, resolving "." and "..". nullopt
// when ".." would leave the root.
std::optional<std::u16string> join_resolved(std::u16string root, std::u16string_view rest) {
    std::vector<std::u16string_view> parts;
    size_t i = 0;
    while (i <= rest.size()) {
        size_t end = i;
        while (end < rest.size() && !is_slash(rest[end])) ++end;
        const std::u16string_view part = rest.substr(i, end - i);
        if (part == u"..") {
            // Nothing left to pop means the path would climb above its root, and the caller then
            // returns the path unchanged.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) root += u'\\';
        root += parts[k];
    }
    // A trailing separator names the same folder; keep it as given.
    if (!rest.empty() && is_slash(rest.back()) && !parts.empty()) root += u'\\';
    return root;
}

}  // namespace

std::u16string extended_length_path(std::u16string_view path) {
    const std::u16string unchanged(path);
    if (path.size() >= 4 && is_slash(path[0]) && is_slash(path[1]) &&
        (path[2] == u'?' || path[2] == u'.') && is_slash(path[3])) {
        return unchanged;  // already a device or extended path
    }
    if (path.size() >= 3 && is_drive_letter(path[0]) && path[1] == u':' && is_slash(path[2])) {
        std::u16string root = u"\\\\?\\";
        root += path.substr(0, 2);
        root += u'\\';
        return join_resolved(std::move(root), path.substr(3)).value_or(unchanged);
    }
    if (path.size() >= 2 && is_slash(path[0]) && is_slash(path[1])) {
        // \\server\share\rest: server and share stay the root.
        size_t server_end = 2;
        while (server_end < path.size() && !is_slash(path[server_end])) ++server_end;
        // An empty server name, or a server with nothing after it such as \\srv, is not a share
        // path and stays unchanged.
        if (server_end == 2 || server_end >= path.size()) return unchanged;
        size_t share_end = server_end + 1;
        while (share_end < path.size() && !is_slash(path[share_end])) ++share_end;
        if (share_end == server_end + 1) return unchanged;
        std::u16string root = u"\\\\?\\UNC\\";
        root += path.substr(2, server_end - 2);
        root += u'\\';
        root += path.substr(server_end + 1, share_end - server_end - 1);
        if (share_end >= path.size()) return root;
        root += u'\\';
        const std::u16string_view rest = path.substr(share_end + 1);
        if (rest.empty()) return root;
        return join_resolved(std::move(root), rest).value_or(unchanged);
    }
    return unchanged;
}

std::optional<std::string_view> take_line(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // With no line break, the whole rest is the last line and text becomes empty, so the next call
    // returns nullopt.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view trim_ascii(std::string_view s) {
    auto ws = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<uint64_t> parse_u64(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // The test comes before multiplying, so v * 10 + digit cannot wrap. Example: after
        // 1844674407370955161, digit 6 fails since (UINT64_MAX - 6) / 10 is 1844674407370955160.
        // Digit 5 fits and gives UINT64_MAX.
        if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

bool json_depth_within(std::string_view text, size_t max_depth) {
    size_t depth = 0;
    bool in_string = false;
    // Counts brackets only and does not check that the text is JSON. Example: with max_depth 2,
    // "[[[" fails on its third bracket. A stray closer at depth 0 is ignored rather than driving
    // depth below zero.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<uint32_t> parse_u32(std::string_view s) {
    const std::optional<uint64_t> v = parse_u64(s);
    if (!v || *v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(*v);
}

}  // namespace halvane
