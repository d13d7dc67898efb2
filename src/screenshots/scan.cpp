#include "screenshots/scan.h"

#include <algorithm>
#include <unordered_map>

#include "base/image_decode.h"
#include "base/image_scale.h"
#include "base/text.h"

namespace halvane::screenshots {

namespace {

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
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

// Averages k x k blocks of premultiplied RGBA (edge blocks by their own count).
std::vector<uint8_t> box_reduce(const std::vector<uint8_t>& src, uint32_t w, uint32_t h,
                                uint32_t k, uint32_t& out_w, uint32_t& out_h) {
    out_w = (w + k - 1) / k;
    out_h = (h + k - 1) / k;
    std::vector<uint32_t> sums(size_t(out_w) * 4);
    std::vector<uint32_t> counts(out_w);
    std::vector<uint8_t> out(size_t(out_w) * out_h * 4);
    for (uint32_t by = 0; by < out_h; ++by) {
        std::fill(sums.begin(), sums.end(), 0u);
        std::fill(counts.begin(), counts.end(), 0u);
        const uint32_t y_end = std::min(h, (by + 1) * k);
        for (uint32_t y = by * k; y < y_end; ++y) {
            const uint8_t* row = &src[size_t(y) * w * 4];
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t* s = &sums[size_t(x / k) * 4];
                const uint8_t* p = row + size_t(x) * 4;
                s[0] += p[0];
                s[1] += p[1];
                s[2] += p[2];
                s[3] += p[3];
                ++counts[x / k];
            }
        }
        uint8_t* dst = &out[size_t(by) * out_w * 4];
        for (uint32_t bx = 0; bx < out_w; ++bx) {
            const uint32_t n = counts[bx];
            for (int c = 0; c < 4; ++c)
                dst[size_t(bx) * 4 + size_t(c)] = uint8_t((sums[size_t(bx) * 4 + size_t(c)] + n / 2) / n);
        }
    }
    return out;
}

}  // namespace

bool accepted_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    return iequals_ascii(ext, "png") || iequals_ascii(ext, "jpg") || iequals_ascii(ext, "jpeg") ||
           iequals_ascii(ext, "bmp");
}

std::optional<std::string> resolve_folder(const std::optional<std::string>& folder_setting,
                                          ScanFileSystem& fs) {
    if (folder_setting && !folder_setting->empty()) return folder_setting;
    if (auto shots = fs.known_folder(KnownFolder::Screenshots); shots && !shots->empty())
        return shots;
    if (auto pictures = fs.known_folder(KnownFolder::Pictures); pictures && !pictures->empty())
        return fs.join(*pictures, "Screenshots");
    return std::nullopt;
}

std::shared_ptr<const Thumbnail> make_thumbnail(std::span<const uint8_t> file, size_t budget) {
    if (file.empty() || file.size() > kMaxThumbnailFileBytes) return nullptr;
    const auto size = image_dimensions(file);
    if (!size || size->width == 0 || size->height == 0) return nullptr;
    if (size->width > kMaxThumbnailSide || size->height > kMaxThumbnailSide) return nullptr;
    if (uint64_t(size->width) * uint64_t(size->height) > kMaxThumbnailPixels) return nullptr;
    // The budget stops a small file that inflates without end.
    auto decoded = decode_image_rgba(file, budget, size->width, size->height);
    if (!decoded) return nullptr;
    const uint32_t w = decoded->width, h = decoded->height;

    std::vector<uint8_t>& px = decoded->rgba;
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint32_t a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + size_t(c)] = uint8_t((px[i + size_t(c)] * a + 127) / 255);
    }

    const double scale = std::min({1.0, double(kThumbnailBox) / w, double(kThumbnailBox) / h});
    const uint32_t tw = std::max<uint32_t>(1, uint32_t(w * scale + 0.5));
    const uint32_t th = std::max<uint32_t>(1, uint32_t(h * scale + 0.5));

    uint32_t cw = w, ch = h;
    std::vector<uint8_t> reduced;
    const uint32_t k = std::min(w / tw, h / th) / 2;
    if (k >= 2) reduced = box_reduce(px, w, h, k, cw, ch);
    const std::vector<uint8_t>& source = reduced.empty() ? px : reduced;

    std::vector<uint8_t> scaled_pixels;
    if (cw == tw && ch == th) {
        scaled_pixels = source;
    } else {
        auto scaled = scale_image(source, cw, ch, 4, tw, th);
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
    const size_t limit = size_t(std::max(request.limit, 0));

    std::vector<Candidate> kept;
    kept.reserve(limit + 1);
    for (const DirEntry& e : *entries) {
        if (!e.valid_unicode || !accepted_extension(e.name)) continue;
        std::string path = fs.join(*folder, e.name);
        if (!is_valid_utf8(path) || request.hidden.count(path) || !fs.is_absolute(path)) continue;
        const auto facts = fs.facts(path);
        if (!facts || !attributes_qualify(facts->attributes)) continue;
        Candidate c{std::move(path), *facts};
        if (kept.size() == limit && (limit == 0 || !comes_before(c, kept.back()))) continue;
        kept.insert(std::upper_bound(kept.begin(), kept.end(), c, comes_before), std::move(c));
        if (kept.size() > limit) kept.pop_back();
    }

    std::unordered_map<std::string_view, const ScreenshotItem*> previous;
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
        if (!now || !(*now == *item.identity)) return false;
    }
    return true;
}

}  // namespace halvane::screenshots
