/*
 * Pulls display text and an app-logo path out of a toast's XML payload by plain string searches,
 * without a full XML parse. parse_toast first scans the text elements from the first binding on.
 * It skips attribution texts, decodes entities and collapses white space; the first non-empty text
 * becomes the title and the rest are joined into the body. It then takes the first appLogoOverride
 * image, reads its src attribute and turns it into a local drive path through logo_path_from_src.
 * decode_entities knows five named references plus numeric ones, and leaves anything else as
 * literal text.
 */
#include "notifications/toast.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"

namespace halvane::notify {

namespace {

// Names longer than this are never decoded. The limit also bounds how far each '&' is scanned for
// its ';'.
constexpr size_t kMaxEntityName = 10;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of a numeric reference (after "#" or "#x"), with an optional plus
// sign first. At most 10 bytes, so the value cannot overflow 64 bits.
std::optional<uint64_t> parse_digits(std::string_view s, int base) {
    // A lone "+" is empty once the sign is removed and is refused; "#+65" gives 65.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (const char c : s) {
        const int d = base == 16 ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return std::nullopt;
        // With at most 10 digits the value stays below 10^10 in decimal and below 2^40 in hex, far
        // from 64-bit overflow.
        v = v * uint64_t(base) + uint64_t(d);
    }
    return v;
}

// The replacement text of an entity name, appended to out; false when the
// name is not one.
bool append_entity(std::string& out, std::string_view name) {
    if (name == "lt") {
        out += '<';
    } else if (name == "gt") {
        out += '>';
    } else if (name == "amp") {
        out += '&';
    } else if (name == "quot") {
        out += '"';
    } else if (name == "apos") {
        out += '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
        std::optional<uint64_t> v;
        if (name[1] == 'x' || name[1] == 'X') {
            v = parse_digits(name.substr(2), 16);
        } else {
            v = parse_digits(name.substr(1), 10);
        }
        // Values above 0x10FFFF and surrogate code points are refused, so the whole reference
        // stays literal: "&#x41;" becomes "A", while "&#xD800;" is kept as written.
        if (!v || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) return false;
        append_utf8(out, char32_t(*v));
    } else {
        return false;
    }
    return true;
}

// Runs of white space become one space; the ends are trimmed.
std::string collapse_space(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // pending is set only once out holds text and a space is emitted only before the next
    // non-space byte, so leading and trailing runs vanish: "  a \n b  " becomes "a b".
    bool pending = false;
    for (const char c : s) {
        if (is_space(c)) {
            pending = !out.empty();
            continue;
        }
        if (pending) out += ' ';
        pending = false;
        out += c;
    }
    return out;
}

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

// The value of name="..." inside a start tag; the attribute name must start
// the tag's text or follow white space.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name_eq) {
    size_t from = 0;
    while (true) {
        const size_t at = tag.find(name_eq, from);
        if (at == std::string_view::npos) return std::nullopt;
        from = at + 1;
        // A hit not preceded by white space is part of a longer name and is skipped, with the
        // search resumed one byte on. In `<image data-src="x" src="y">` the first hit follows '-',
        // so the result is "y".
        if (at > 0 && !is_space(tag[at - 1])) continue;
        const size_t start = at + name_eq.size();
        const size_t end = tag.find('"', start);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(start, end - start);
    }
}

}  // namespace

// The input is decoded in a single pass, so "&amp;lt;" becomes "&lt;", not "<". An '&' that starts
// no known entity is copied as-is and scanning resumes at the next byte, so "&&amp;" becomes "&&".
std::string decode_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        // The ';' may sit at most at amp + 11, leaving a name of up to 10 bytes between it and the
        // '&'.
        const size_t limit = std::min(text.size(), amp + 1 + kMaxEntityName + 1);
        size_t semi = std::string_view::npos;
        for (size_t k = amp + 1; k < limit; ++k) {
            if (text[k] == ';') {
                semi = k;
                break;
            }
        }
        if (semi != std::string_view::npos &&
            append_entity(out, text.substr(amp + 1, semi - amp - 1))) {
            i = semi + 1;
        } else {
            out += '&';
            i = amp + 1;
        }
    }
    return out;
}

