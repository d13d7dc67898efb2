#include "base/image_decode.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Every allocation of the decoder is charged to the decoding thread's budget.
// Each block carries its size in front so that frees give it back.
struct DecodeBudget {
    size_t limit = 0;
    size_t used = 0;
    size_t peak = 0;
};
thread_local DecodeBudget t_budget;

constexpr size_t kPrefix = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                       : sizeof(size_t);

void* budget_malloc(size_t size) {
    if (size > t_budget.limit - t_budget.used || size > std::numeric_limits<size_t>::max() - kPrefix)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kPrefix));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    t_budget.used += size;
    if (t_budget.used > t_budget.peak) t_budget.peak = t_budget.used;
    return block + kPrefix;
}

size_t block_size(void* p) {
    size_t size = 0;
    std::memcpy(&size, static_cast<unsigned char*>(p) - kPrefix, sizeof size);
    return size;
}

void budget_free(void* p) {
    if (!p) return;
    t_budget.used -= block_size(p);
    std::free(static_cast<unsigned char*>(p) - kPrefix);
}

void* budget_realloc(void* p, size_t new_size) {
    if (!p) return budget_malloc(new_size);
    const size_t old_size = block_size(p);
    void* fresh = budget_malloc(new_size);
    if (!fresh) return nullptr;  // the old block stays valid, as realloc promises
    std::memcpy(fresh, p, old_size < new_size ? old_size : new_size);
    budget_free(p);
    return fresh;
}

}  // namespace

#define STBI_MALLOC(size) budget_malloc(size)
#define STBI_REALLOC_SIZED(p, old_size, new_size) budget_realloc(p, new_size)
#define STBI_FREE(p) budget_free(p)
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
// Callers check sizes against their own, smaller limits before decoding and
// the budget bounds memory; this only refuses absurd headers early.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace halvane {

std::optional<DecodedImage> decode_image_rgba(std::span<const uint8_t> data, size_t budget,
                                              uint32_t expected_width, uint32_t expected_height) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    t_budget = DecodeBudget{budget, 0, 0};
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h,
                                            &channels, 4);
    std::optional<DecodedImage> result;
    if (pixels && w > 0 && h > 0 &&
        (expected_width == 0 || static_cast<uint32_t>(w) == expected_width) &&
        (expected_height == 0 || static_cast<uint32_t>(h) == expected_height)) {
        DecodedImage image;
        image.width = static_cast<uint32_t>(w);
        image.height = static_cast<uint32_t>(h);
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        image.rgba.assign(pixels, pixels + bytes);
        result = std::move(image);
    }
    if (pixels) stbi_image_free(pixels);
    t_budget.limit = 0;
    return result;
}

std::optional<ImageSize> image_dimensions(std::span<const uint8_t> data) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    // Reading a header needs little memory; a small budget keeps it so.
    constexpr size_t kHeaderBudget = 64 * 1024;
    t_budget = DecodeBudget{kHeaderBudget, 0, 0};
    int w = 0, h = 0, channels = 0;
    const int ok = stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels);
    t_budget.limit = 0;
    if (!ok || w <= 0 || h <= 0) return std::nullopt;
    return ImageSize{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

bool decode_image_pixels(std::span<const uint8_t> data, size_t budget, int channels,
                         uint32_t expected_width, uint32_t expected_height,
                         const std::function<void(std::span<const uint8_t> pixels)>& use) {
    if (data.empty() || data.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        (channels != 3 && channels != 4))
        return false;
    t_budget = DecodeBudget{budget, 0, 0};
    int w = 0, h = 0, file_channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h,
                                            &file_channels, channels);
    const bool ok = pixels && w > 0 && h > 0 &&
                    (expected_width == 0 || static_cast<uint32_t>(w) == expected_width) &&
                    (expected_height == 0 || static_cast<uint32_t>(h) == expected_height);
    if (ok) {
        use(std::span<const uint8_t>(pixels, static_cast<size_t>(w) * static_cast<size_t>(h) *
                                                 static_cast<size_t>(channels)));
    }
    if (pixels) stbi_image_free(pixels);
    t_budget.limit = 0;
    return ok;
}

size_t last_decode_peak_bytes() { return t_budget.peak; }

}  // namespace halvane
