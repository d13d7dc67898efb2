#include "clipboard/clipboard_payload.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/image_decode.h"
#include "base/text.h"
#include "clipboard/clipboard_formats.h"

namespace halvane::clipboard {

namespace {

uint16_t read_u16(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t read_u32(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

int32_t read_i32(std::span<const uint8_t> d, size_t at) {
    const uint32_t u = read_u32(d, at);
    return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u)
                            : static_cast<int32_t>(static_cast<int64_t>(u) - 0x100000000LL);
}

uint32_t read_u32_be(std::span<const uint8_t> d, size_t at) {
    return (static_cast<uint32_t>(d[at]) << 24) | (static_cast<uint32_t>(d[at + 1]) << 16) |
           (static_cast<uint32_t>(d[at + 2]) << 8) | static_cast<uint32_t>(d[at + 3]);
}

void put_u16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The start of the code point that ends at `end`, in UTF-8 known to be valid.
size_t previous_code_point_start(std::string_view s, size_t begin, size_t end) {
    size_t at = end - 1;
    while (at > begin && (static_cast<uint8_t>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

bool is_unicode_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

std::optional<std::string> clipboard_text_to_utf8(std::span<const uint8_t> block) {
    if (block.empty() || block.size() > kMaxTextBytes) return std::nullopt;
    const size_t units = block.size() / 2;
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = read_u16(block, 2 * i);
        if (u == 0) break;
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t next = read_u16(block, 2 * (i + 1));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(next) - 0xDC00));
                ++i;
                continue;
            }
        }
        append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
    }
    return out;
}

std::optional<ClipboardText> make_text_content_utf8(std::string text) {
    // Trimmed in place by byte offsets: the whole text is walked at most once
    // more, and only for a link candidate.
    const std::string_view all(text);
    size_t begin = 0;
    while (begin < all.size()) {
        size_t next = begin;
        if (!is_unicode_white_space(next_code_point(all, next))) break;
        begin = next;
    }
    size_t end = all.size();
    while (end > begin) {
        const size_t start = previous_code_point_start(all, begin, end);
        size_t at = start;
        if (!is_unicode_white_space(next_code_point(all, at))) break;
        end = start;
    }
    if (begin == end) return std::nullopt;
    const std::string_view trimmed = all.substr(begin, end - begin);

    ClipboardText content;
    if (trimmed.starts_with("https://") || trimmed.starts_with("http://")) {
        bool white_space = false;
        for (size_t i = 0; i < trimmed.size() && !white_space;)
            white_space = is_unicode_white_space(next_code_point(trimmed, i));
        content.is_link = !white_space;
    }
    size_t i = 0;
    for (size_t shown = 0; shown < kPreviewCodePoints && i < trimmed.size(); ++shown) {
        const char32_t cp = next_code_point(trimmed, i);
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        append_utf8(content.preview, control ? U' ' : cp);
    }
    content.text = std::make_shared<const std::string>(std::move(text));
    return content;
}

std::optional<ClipboardText> make_text_content(std::span<const uint8_t> block) {
    auto text = clipboard_text_to_utf8(block);
    if (!text) return std::nullopt;
    return make_text_content_utf8(std::move(*text));
}

std::optional<DibLayout> accept_dib(std::span<const uint8_t> data, uint32_t format) {
    if (format != kFormatDib && format != kFormatDibV5) return std::nullopt;
    const uint64_t size = data.size();
    if (size < 20 || size > kMaxImageBytes) return std::nullopt;

    const uint32_t header = read_u32(data, 0);
    if (format == kFormatDibV5) {
        if (header != kBitmapV5HeaderSize) return std::nullopt;
    } else if (header != kBitmapInfoHeaderSize && header != kBitmapV2HeaderSize &&
               header != kBitmapV3HeaderSize && header != kBitmapV4HeaderSize &&
               header != kBitmapV5HeaderSize) {
        return std::nullopt;
    }

    const int64_t width = read_i32(data, 4);
    const int64_t signed_height = read_i32(data, 8);
    const int64_t height = signed_height < 0 ? -signed_height : signed_height;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return std::nullopt;
    if (read_u16(data, 12) != 1) return std::nullopt;
    if (width * height > kMaxImagePixels) return std::nullopt;

    const uint32_t compression = read_u32(data, 16);
    const uint16_t bit_count = read_u16(data, 14);
    DibLayout layout;
    if (compression == kCompressionRgb) {
        if ((bit_count != 24 && bit_count != 32) || size < 36) return std::nullopt;
    } else if (compression == kCompressionBitfields || compression == kCompressionAlphaBitfields) {
        if (bit_count != 32 || size < 52) return std::nullopt;
        if (read_u32(data, 40) != 0x00FF0000u || read_u32(data, 44) != 0x0000FF00u ||
            read_u32(data, 48) != 0x000000FFu)
            return std::nullopt;
        if (header > 55 || compression == kCompressionAlphaBitfields) {
            if (size < 56) return std::nullopt;
            const uint32_t alpha_mask = read_u32(data, 52);
            if (alpha_mask != 0 && alpha_mask != 0xFF000000u) return std::nullopt;
            layout.uses_alpha = alpha_mask == 0xFF000000u;
        }
    } else {
        return std::nullopt;
    }

    const uint64_t colours_used = read_u32(data, 32);
    if (colours_used > 256) return std::nullopt;

    uint64_t pixel_offset = uint64_t{header} + 4 * colours_used;
    if (header == kBitmapInfoHeaderSize && compression == kCompressionBitfields) pixel_offset += 12;
    if (header == kBitmapInfoHeaderSize && compression == kCompressionAlphaBitfields) pixel_offset += 16;
    const uint64_t bytes_per_pixel = bit_count / 8u;
    const uint64_t stride = (static_cast<uint64_t>(width) * bytes_per_pixel + 3) / 4 * 4;
    const uint64_t pixel_end = pixel_offset + stride * static_cast<uint64_t>(height);
    if (size < pixel_end) return std::nullopt;

    if (header == kBitmapV5HeaderSize) {
        const uint32_t colour_space = read_u32(data, 56);
        if (colour_space == kColourSpaceLinked) return std::nullopt;
        if (colour_space == kColourSpaceEmbedded) {
            const uint64_t profile_offset = read_u32(data, 112);
            const uint64_t profile_size = read_u32(data, 116);
            if (profile_offset < pixel_end || profile_size == 0 || profile_offset + profile_size > size)
                return std::nullopt;
        }
    }

    layout.width = width;
    layout.height = height;
    layout.top_down = signed_height < 0;
    layout.bytes_per_pixel = static_cast<uint32_t>(bytes_per_pixel);
    layout.pixel_offset = pixel_offset;
    layout.stride = stride;
    return layout;
}

void thumbnail_size(int64_t width, int64_t height, uint64_t& thumb_width, uint64_t& thumb_height) {
    const double scale = std::min({static_cast<double>(kThumbMaxHeight) / static_cast<double>(height),
                                   static_cast<double>(kThumbMaxWidth) / static_cast<double>(width), 1.0});
    thumb_width = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(static_cast<double>(width) * scale)));
    thumb_height = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(static_cast<double>(height) * scale)));
}

