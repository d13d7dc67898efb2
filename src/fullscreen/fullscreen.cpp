#include "fullscreen/fullscreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace halvane::fullscreen {

namespace {

int32_t px(double v) { return int32_t(std::lround(v)); }

}  // namespace

bool is_shell_class(std::string_view c) {
    return c == "Shell_TrayWnd" || c == "Shell_SecondaryTrayWnd" || c == "Progman" ||
           c == "WorkerW";
}

bool is_desktop_class(std::string_view c) { return c == "Progman" || c == "WorkerW"; }

bool is_fullscreen(const WindowInfo& w, std::string_view class_name, const RectI& m) {
    // With nothing active the system may name the desktop window itself as
    // the foreground; it always fills its monitor and is no fullscreen app.
    if (w.is_notch || w.is_desktop || !w.visible || w.minimised || is_shell_class(class_name) || w.cloaked) {
        return false;
    }
    if (w.maximised && w.caption_or_frame) return false;
    return reaches_edges(w.rect, m);
}

bool reaches_edges(const RectI& r, const RectI& m) {
    return r.left <= m.left + kEdgeTolerance && r.top <= m.top + kEdgeTolerance &&
           r.right >= m.right - kEdgeTolerance && r.bottom >= m.bottom - kEdgeTolerance;
}

double collapsed_width(double media, double timer, double lyrics_width, double lyrics_shown) {
    return 200 + 120 * std::max(media, timer) + std::max(0.0, lyrics_width - 320) * lyrics_shown;
}

CoverArea cover_area(double width, double dpi, int32_t screen, bool minimal_full) {
    CoverArea a;
    const int32_t b = px(width * dpi);
    a.height = px(36 * dpi);
    a.left = (screen - b) / 2;
    a.right = (screen + b) / 2;
    const int32_t g = px(2 * dpi);
    const int32_t w = px(14 * dpi);
    const int32_t h = a.height;
    a.samples.push_back(RectI{a.left - g - w, 0, a.left - g, h});
    a.samples.push_back(RectI{a.right + g, 0, a.right + g + w, h});
    if (minimal_full) {
        const int32_t m = px(120 * dpi) / 2 + px(8 * dpi);
        const int32_t c = screen / 2;
        a.samples.push_back(RectI{a.left, 0, c - m, h});
        a.samples.push_back(RectI{c + m, 0, a.right, h});
        a.samples.push_back(RectI{c - m, g + px(6 * dpi), c + m, h});
    }
    return a;
}

