// The pictures a banner carries: a toast's app-logo file (PNG, JPEG or BMP
// bytes from any app) and a shell icon's pixels. The first byte picks which;
// for the shell icon the next two bytes give the width and height. Either
// comes out as 96 x 96 premultiplied pixels or not at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "notifications/app_icon.h"

namespace {

void check_icon(const std::vector<uint32_t>& px) {
    if (px.size() != 96u * 96u) std::abort();
    for (const uint32_t p : px) {
        const uint32_t a = p >> 24;
        if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane::notify;
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (const auto logo = logo_from_file_bytes(rest)) check_icon(*logo);
        return 0;
    }
    if (rest.size() < 2) return 0;
    const uint32_t w = rest[0];
    const uint32_t h = rest[1];
    std::vector<uint32_t> pixels((rest.size() - 2) / 4);
    if (!pixels.empty()) std::memcpy(pixels.data(), rest.data() + 2, pixels.size() * 4);
    if (const auto icon = icon_from_shell_pixels(pixels, w, h)) {
        if (pixels.size() != size_t{w} * h) std::abort();
        // A shell icon's pixels are premultiplied by their source; only the
        // size is promised here, and that no colour passes its alpha.
        check_icon(*icon);
    }
    return 0;
}
