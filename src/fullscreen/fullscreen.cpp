#include "fullscreen/fullscreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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
    const RectI& r = w.rect;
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

bool under_notch(const RectI& r, const CoverArea& a) {
    return r.left < r.right && r.bottom > 0 && r.top < a.height && r.top < r.bottom &&
           r.left < a.right && a.left < r.right;
}

bool shows_content(std::span<const uint32_t> pixels) {
    if (pixels.empty()) return false;
    // 4 bits a channel: 4096 colours.
    std::array<uint32_t, 4096> counts{};
    for (const uint32_t p : pixels) {
        ++counts[((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF)];
    }
    const size_t dominant = size_t(std::max_element(counts.begin(), counts.end()) - counts.begin());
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
    return close * 100 < uint64_t(pixels.size()) * 97;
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

}  // namespace halvane::fullscreen
