#pragma once
// Interface text. Every shown text is written in English and passed through
// translate() at the point of drawing.

#include <cstdint>
#include <string_view>

namespace halvane {

enum class Language : uint8_t { English, Russian };

// The process-wide language flag (true when the interface is English). Set by
// the settings loader and the settings page only; readable from any thread.
bool ui_is_english();
void set_ui_english(bool english);
inline Language ui_language() { return ui_is_english() ? Language::English : Language::Russian; }

// The Russian text of an English interface text while the interface is
// Russian; otherwise (or when the text is not in the table) the input itself.
// The result is a constant or the input's own bytes.
std::string_view translate(std::string_view english);

// Russian plural choice: one (1, 21, 101), few (2-4, 22-24), many (0, 5-20, 11-14, 25...).
std::string_view plural_form(uint64_t n, std::string_view one, std::string_view few,
                             std::string_view many);

}  // namespace halvane
