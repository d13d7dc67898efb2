// edition.txt on arbitrary bytes: the tab set read back always shows a tab,
// opens on a shown tab, keeps a whole order with Settings last, and writes
// to text that reads back as the same set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/edition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TabSet set = parse_edition(text);
    if (set.visible == 0 || (set.visible & ~kAllTabsMask) != 0) std::abort();
    if (!is_valid_tab(set.selected) || !set.is_visible(set.selected)) std::abort();
    uint16_t seen = 0;
    for (const Tab t : set.order) {
        if (!is_valid_tab(t) || (seen & tab_bit(t)) != 0) std::abort();
        seen |= tab_bit(t);
    }
    if (set.order.back() != Tab::Settings) std::abort();
    if (!(parse_edition(format_edition(set)) == set)) std::abort();
    return 0;
}