Thumbnail make_dib_thumbnail(std::span<const uint8_t> data, const DibLayout& layout) {
    Thumbnail thumb;
    thumbnail_size(layout.width, layout.height, thumb.width, thumb.height);
    const uint64_t w = static_cast<uint64_t>(layout.width);
    const uint64_t h = static_cast<uint64_t>(layout.height);
    thumb.pixels.resize(thumb.width * thumb.height);
    for (uint64_t ty = 0; ty < thumb.height; ++ty) {
        const uint64_t y = h * (2 * ty + 1) / (2 * thumb.height);
        const uint64_t row = layout.top_down ? y : h - 1 - y;
        const uint8_t* line = data.data() + layout.pixel_offset + row * layout.stride;
        for (uint64_t tx = 0; tx < thumb.width; ++tx) {
            const uint64_t x = w * (2 * tx + 1) / (2 * thumb.width);
            const uint8_t* px = line + x * layout.bytes_per_pixel;
            const uint32_t alpha = layout.uses_alpha ? px[3] : 0xFFu;
            thumb.pixels[ty * thumb.width + tx] =
                (alpha << 24) | (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
        }
    }
    return thumb;
}

std::optional<ClipboardImage> make_dib_content(std::span<const uint8_t> data, uint32_t format) {
    const auto layout = accept_dib(data, format);
    if (!layout) return std::nullopt;
    Thumbnail thumb = make_dib_thumbnail(data, *layout);
    ClipboardImage image;
    image.thumbnail = std::move(thumb.pixels);
    image.thumb_width = thumb.width;
    image.thumb_height = thumb.height;
    image.raw = std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
    image.format = format;
    return image;
}

std::optional<PngHeader> accept_png_header(std::span<const uint8_t> data) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 25 || data.size() > kMaxImageBytes) return std::nullopt;
    if (std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
    if (read_u32_be(data, 8) != 13 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    PngHeader png;
    png.width = read_u32_be(data, 16);
    png.height = read_u32_be(data, 20);
    png.bit_depth = data[24];
    const int64_t w = png.width, h = png.height;
    if (w < 1 || w > kMaxImageSide || h < 1 || h > kMaxImageSide || w * h > kMaxImagePixels)
        return std::nullopt;
    if (png.bit_depth > 8) return std::nullopt;
    return png;
}

std::vector<uint8_t> rgba_to_dibv5(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    const size_t pixels = size_t{width} * height;
    std::vector<uint8_t> out(kBitmapV5HeaderSize + pixels * 4, 0);
    put_u32(out, 0, kBitmapV5HeaderSize);
    put_u32(out, 4, width);
    put_u32(out, 8, static_cast<uint32_t>(-static_cast<int64_t>(height)));  // rows run top-down
    put_u16(out, 12, 1);
    put_u16(out, 14, 32);
    put_u32(out, 16, kCompressionBitfields);
    put_u32(out, 20, static_cast<uint32_t>(pixels * 4));
    put_u32(out, 40, 0x00FF0000u);
    put_u32(out, 44, 0x0000FF00u);
    put_u32(out, 48, 0x000000FFu);
    put_u32(out, 52, 0xFF000000u);
    put_u32(out, 56, kColourSpaceSrgb);
    put_u32(out, 108, kIntentImages);
    uint8_t* dst = out.data() + kBitmapV5HeaderSize;
    for (size_t i = 0; i < pixels; ++i) {
        dst[4 * i + 0] = rgba[4 * i + 2];
        dst[4 * i + 1] = rgba[4 * i + 1];
        dst[4 * i + 2] = rgba[4 * i + 0];
        dst[4 * i + 3] = rgba[4 * i + 3];
    }
    return out;
}

std::optional<ClipboardImage> make_png_content(std::span<const uint8_t> data) {
    const auto header = accept_png_header(data);
    if (!header) return std::nullopt;
    const auto decoded = decode_image_rgba(data, kPngDecodeBudget, header->width, header->height);
    if (!decoded) return std::nullopt;
    auto raw = std::make_shared<const std::vector<uint8_t>>(
        rgba_to_dibv5(decoded->rgba, decoded->width, decoded->height));
    const auto layout = accept_dib(*raw, kFormatDibV5);
    if (!layout) return std::nullopt;
    Thumbnail thumb = make_dib_thumbnail(*raw, *layout);
    ClipboardImage image;
    image.thumbnail = std::move(thumb.pixels);
    image.thumb_width = thumb.width;
    image.thumb_height = thumb.height;
    image.raw = std::move(raw);
    image.format = kFormatDibV5;
    return image;
}

bool permission_denies(std::optional<std::span<const uint8_t>> data) {
    if (!data) return true;  // present but unreadable: fail closed
    if (data->empty() || data->size() > kMaxPermissionBytes) return true;
    return data->size() >= 4 && read_u32(*data, 0) == 0;
}

}  // namespace halvane::clipboard
