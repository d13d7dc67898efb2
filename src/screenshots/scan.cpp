/*
 * Finds the newest screenshot files in a folder and makes premultiplied thumbnails for them.
 * run_scan resolves the folder through ScanFileSystem and lists it. It keeps a sorted list of at
 * most request.limit candidates, then builds items, reusing a previous thumbnail when size and
 * time match and otherwise reading the file for make_thumbnail. make_thumbnail plans a BoxReducer
 * from the image header, feeds it rows from the streaming PNG reader or from a whole decode, then
 * scales and packs the result. still_valid rechecks an item against the disk before it is acted
 * on.
 */
#include "screenshots/scan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/image_decode.h"
#include "base/image_scale.h"
#include "base/text.h"
#include "screenshots/png_rows.h"

namespace halvane::screenshots {

namespace {

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; other bytes must match exactly.
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct Candidate {
    std::string path;
    FileFacts facts;
};

// Newest first; equal times: the larger path first.
bool comes_before(const Candidate& a, const Candidate& b) {
    if (a.facts.modified != b.facts.modified) return a.facts.modified > b.facts.modified;
    return a.path > b.path;
}

// A colour channel premultiplied by alpha, rounded to nearest.
inline uint32_t premultiply(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }

// Averages k x k blocks of straight-alpha RGBA, fed a row at a time from the
// top, into premultiplied RGBA (edge blocks by their own count). Each pixel
// is premultiplied (rounded) before it is summed; with k = 1 the result is
// the image premultiplied.
class BoxReducer {
public:
    BoxReducer(uint32_t w, uint32_t h, uint32_t k)
        : w_(w), h_(h), k_(k), out_w_((w + k - 1) / k), out_h_((h + k - 1) / k),
          sums_(size_t(out_w_) * 4), out_(size_t(out_w_) * out_h_ * 4) {}

    // Output pixels at 4 bytes each, plus one row of sums at four 32-bit values per output column
    // (16 bytes).
    static uint64_t bytes_needed(uint32_t w, uint32_t h, uint32_t k) {
        const uint64_t ow = (uint64_t(w) + k - 1) / k, oh = (uint64_t(h) + k - 1) / k;
        return ow * oh * 4 + ow * 16;
    }

    void add_row(const uint8_t* p) {
        // Rows beyond the declared height are ignored.
        if (y_ >= h_) return;
        uint32_t* s = sums_.data();
        for (uint32_t bx = 0; bx < out_w_; ++bx, s += 4) {
            // The last block in a row may be narrower: w = 5, k = 2 gives three blocks, the last
            // covering only column 4.
            const uint32_t x_end = std::min(w_, (bx + 1) * k_);
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (uint32_t x = bx * k_; x < x_end; ++x, p += 4) {
                const uint32_t alpha = p[3];
                if (alpha == 255) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                } else {
                    r += premultiply(p[0], alpha);
                    g += premultiply(p[1], alpha);
                    b += premultiply(p[2], alpha);
                }
                a += alpha;
            }
            s[0] += r;
            s[1] += g;
            s[2] += b;
            s[3] += a;
        }
        ++y_;
        // A block row is finished every k rows, or at the last row even when it is short.
        if (y_ % k_ == 0 || y_ == h_) flush();
    }

    uint32_t width() const { return out_w_; }
    uint32_t height() const { return out_h_; }
    const std::vector<uint8_t>& pixels() const { return out_; }

private:
    void flush() {
        // by is the block row just completed and rows is how many source rows it held. For h = 5
        // and k = 2, the call at y_ = 5 gives by = 2 and rows = 1.
        const uint32_t by = (y_ - 1) / k_;
        const uint32_t rows = y_ - by * k_;
        uint8_t* dst = &out_[size_t(by) * out_w_ * 4];
        for (uint32_t bx = 0; bx < out_w_; ++bx) {
            // Each channel is divided by the block's real pixel count, rounded to nearest.
            const uint32_t n = rows * (std::min(w_, (bx + 1) * k_) - bx * k_);
            for (size_t c = 0; c < 4; ++c)
                dst[size_t(bx) * 4 + c] = uint8_t((sums_[size_t(bx) * 4 + c] + n / 2) / n);
        }
        std::fill(sums_.begin(), sums_.end(), 0u);
    }

