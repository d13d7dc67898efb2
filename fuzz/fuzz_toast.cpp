// Toast payloads are any app's input: the scan, the entity decoder and the
// logo-path conversion must take every byte string, stay linear, and keep
// their promises (no control character or non-drive form in a path).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notifications/toast.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane::notify;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const ToastContent t = parse_toast(in);
    if (t.title.empty() && !t.body.empty()) std::abort();
    const std::string decoded = decode_entities(in);
    // Decoding never lengthens: every entity is longer than its replacement.
    if (decoded.size() > in.size()) std::abort();
    for (const auto& path : {logo_path_from_src(in), t.logo_path}) {
        if (!path) continue;
        if (path->size() < 3 || (*path)[1] != ':' || ((*path)[2] != '\\' && (*path)[2] != '/')) {
            std::abort();
        }
        for (const char c : *path) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
    }
    return 0;
}
