/*
 * Builds the format flags of text runs, converts UTF-8 into length-capped UTF-16, maps layout
 * boxes to device pixels, and gives the run cache its hash, its ageing and its test look-up. The
 * key is hashed field by field and then one UTF-16 unit at a time. evict runs before every get: it
 * drops stale entries at most once per tick and empties the map if it is still large. peek and get
 * share the one reused probe key, so each call overwrites it.
 */
#include "render/text_cache.h"

#include <cmath>

#include "base/text.h"
#include "text/text_runs.h"

namespace halvane::render {

// Centre and Right replace the Left default, and any other alignment stays Left; because Left is
// 0, it adds no bits to the result.
uint32_t line_format_flags(TextAlign align) {
    uint32_t a = text_flags::Left;
    if (align == TextAlign::Centre) a = text_flags::Centre;
    if (align == TextAlign::Right) a = text_flags::Right;
    return a | text_flags::EndEllipsis | text_flags::NoPrefix | text_flags::SingleLine |
           text_flags::VCentre;
}

uint32_t wrapped_format_flags(TextAlign align) {
    uint32_t a = text_flags::Left;
    if (align == TextAlign::Centre) a = text_flags::Centre;
    if (align == TextAlign::Right) a = text_flags::Right;
    return a | text_flags::WordBreak | text_flags::NoPrefix;
}

// A code point from 0x10000 up becomes a surrogate pair. For example, U+1F600 gives v = 0xF600, so
// the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
void utf8_to_utf16_into(std::u16string& out, std::string_view utf8, size_t max_units) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = next_code_point(utf8, i);
        if (cp >= 0x10000) {
            // The loop stops instead of skipping, so the output is always a prefix of the text; a
            // pair that needs 2 units when only 1 is left ends the conversion.
            if (out.size() + 2 > max_units) break;
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            if (out.size() + 1 > max_units) break;
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

void fixed_text_to_utf16(std::u16string& out, std::string_view utf8) {
    // A cluster that crosses the limit is left out whole; the few units past
    // the limit show where the cluster at the limit ends (a cluster longer
    // than them crosses the limit in any case).
    utf8_to_utf16_into(out, utf8, kFixedTextMaxUnits + 64);
    out.resize(text::cluster_floor(out, kFixedTextMaxUnits));
}

RectI text_box_pixels(const RectF& box, float scale) {
    const double s = scale;
    const double x = box.x, y = box.y;
    return RectI{round_sat(x * s), round_sat(y * s), round_sat((x + box.w) * s),
                 round_sat((y + box.h) * s)};
}

// This runs before get allocates width x height bytes; the largest box allowed, 4096 x 2048, needs
// 8 MiB.
bool run_box_drawable(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= kMaxRunWidth && height <= kMaxRunHeight;
}

size_t TextKeyHash::operator()(const TextKey& k) const noexcept {
    // FNV-1a over the fields and the text units.
    uint64_t h = 1469598103934665603ull;
    // Feeds a 64-bit value to FNV-1a one byte at a time, lowest byte first.
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (i * 8)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(k.font);
    // Flags go in the high half and the width in the low half. Casting the width to uint32_t first
    // keeps a negative width from sign-extending into the flag bits.
    mix((static_cast<uint64_t>(k.flags) << 32) ^ static_cast<uint32_t>(k.width));
    mix(static_cast<uint32_t>(k.height));
    for (char16_t c : k.text) {
        h ^= static_cast<uint64_t>(c);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// At 192 entries or fewer nothing happens. At tick 1000, a stamp of 700 (age 300, more than 299)
// is dropped and a stamp of 701 is kept.
void TextCache::evict() {
    if (entries_.size() <= kAgeAbove) return;
    if (swept_at_ != tick_) {
        std::erase_if(entries_, [this](const auto& kv) {
            const uint64_t stamp = kv.second.stamp;
            // Testing stamp < tick_ first keeps the unsigned subtraction from wrapping when a
            // stamp is ahead of the tick, as after set_tick moves backwards.
            return stamp < tick_ && tick_ - stamp > kMaxAge;
        });
        swept_at_ = tick_;
        ++sweeps_;
    }
    // This runs even when this tick's sweep has already happened, so many misses within one tick
    // still empty the map at 385 entries.
    if (entries_.size() >= kClearAt) entries_.clear();
}

void TextCache::set_probe(uint64_t font, uint32_t flags, int32_t width, int32_t height,
                          std::u16string_view text) {
    probe_.font = font;
    probe_.flags = flags;
    probe_.width = width;
    probe_.height = height;
    probe_.text.assign(text.begin(), text.end());
}

// Overwrites probe_ as get does, but leaves stamps and the sweep state alone.
const TextCache::Entry* TextCache::peek(uint64_t font, uint32_t flags, int32_t width,
                                        int32_t height, std::u16string_view text) {
    set_probe(font, flags, width, height, text);
    auto it = entries_.find(probe_);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace halvane::render
