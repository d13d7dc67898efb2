/*
 * Adapts the UTF-8 and UTF-16 helpers of base/text.h to Win32's wchar_t strings, copying units
 * between char16_t and wchar_t, which the header asserts are the same size.
 */
#include "base/wide_win.h"

#include "base/text.h"

namespace halvane {

namespace {

std::wstring to_wstring(std::u16string_view u) { return std::wstring(u.begin(), u.end()); }

std::u16string_view units(std::wstring_view w) {
    // Views the wchar_t units as char16_t without copying.
    return std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size());
}

}  // namespace

std::wstring wide(std::string_view utf8) { return to_wstring(utf8_to_utf16(utf8)); }

std::wstring wide(std::u16string_view units) { return to_wstring(units); }

std::wstring wide_path(std::string_view utf8) {
    return to_wstring(extended_length_path(utf8_to_utf16(utf8)));
}

std::string narrow(std::wstring_view w) { return utf16_to_utf8(units(w)); }

std::optional<std::string> narrow_exact(std::wstring_view w) { return utf16_to_utf8_exact(units(w)); }

}  // namespace halvane
