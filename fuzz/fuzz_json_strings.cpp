// json_string_values on arbitrary bodies; the first line of the input is the key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lyrics/lrc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view key = "syncedLyrics";
    if (const size_t nl = input.find('\n'); nl != std::string_view::npos && nl <= 32) {
        key = input.substr(0, nl);
        input.remove_prefix(nl + 1);
    }
    size_t total = 0;
    for (const auto& value : halvane::json_string_values(input, key)) total += value.size();
    // Decoding never grows a value: every escape is at least as long as what it gives.
    if (total > input.size()) std::abort();
    return 0;
}
