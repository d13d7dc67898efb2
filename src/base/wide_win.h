#pragma once
// UTF-8 text to and from the UTF-16 of Win32 calls (wchar_t holds one UTF-16
// unit on Windows). Thin wrappers over base/text.h, whose conversions handle
// ill-formed input: they never read outside the text.

#include <optional>
#include <string>
#include <string_view>

namespace halvane {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 text is UTF-16");

// UTF-8 to UTF-16; ill-formed bytes become U+FFFD.
std::wstring wide(std::string_view utf8);
// UTF-16 units as they are (a clipboard format name, say).
std::wstring wide(std::u16string_view units);
// A UTF-8 path for file-system calls: UTF-16 in its extended-length form
// (see extended_length_path), so that long absolute paths work.
std::wstring wide_path(std::string_view utf8);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view w);
// UTF-16 to UTF-8 without replacement: nullopt when `w` holds an unpaired
// surrogate, as a file name may, since such a name would come back as
// another one.
std::optional<std::string> narrow_exact(std::wstring_view w);

}  // namespace halvane
