#pragma once
// For test builds of the program only: the lyrics services' base addresses
// from HALVANE_LRCLIB_BASE and HALVANE_FALLBACK_BASE (e.g. a loopback
// server), else the shipped ones, and the lookup deadline from
// HALVANE_LYRICS_DEADLINE (whole seconds). The shipped program never
// includes this.

#include <cstdlib>

#include "base/text.h"
#include "lyrics/lyrics_lookup.h"

namespace halvane::testing {

inline LyricsServices lyrics_services_from_environment() {
    LyricsServices services = default_lyrics_services();
    if (const char* v = std::getenv("HALVANE_LRCLIB_BASE"); v != nullptr && *v != '\0') services.lrclib_base = v;
    if (const char* v = std::getenv("HALVANE_FALLBACK_BASE"); v != nullptr && *v != '\0') services.fallback_base = v;
    if (const char* v = std::getenv("HALVANE_LYRICS_DEADLINE"); v != nullptr) {
        if (const auto seconds = parse_u32(v); seconds && *seconds > 0) services.lookup_deadline = std::chrono::seconds(*seconds);
    }
    return services;
}

}  // namespace halvane::testing
