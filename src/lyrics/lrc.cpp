#include "lyrics/lrc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/text.h"
#include "lyrics/unicode_text.h"

namespace halvane {

namespace {

// A decimal number: optional sign, digits with an optional fraction and
// exponent. Infinities, NaN and values beyond the double range are refused.
std::optional<double> parse_number(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    // from_chars would also take "inf" and "nan"; a number starts with a
    // digit, a point or a minus sign followed by one of those.
    const size_t lead = s.front() == '-' ? 1 : 0;
    if (lead >= s.size()) return std::nullopt;
    const char c = s[lead];
    if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The time of one tag's inside ("mm:ss.xx"), or nothing for metadata tags
// and anything that does not read as minutes and seconds.
std::optional<double> tag_time(std::string_view inside) {
    const size_t colon = inside.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto minutes = parse_number(unicode::trim(inside.substr(0, colon)));
    if (!minutes) return std::nullopt;
    std::string seconds_text(unicode::trim(inside.substr(colon + 1)));
    std::replace(seconds_text.begin(), seconds_text.end(), ':', '.');
    const auto seconds = parse_number(seconds_text);
    if (!seconds) return std::nullopt;
    const double time = *minutes * 60.0 + *seconds;
    if (!std::isfinite(time)) return std::nullopt;
    return time;
}

// What the lines kept so far hold, against the list's bounds.
struct LrcBudget {
    size_t lines = 0;
    size_t text_bytes = 0;
};

void parse_line(std::string_view line, std::vector<double>& times, std::vector<LyricLine>& out,
                LrcBudget& budget) {
    times.clear();
    std::string_view rest = line;
    size_t tags = 0;
    while (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) break;
        // Past the bound the line is dropped, so its other tags need no reading.
        if (++tags > kMaxLrcTagsPerLine) return;
        if (const auto t = tag_time(rest.substr(1, close - 1))) times.push_back(*t);
        rest.remove_prefix(close + 1);
    }
    if (times.empty()) return;
    std::string_view text = unicode::trim(rest);
    // Repairing never shortens a text, so a text too long as it stands is
    // dropped before anything is copied.
    if (text.size() > kMaxLyricLineBytes) return;
    // Line texts are UTF-8: an ill-formed byte becomes U+FFFD, as it would
    // on screen, so that the cache can write the line and read it back.
    std::string repaired;
    if (!is_valid_utf8(text)) {
        repaired = repair_utf8(text);
        text = repaired;
        if (text.size() > kMaxLyricLineBytes) return;
    }
    if (times.size() > kMaxLyricLines - budget.lines) return;
    if (text.size() * times.size() > kMaxLyricTextBytes - budget.text_bytes) return;
    budget.lines += times.size();
    budget.text_bytes += text.size() * times.size();
    for (const double t : times) out.push_back(LyricLine{t, std::string(text)});
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to four hexadecimal digits at s[i]; i moves past them.
std::optional<char32_t> read_hex4(std::string_view s, size_t& i) {
    char32_t v = 0;
    size_t n = 0;
    while (n < 4 && i < s.size()) {
        const int h = hex_value(s[i]);
        if (h < 0) break;
        v = v * 16 + static_cast<char32_t>(h);
        ++i;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return v;
}

bool is_high_surrogate(char32_t v) { return v >= 0xD800 && v <= 0xDBFF; }
bool is_low_surrogate(char32_t v) { return v >= 0xDC00 && v <= 0xDFFF; }

// The index of the closing quote of a JSON string whose opening quote is
// just before s[i], or nullopt when the string never ends.
std::optional<size_t> string_end(std::string_view s, size_t i) {
    while (true) {
        const size_t stop = s.find_first_of("\"\\", i);
        if (stop == std::string_view::npos) return std::nullopt;
        if (s[stop] == '"') return stop;
        if (stop + 1 >= s.size()) return std::nullopt;
        i = stop + 2;
    }
}

// Reads a JSON string whose opening quote is just before s[i]. Returns the
// index after the closing quote, or nullopt when the string never ends.
// Decoding never lengthens the text, so one allocation of the raw length
// holds it.
std::optional<size_t> read_string(std::string_view s, size_t i, std::string& out) {
    out.clear();
    const auto end = string_end(s, i);
    if (!end) return std::nullopt;
    out.reserve(*end - i);
    while (true) {
        const size_t stop = s.find_first_of("\"\\", i);
        if (stop == std::string_view::npos) return std::nullopt;
        out.append(s.substr(i, stop - i));
        i = stop;
        if (s[i] == '"') return i + 1;
        // A backslash: what follows decides.
        if (i + 1 >= s.size()) return std::nullopt;
        const char e = s[i + 1];
        i += 2;
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b':
            case 'f': break;
            case 'u': {
                const auto v = read_hex4(s, i);
                if (!v) break;
                if (is_high_surrogate(*v)) {
                    // A UTF-16 pair written as two escapes is one character.
                    size_t j = i;
                    if (j + 1 < s.size() && s[j] == '\\' && s[j + 1] == 'u') {
                        j += 2;
                        const auto low = read_hex4(s, j);
                        if (low && is_low_surrogate(*low)) {
                            append_utf8(out, 0x10000 + ((*v - 0xD800) << 10) + (*low - 0xDC00));
                            i = j;
                        }
                    }
                    // An unpaired surrogate is not a character: nothing.
                } else if (!is_low_surrogate(*v)) {
                    append_utf8(out, *v);
                }
                break;
            }
            default: out += e; break;
        }
    }
}

}  // namespace

std::vector<LyricLine> parse_lrc(std::string_view text) {
    std::vector<LyricLine> out;
    std::vector<double> times;
    LrcBudget budget;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parse_line(unicode::trim(line), times, out, budget);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    return out;
}

void visit_json_string_values(std::string_view body, std::string_view key,
                              const std::function<bool(std::string& value)>& visit) {
    std::string pattern;
    pattern.reserve(key.size() + 3);
    pattern += '"';
    pattern += key;
    pattern += "\":";

    std::string value;
    size_t pos = 0;
    while (true) {
        const size_t hit = body.find(pattern, pos);
        if (hit == std::string_view::npos) break;
        size_t i = hit + pattern.size();
        while (i < body.size()) {
            size_t next = i;
            const char32_t cp = next_code_point(body, next);
            if (!unicode::is_space(cp)) break;
            i = next;
        }
        pos = i;
        if (i >= body.size() || body[i] != '"') continue;
        const auto end = read_string(body, i + 1, value);
        if (!end) break;  // unterminated: the rest of the body is inside it
        if (!visit(value)) break;
        pos = *end;
    }
}

std::vector<std::string> json_string_values(std::string_view body, std::string_view key) {
    std::vector<std::string> out;
    visit_json_string_values(body, key, [&out](std::string& value) {
        out.push_back(value);
        return true;
    });
    return out;
}

std::ptrdiff_t current_line_index(std::span<const LyricLine> lines, double position) {
    if (std::isnan(position)) return -1;
    const double limit = position + kLyricLead;
    const auto it = std::upper_bound(lines.begin(), lines.end(), limit,
                                     [](double v, const LyricLine& line) { return v < line.time; });
    return (it - lines.begin()) - 1;
}

}  // namespace halvane