CoverArea cover_area(double width, double dpi, const RectI& monitor, bool minimal_full) {
    CoverArea a = cover_area(width, dpi, monitor.width(), minimal_full);
    const int32_t dx = monitor.left;
    const int32_t dy = monitor.top;
    a.left += dx;
    a.right += dx;
    a.top = dy;
    for (RectI& r : a.samples) r = RectI{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return a;
}

bool under_notch(const RectI& r, const CoverArea& a) {
    return r.left < r.right && r.bottom > a.top && r.top < a.top + a.height && r.top < r.bottom &&
           r.left < a.right && a.left < r.right;
}

namespace {

// The colour's top four bits per channel: 4096 colours.
inline uint32_t colour_key(uint32_t p) {
    return ((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF);
}

// The most pixels that seven neighbouring values of one channel hold, for
// the channel where that is least. The pixels near any colour (at most three
// steps away in all) lie within such a window of each channel.
uint32_t narrowest_window(const std::array<uint32_t, 4096>& counts) {
    // Sums over red and over green and blue together, in loops over
    // contiguous counts.
    std::array<uint32_t, 16> red{};
    std::array<uint32_t, 256> green_blue{};
    for (size_t r = 0; r < 16; ++r) {
        const uint32_t* row = counts.data() + r * 256;
        uint32_t sum = 0;
        for (size_t j = 0; j < 256; ++j) {
            sum += row[j];
            green_blue[j] += row[j];
        }
        red[r] = sum;
    }
    std::array<uint32_t, 16> green{}, blue{};
    for (size_t g = 0; g < 16; ++g) {
        for (size_t b = 0; b < 16; ++b) {
            green[g] += green_blue[g * 16 + b];
            blue[b] += green_blue[g * 16 + b];
        }
    }
    uint32_t least = std::numeric_limits<uint32_t>::max();
    for (const auto* h : {&red, &green, &blue}) {
        uint32_t widest = 0;
        for (size_t start = 0; start + 7 <= h->size(); ++start) {
            uint32_t sum = 0;
            for (size_t i = start; i < start + 7; ++i) sum += (*h)[i];
            widest = std::max(widest, sum);
        }
        least = std::min(least, widest);
    }
    return least;
}

}  // namespace

bool shows_content(std::span<const uint32_t> pixels) {
    if (pixels.empty()) return false;
    std::array<uint32_t, 4096> counts{};
    // Keys are made a block at a time (a loop the compiler can vectorise),
    // then counted; a run of one colour, as in plain areas, is added at once
    // instead of one increment after another on the same counter.
    constexpr size_t kBlock = 512;
    std::array<uint32_t, kBlock> keys;
    uint32_t run_key = colour_key(pixels[0]);
    uint32_t run = 0;
    uint32_t most = 0;  // the highest count so far
    // Once an eighth of a large sample is counted, the colours seen so far
    // may already rule out 97 % near any one colour, whatever the rest holds.
    const uint64_t total = pixels.size();
    size_t early_check = total >= 4 * kBlock ? total / 8 : total;
    for (size_t at = 0; at < pixels.size(); at += kBlock) {
        if (at >= early_check) {
            early_check = total;
            most = std::max(most, counts[run_key] += run);
            run = 0;
            if ((uint64_t(narrowest_window(counts)) + (total - at)) * 100 < total * 97) return true;
        }
        const size_t n = std::min(kBlock, pixels.size() - at);
        const uint32_t* src = pixels.data() + at;
        uint32_t differs = 0;
        for (size_t i = 0; i < n; ++i) {
            keys[i] = colour_key(src[i]);
            differs |= keys[i] ^ run_key;
        }
        if (differs == 0) {  // the whole block continues the run
            run += uint32_t(n);
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            if (keys[i] == run_key) {
                ++run;
                continue;
            }
            most = std::max(most, counts[run_key] += run);
            run_key = keys[i];
            run = 1;
        }
    }
    most = std::max(most, counts[run_key] += run);
    // The most frequent colour; on a tie the lowest key.
    const size_t dominant = size_t(std::find(counts.begin(), counts.end(), most) - counts.begin());
    const int dr = int(dominant >> 8), dg = int((dominant >> 4) & 0xF), db = int(dominant & 0xF);
    // Quantised channels are multiples of 16, so a summed difference below 49
    // is at most three steps: only the colours that near are counted.
    uint64_t close = 0;
    for (int r = std::max(0, dr - 3); r <= std::min(15, dr + 3); ++r) {
        const int left_g = 3 - std::abs(r - dr);
        for (int g = std::max(0, dg - left_g); g <= std::min(15, dg + left_g); ++g) {
            const int left_b = left_g - std::abs(g - dg);
            for (int b = std::max(0, db - left_b); b <= std::min(15, db + left_b); ++b) {
                close += counts[size_t((r << 8) | (g << 4) | b)];
            }
        }
    }
    return close * 100 < total * 97;
}

bool covering_step(CoveringState& s, bool covering, double now, double width) {
    if (covering == s.last) {
        if (s.streak < 255) ++s.streak;
    } else {
        s.last = covering;
        s.streak = 1;
    }
    const double t = now - s.switch_time;
    if (covering && s.streak >= kStreakOn && !s.minimal_active && t >= kMinimalHold) {
        s.minimal_active = true;
        s.switch_time = now;
        s.wide_width = width;
        return true;
    }
    if (!covering && s.minimal_active && s.streak >= kStreakOff && t >= kMinimalHold) {
        s.minimal_active = false;
        s.switch_time = now;
        return true;
    }
    return false;
}

bool check_due(const CheckSchedule& s, std::optional<uint64_t> events, uint64_t inputs, double now) {
    if (now - s.last < kCheckPeriod) return false;
    if (!events || *events != s.events || inputs != s.inputs || s.watching) return true;
    return !(now - s.last < kSafetyPeriod);
}

void check_ran(CheckSchedule& s, std::optional<uint64_t> events, uint64_t inputs, double now,
               bool watching) {
    s.last = now;
    s.events = events.value_or(0);
    s.inputs = inputs;
    s.watching = watching;
}

}  // namespace halvane::fullscreen
