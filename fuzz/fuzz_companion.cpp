// The companion player's "now-playing --raw" output on arbitrary bytes: a
// parsed volume is finite, and applying it leaves the shown level in 0..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/companion.h"

using namespace halvane::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto percent = parse_companion_volume(text);
    if (!percent) return 0;
    if (!std::isfinite(*percent)) std::abort();
    CompanionState state;
    apply_companion_query(state, *percent);
    const float level = state.level.load();
    if (!(level >= 0 && level <= 1)) std::abort();
    if (volume_percent(level) < 0 || volume_percent(level) > 100) std::abort();
    return 0;
}
