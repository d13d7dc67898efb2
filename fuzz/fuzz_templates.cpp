// templates.json loading: any accepted file writes back to bytes that load to
// the same list, and the list keeps the store's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "templates/template_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane::templates;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto list = parse_templates(input);
    if (!list) return 0;
    if (list->size() > kMaxTemplates) std::abort();
    for (const Template& t : *list) {
        if (utf16_units(t.name) > kMaxNameUnits || text_units(*t.text) > kMaxTextUnits) std::abort();
    }
    const std::string written = serialize_templates(*list);
    const auto again = parse_templates(written);
    if (!again || serialize_templates(*again) != written) std::abort();
    return 0;
}
