// The clipboard payload parsers on arbitrary bytes: the first byte picks the
// reading (text, CF_DIB, CF_DIBV5, PNG, permission value), the rest is the
// clipboard data. Accepted results must satisfy the history's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "clipboard/clipboard_formats.h"
#include "clipboard/clipboard_payload.h"

using namespace halvane::clipboard;

namespace {

void check_image(const ClipboardImage& image) {
    if (image.thumb_width < 1 || image.thumb_width > kThumbMaxWidth) std::abort();
    if (image.thumb_height < 1 || image.thumb_height > kThumbMaxHeight) std::abort();
    if (image.thumbnail.size() != image.thumb_width * image.thumb_height) std::abort();
    if (!image.raw || !accept_dib(*image.raw, image.format)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> payload(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        if (const auto text = make_text_content(payload)) {
            if (!text->text || text->preview.empty()) std::abort();
            for (char c : text->preview)
                if (static_cast<unsigned char>(c) < 0x20) std::abort();
        }
        break;
    case 1:
        if (const auto image = make_dib_content(payload, kFormatDib)) check_image(*image);
        break;
    case 2:
        if (const auto image = make_dib_content(payload, kFormatDibV5)) check_image(*image);
        break;
    case 3:
        if (const auto image = make_png_content(payload)) check_image(*image);
        break;
    default:
        (void)permission_denies(payload);
        break;
    }
    return 0;
}