std::optional<std::string> logo_path_from_src(std::string_view src) {
    std::string path;
    constexpr std::string_view kFile = "file:///";
    if (src.substr(0, kFile.size()) == kFile) {
        const std::string_view rest = src.substr(kFile.size());
        path.reserve(rest.size());
        for (size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
                hex_value(rest[i + 2]) >= 0) {
                path += char(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
                i += 2;
            } else {
                path += c == '/' ? '\\' : c;
            }
        }
    } else {
        path.assign(src);
    }
    // A drive path: letter, colon, slash. UNC ("\\host\share"), device
    // ("\\.\", "\\?\") and drive-relative ("C:x") forms are not.
    if (path.size() < 3) return std::nullopt;
    const char d = path[0];
    const bool letter = (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
    if (!letter || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) return std::nullopt;
    // Control bytes reject the whole path, including ones that percent-decoding produced, such as
    // %00.
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return std::nullopt;
    }
    return path;
}

ToastContent parse_toast(std::string_view payload) {
    ToastContent out;
    // An oversized payload gives an empty ToastContent without being scanned.
    if (payload.size() > kMaxPayloadBytes) return out;

    // Texts, from the first binding on.
    constexpr std::string_view kText = "<text";
    constexpr std::string_view kTextEnd = "</text>";
    // Text elements before the first binding are ignored; with no binding the scan starts at the
    // beginning.
    size_t pos = payload.find("<binding");
    if (pos == std::string_view::npos) pos = 0;
    bool have_title = false;
    while (true) {
        const size_t open = payload.find(kText, pos);
        if (open == std::string_view::npos) break;
        const size_t gt = payload.find('>', open + kText.size());
        if (gt == std::string_view::npos) break;
        const std::string_view tag = payload.substr(open, gt - open + 1);
        // A self-closing text element holds no text and is stepped over without looking for a
        // closing tag.
        if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
            pos = gt + 1;
            continue;
        }
        const size_t close = payload.find(kTextEnd, gt + 1);
        // An unclosed text element ends the scan; texts already taken are kept.
        if (close == std::string_view::npos) break;
        pos = close + kTextEnd.size();
        if (contains(tag, "placement=\"attribution\"")) continue;
        std::string text = collapse_space(decode_entities(payload.substr(gt + 1, close - gt - 1)));
        if (text.empty()) continue;
        if (!have_title) {
            out.title = std::move(text);
            have_title = true;
        } else {
            // Further texts are joined with a spaced middle dot, encoded in UTF-8: "Ann", "Hi",
            // "there" give the title "Ann" and the body "Hi · there".
            if (!out.body.empty()) out.body += " \xC2\xB7 ";
            out.body += text;
        }
    }

    // The app-logo image: the first appLogoOverride image anywhere.
    constexpr std::string_view kImage = "<image";
    // Images are searched from the start of the payload, not from the binding.
    pos = 0;
    while (true) {
        const size_t open = payload.find(kImage, pos);
        if (open == std::string_view::npos) break;
        const size_t gt = payload.find('>', open + kImage.size());
        if (gt == std::string_view::npos) break;
        const std::string_view tag = payload.substr(open, gt - open + 1);
        pos = gt + 1;
        if (!contains(tag, "placement=\"appLogoOverride\"")) continue;
        // Only the first appLogoOverride image counts. The loop stops there even when src is
        // absent or not a drive path, leaving logo_path empty.
        out.circle = contains(tag, "hint-crop=\"circle\"");
        if (const auto src = attribute(tag, "src=\"")) {
            // Entities are decoded before the percent-decoding, so "&amp;" in the URL is already
            // "&" by then.
            out.logo_path = logo_path_from_src(decode_entities(*src));
        }
        break;
    }
    return out;
}

}  // namespace halvane::notify
