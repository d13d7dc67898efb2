#pragma once
// The two Inter TrueType files, compiled into the Windows program as static
// data (generated at build time by cmake/EmbedFonts.cmake).

#include <cstddef>

namespace halvane::render {

extern const unsigned char inter_regular_ttf[];
extern const std::size_t inter_regular_ttf_size;
extern const unsigned char inter_medium_ttf[];
extern const std::size_t inter_medium_ttf_size;

}  // namespace halvane::render
