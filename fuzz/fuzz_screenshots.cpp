// The Screenshots page's readers of outside input: the first byte picks the
// thumbnail decoder (any image file of the folder) or screenshots.json.
// Thumbnails must fit 192 x 192 with premultiplied pixels; settings must be
// within their ranges and write back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "screenshots/scan.h"
#include "screenshots/screenshots_file.h"

using namespace halvane::screenshots;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (const auto t = make_thumbnail(rest)) {
            if (t->width < 1 || t->width > 192 || t->height < 1 || t->height > 192) std::abort();
            if (t->pixels.size() != size_t(t->width) * t->height) std::abort();
            for (const uint32_t p : t->pixels) {
                const uint32_t a = p >> 24;
                if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) std::abort();
            }
        }
    } else {
        const std::string text(reinterpret_cast<const char*>(rest.data()), rest.size());
        const ScreenshotSettings s = parse_screenshot_settings(text);
        if (s.limit < kMinLimit || s.limit > kMaxLimit) std::abort();
        if (s.folder && !absolute_folder_path(*s.folder)) std::abort();
        if (!(parse_screenshot_settings(serialize_screenshot_settings(s)) == s)) std::abort();
    }
    return 0;
}
