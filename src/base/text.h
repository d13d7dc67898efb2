#pragma once
// UTF-8 / UTF-16 conversion and small text helpers shared by every subsystem.

#include <optional>
#include <string>
#include <string_view>

namespace halvane {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view s);

// Decodes one code point at s[i], advancing i. Ill-formed sequences decode to
// U+FFFD and advance by one byte, so the loop always ends.
char32_t next_code_point(std::string_view s, size_t& i);

// Appends the UTF-8 form of a code point (lone surrogates and values above
// U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t cp);

// The text with every byte of an ill-formed UTF-8 sequence replaced by
// U+FFFD (as next_code_point reads it); well-formed text comes back as it is.
std::string repair_utf8(std::string_view s);

// UTF-8 to UTF-16 (ill-formed input becomes U+FFFD), and back (unpaired
// surrogates become U+FFFD). max_units cuts the UTF-16 result.
std::u16string utf8_to_utf16(std::string_view s, size_t max_units = std::u16string::npos);
std::string utf16_to_utf8(std::u16string_view s);

// True when every surrogate is part of a pair. File names may hold unpaired
// surrogates, which UTF-8 cannot carry: such a name would come back as
// another name.
bool is_well_formed_utf16(std::u16string_view s);
// UTF-16 to UTF-8 without replacement; nullopt when the text is not well
// formed.
std::optional<std::string> utf16_to_utf8_exact(std::u16string_view s);

// The extended-length form ("\\?\" prefix) of an absolute Windows path, so
// that file-system calls accept paths of 260 characters and more. Forward
// slashes become backslashes and "." and ".." components are resolved, since
// the system does neither for such paths. UNC paths become "\\?\UNC\...".
// Relative, drive-relative, rooted-without-drive and already prefixed paths,
// and paths whose ".." would climb above the root, are returned unchanged.
std::u16string extended_length_path(std::u16string_view path);

// Takes the first line off `text`: returns it without its break and leaves
// `text` holding what follows the "\n". One "\r" ending the line is part of
// the break, so "\r\n" and "\n" read alike. A last line without "\n"
// counts; nullopt once `text` is empty, so "a\n" is one line and "" none.
std::optional<std::string_view> take_line(std::string_view& text);

// Calls fn(line) for each line of `text`, as take_line splits them.
template <typename Fn>
void for_each_line(std::string_view text, Fn&& fn) {
    while (const std::optional<std::string_view> line = take_line(text)) fn(*line);
}

// Removes ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
std::string_view trim_ascii(std::string_view s);

// ASCII lower-casing; other bytes are kept.
std::string ascii_lower(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);

// The deepest nesting of arrays and objects that JSON from outside the
// program may have: no answer the program reads comes near it.
inline constexpr size_t kMaxJsonDepth = 64;

// True when no array or object in the JSON text nests deeper than
// max_depth (brackets inside strings do not count). Texts from outside are
// checked before they are parsed into a tree, so that a body of nested
// brackets cannot cost memory out of all proportion to its size.
bool json_depth_within(std::string_view text, size_t max_depth = kMaxJsonDepth);

// Parses an unsigned 32-bit decimal with an optional leading "+"; no other
// sign, no white space, no overflow.
std::optional<uint32_t> parse_u32(std::string_view s);
// The same for 64 bits.
std::optional<uint64_t> parse_u64(std::string_view s);

}  // namespace halvane