    uint32_t w_, h_, k_, out_w_, out_h_;
    uint32_t y_ = 0;
    std::vector<uint32_t> sums_;
    std::vector<uint8_t> out_;
};

}  // namespace

bool accepted_extension(std::string_view name) {
    // Only the text after the last dot counts, so "a.png.txt" is refused and a name ending in a
    // dot has an empty extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    return iequals_ascii(ext, "png") || iequals_ascii(ext, "jpg") || iequals_ascii(ext, "jpeg") ||
           iequals_ascii(ext, "bmp");
}

std::optional<std::string> resolve_folder(const std::optional<std::string>& folder_setting,
                                          ScanFileSystem& fs) {
    // An empty custom setting counts as unset, and an empty known-folder path as missing.
    if (folder_setting && !folder_setting->empty()) return folder_setting;
    if (auto shots = fs.known_folder(KnownFolder::Screenshots); shots && !shots->empty())
        return shots;
    if (auto pictures = fs.known_folder(KnownFolder::Pictures); pictures && !pictures->empty())
        return fs.join(*pictures, "Screenshots");
    return std::nullopt;
}

std::shared_ptr<const Thumbnail> make_thumbnail(std::span<const uint8_t> file, size_t budget) {
    if (file.empty() || file.size() > kMaxThumbnailFileBytes) return nullptr;

    // The limits, the thumbnail's size and the reduction, from the header.
    uint32_t tw = 0, th = 0;
    std::optional<BoxReducer> reducer;
    const auto plan = [&](uint32_t w, uint32_t h) {
        if (w == 0 || h == 0 || w > kMaxThumbnailSide || h > kMaxThumbnailSide) return false;
        if (uint64_t(w) * uint64_t(h) > kMaxThumbnailPixels) return false;
        // Never enlarges. A 3840 x 2160 image gives scale 0.05, so the thumbnail is 192 x 108.
        const double scale = std::min({1.0, double(kThumbnailBox) / w, double(kThumbnailBox) / h});
        tw = std::max<uint32_t>(1, uint32_t(w * scale + 0.5));
        th = std::max<uint32_t>(1, uint32_t(h * scale + 0.5));
        // Whole blocks are averaged first, down to about twice the size.
        const uint32_t k = std::max<uint32_t>(1, std::min(w / tw, h / th) / 2);
        // Rejected before anything is allocated when the reducer alone would exceed the budget.
        if (BoxReducer::bytes_needed(w, h, k) > budget) return false;
        reducer.emplace(w, h, k);
        return true;
    };

    // The usual screenshot PNG streams its rows straight into the reduction;
    // anything else is decoded whole first. The budget stops a small file
    // that inflates without end.
    const PngRowsResult fast = read_png_rows(
        file, budget, [&](const PngRowsHeader& h) { return plan(h.width, h.height); },
        [&](const uint8_t* row) { reducer->add_row(row); });
    if (fast == PngRowsResult::Failed) return nullptr;
    if (fast == PngRowsResult::Unsupported) {
        const auto size = image_dimensions(file);
        // The same limits apply to the other decoders, through the header dimensions.
        if (!size || !plan(size->width, size->height)) return nullptr;
        const auto decoded = decode_image_rgba(file, budget, size->width, size->height);
        if (!decoded) return nullptr;
        const size_t stride = size_t(decoded->width) * 4;
        for (uint32_t y = 0; y < decoded->height; ++y) reducer->add_row(&decoded->rgba[y * stride]);
    }

    std::vector<uint8_t> scaled_pixels;
    // When k already lands on the target size, for example a small image with k = 1 and scale 1,
    // no resampling is done.
    if (reducer->width() == tw && reducer->height() == th) {
        scaled_pixels = reducer->pixels();
    } else {
        auto scaled = scale_image(reducer->pixels(), reducer->width(), reducer->height(), 4, tw, th);
        if (!scaled) return nullptr;
        scaled_pixels = std::move(scaled->pixels);
    }

    auto thumb = std::make_shared<Thumbnail>();
    thumb->width = tw;
    thumb->height = th;
    thumb->pixels.resize(size_t(tw) * th);
    for (size_t i = 0; i < thumb->pixels.size(); ++i) {
        const uint8_t* p = &scaled_pixels[i * 4];
        const uint32_t a = p[3];
        // Each colour is clamped to alpha, keeping the premultiplied invariant after averaging and
        // resampling. Pixels are packed as A, R, G, B from the high byte.
        const uint32_t r = std::min<uint32_t>(p[0], a), g = std::min<uint32_t>(p[1], a),
                       b = std::min<uint32_t>(p[2], a);
        thumb->pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return thumb;
}

ScanResult run_scan(ScanFileSystem& fs, const ScanRequest& request,
                    const std::atomic<bool>* cancelled) {
    ScanResult result;
    const auto folder = resolve_folder(request.folder_setting, fs);
    std::optional<std::vector<DirEntry>> entries;
    if (folder) entries = fs.list(*folder);
    if (!entries) {
        result.folder_unavailable = true;
        return result;
    }
    // A negative limit is treated as zero, which keeps nothing.
    const size_t limit = size_t(std::max(request.limit, 0));

    std::vector<Candidate> kept;
    kept.reserve(limit + 1);
    for (const DirEntry& e : *entries) {
        if (!e.valid_unicode || !accepted_extension(e.name)) continue;
        std::string path = fs.join(*folder, e.name);
        // Hidden paths are matched by the joined path string.
        if (!is_valid_utf8(path) || request.hidden.count(path) || !fs.is_absolute(path)) continue;
        const auto facts = fs.facts(path);
        if (!facts || !attributes_qualify(facts->attributes)) continue;
        Candidate c{std::move(path), *facts};
        // When the list is full, a candidate that does not sort ahead of the current last one is
        // skipped without an insert.
        if (kept.size() == limit && (limit == 0 || !comes_before(c, kept.back()))) continue;
        // upper_bound keeps the list in comes_before order. The extra entry pushed past the limit
        // is dropped from the end, the oldest one.
        kept.insert(std::upper_bound(kept.begin(), kept.end(), c, comes_before), std::move(c));
        if (kept.size() > limit) kept.pop_back();
    }

    std::unordered_map<std::string_view, const ScreenshotItem*> previous;
    // The views point into request.previous, which outlives this map.
    for (const ScreenshotItem& item : request.previous) previous.emplace(item.path, &item);

    result.items.reserve(kept.size());
    for (Candidate& c : kept) {
        if (cancelled && cancelled->load()) break;
        ScreenshotItem item;
        item.card = shelf::item_from_meta(c.path, shelf::FileMeta{false, false, c.facts.size});
        item.path = std::move(c.path);
        item.size = c.facts.size;
        item.modified = c.facts.modified;
        item.identity = fs.identity(item.path);
        const auto old = previous.find(item.path);
        // A thumbnail is reused only when both size and modification time still match. Empty files
        // and files over the limit get no thumbnail.
        if (old != previous.end() && old->second->size == item.size &&
            old->second->modified == item.modified) {
            item.thumbnail = old->second->thumbnail;
        } else if (item.size >= 1 && item.size <= kMaxThumbnailFileBytes) {
            const auto bytes = fs.read_file(item.path, c.facts, size_t(kMaxThumbnailFileBytes));
            if (bytes) item.thumbnail = make_thumbnail(*bytes);
        }
        result.items.push_back(std::move(item));
    }
    return result;
}

bool still_valid(ScanFileSystem& fs, const ScreenshotItem& item) {
    if (!fs.is_absolute(item.path)) return false;
    const auto facts = fs.facts(item.path);
    if (!facts || !attributes_qualify(facts->attributes)) return false;
    if (facts->size != item.size || facts->modified != item.modified) return false;
    if (item.identity) {
        const auto now = fs.identity(item.path);
        // The identity is compared only when it was recorded; without one, size and time decide.
        if (!now || !(*now == *item.identity)) return false;
    }
    return true;
}

}  // namespace halvane::screenshots
