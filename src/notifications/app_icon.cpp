/*
 * Normalises the pictures a banner can carry into 96 x 96 premultiplied 0xAARRGGBB pixels: shell
 * icons are checked, their alpha repaired and rescaled; logo files are size-checked from the
 * header before decoding, then cover-scaled and premultiplied. A fallback display name is cut from
 * the app id.
 */
#include "notifications/app_icon.h"

#include <algorithm>
#include <cstring>

#include "base/image_decode.h"
#include "base/image_scale.h"
#include "base/text.h"
#include "notifications/banner.h"

namespace halvane::notify {

std::string default_app_name(std::string_view app_id) {
    std::string_view last;
    size_t start = 0;
    // The loop runs one past the end so the final piece is flushed; empty pieces between
    // separators are skipped, so "a.b!" gives "b".
    for (size_t i = 0; i <= app_id.size(); ++i) {
        if (i == app_id.size() || app_id[i] == '!' || app_id[i] == '.') {
            if (i > start) last = app_id.substr(start, i - start);
            start = i + 1;
        }
    }
    return std::string(last.empty() ? app_id : last);
}

std::optional<std::vector<uint32_t>> icon_from_shell_pixels(std::span<const uint32_t> pixels,
                                                            uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxShellIconSide || height > kMaxShellIconSide ||
        pixels.size() != size_t{width} * height) {
        return std::nullopt;
    }
    std::vector<uint32_t> px(pixels.begin(), pixels.end());
    // An icon whose alpha bytes are all zero carries no alpha, so it is made opaque rather than
    // drawn fully transparent.
    const bool no_alpha = std::all_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) == 0; });
    for (uint32_t& p : px) {
        if (no_alpha) {
            p |= 0xFF000000u;
            continue;
        }
        // Keep the data premultiplied: no colour channel above its alpha.
        const uint32_t a = p >> 24;
        // For example 0x80FF0000 becomes 0x80800000.
        const uint32_t r = std::min((p >> 16) & 0xFF, a);
        const uint32_t g = std::min((p >> 8) & 0xFF, a);
        const uint32_t b = std::min(p & 0xFF, a);
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
    if (width == kIconSide && height == kIconSide) return px;
    // The scaler works on bytes, so pixels are copied out in memory order and copied back the same
    // way; the size check guards the copy into the 9216-pixel vector.
    std::vector<uint8_t> bytes(px.size() * 4);
    std::memcpy(bytes.data(), px.data(), bytes.size());
    const auto scaled = scale_image(bytes, width, height, 4, kIconSide, kIconSide);
    if (!scaled || scaled->pixels.size() != kIconPixels * 4) return std::nullopt;
    std::vector<uint32_t> out(kIconPixels);
    std::memcpy(out.data(), scaled->pixels.data(), scaled->pixels.size());
    return out;
}

std::vector<uint32_t> premultiply_rgba(std::span<const uint8_t> rgba) {
    std::vector<uint32_t> out(rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2],
                       a = rgba[4 * i + 3];
        // Division rounds down: red 100 at alpha 128 gives 12800 / 255 = 50.
        out[i] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
    return out;
}

std::optional<std::vector<uint32_t>> logo_from_file_bytes(std::span<const uint8_t> bytes) {
    // The byte limit is checked before the header is parsed, so an oversized file is never read
    // further.
    if (bytes.empty() || bytes.size() > kMaxLogoBytes) return std::nullopt;
    const auto size = image_dimensions(bytes);
    if (!size || size->width == 0 || size->height == 0 || size->width > kMaxLogoSide ||
        size->height > kMaxLogoSide) {
        return std::nullopt;
    }
    // The pixels of the largest accepted image, its compressed data and the
    // decoder's working rows.
    constexpr size_t kBudget = size_t{kMaxLogoSide} * kMaxLogoSide * 4 * 3;
    // kBudget is 4096 · 4096 · 4 · 3 = 201,326,592 bytes; scaling then uses the decoded image's
    // own width and height.
    const auto image = decode_image_rgba(bytes, kBudget, size->width, size->height);
    if (!image) return std::nullopt;
    const auto filled =
        scale_to_fill(image->rgba, image->width, image->height, 4, kIconSide, kIconSide);
    if (!filled || filled->pixels.size() != kIconPixels * 4) return std::nullopt;
    return premultiply_rgba(filled->pixels);
}

}  // namespace halvane::notify
