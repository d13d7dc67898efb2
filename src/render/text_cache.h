#pragma once
// Text runs are rasterised once per (font, format, box size, text) into a
// coverage mask and then only blended. This header holds the cache and the
// small rules around it; rasterising itself is the platform's part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "render/canvas.h"

namespace halvane::render {

// Text format flags, with the values the platform's text layout uses.
namespace text_flags {
inline constexpr uint32_t Left = 0x0000;
inline constexpr uint32_t Centre = 0x0001;
inline constexpr uint32_t Right = 0x0002;
inline constexpr uint32_t VCentre = 0x0004;
inline constexpr uint32_t WordBreak = 0x0010;
inline constexpr uint32_t SingleLine = 0x0020;
inline constexpr uint32_t CalcRect = 0x0400;
inline constexpr uint32_t NoPrefix = 0x0800;
inline constexpr uint32_t EndEllipsis = 0x8000;
}  // namespace text_flags

// Flags of a single-line run: alignment, end ellipsis, no prefix, single
// line, vertically centred.
uint32_t line_format_flags(TextAlign align);

// Flags of a word-wrapped run: alignment, word breaks, no prefix, from the top.
uint32_t wrapped_format_flags(TextAlign align);

// Longest text, in UTF-16 units, that a fixed run keeps.
inline constexpr size_t kFixedTextMaxUnits = 400;

// Converts UTF-8 to UTF-16 into `out` (cleared first, capacity kept), at most
// max_units units; a code point that does not fit whole is not started.
void utf8_to_utf16_into(std::u16string& out, std::string_view utf8, size_t max_units);

// The UTF-16 text of a fixed or wrapped run: at most kFixedTextMaxUnits
// units, cut at the end of a cluster, so that a cut never leaves a mark
// without its base or an emoji without its modifier.
void fixed_text_to_utf16(std::u16string& out, std::string_view utf8);

// A layout box (DIP) in device pixels: each edge round(edge x scale),
// saturated to the 32-bit range.
RectI text_box_pixels(const RectF& box, float scale);

// Largest run box drawn, in device pixels.
inline constexpr int32_t kMaxRunWidth = 4096;
inline constexpr int32_t kMaxRunHeight = 2048;
// True when a run of this box is drawn at all (1..4096 x 1..2048).
bool run_box_drawable(int32_t width, int32_t height);

struct TextKey {
    uint64_t font = 0;  // the font handle as an opaque number
    uint32_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::u16string text;

    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const noexcept;
};

// The cache of rasterised runs. Stamps are the animation tick counter.
class TextCache {
public:
    // Entries are aged only while the cache holds more than this many.
    static constexpr size_t kAgeAbove = 192;
    // An entry unused for more than this many ticks is old.
    static constexpr uint64_t kMaxAge = 299;
    // After ageing, this many entries or more empty the cache.
    static constexpr size_t kClearAt = 385;

    struct Entry {
        std::vector<uint8_t> coverage;  // width x height bytes
        uint64_t stamp = 0;
    };

    void set_tick(uint64_t tick) { tick_ = tick; }
    uint64_t tick() const { return tick_; }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

    // The ageing rule that runs before every look-up. Within one tick the age
    // sweep runs at most once: every entry it keeps, and every entry added
    // later in the tick, is young enough to survive a second sweep at the same
    // tick, so repeating it could not remove anything. The size check that
    // empties the cache still runs every time.
    void evict();
    // How many times the age sweep walked the whole map (for tests).
    uint64_t sweeps() const { return sweeps_; }

    // Evicts, then looks the run up; on a miss calls render(width, height,
    // coverage) with a zeroed coverage buffer of width x height bytes and keeps
    // the result. The entry is stamped with the current tick. The reference
    // stays valid until the next call.
    template <class Render>
    const Entry& get(uint64_t font, uint32_t flags, int32_t width, int32_t height,
                     std::u16string_view text, Render&& render) {
        evict();
        set_probe(font, flags, width, height, text);
        auto it = entries_.find(probe_);
        if (it == entries_.end()) {
            Entry e;
            e.coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            render(width, height, e.coverage);
            it = entries_.emplace(probe_, std::move(e)).first;
            ++misses_;
        }
        it->second.stamp = tick_;
        return it->second;
    }

    // Looks a run up without touching stamps or evicting (for tests).
    const Entry* peek(uint64_t font, uint32_t flags, int32_t width, int32_t height,
                      std::u16string_view text);
    uint64_t misses() const { return misses_; }

private:
    void set_probe(uint64_t font, uint32_t flags, int32_t width, int32_t height,
                   std::u16string_view text);

    std::unordered_map<TextKey, Entry, TextKeyHash> entries_;
    TextKey probe_;  // reused so that a hit allocates nothing
    uint64_t tick_ = 0;
    uint64_t misses_ = 0;
    uint64_t sweeps_ = 0;
    // The tick of the last age sweep; a sweep at this tick would change nothing.
    std::optional<uint64_t> swept_at_;
};

}  // namespace halvane::render
