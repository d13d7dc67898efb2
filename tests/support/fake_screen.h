#pragma once
// A scripted desktop for the fullscreen and covering checks: the foreground
// window, the windows from the top of the z-order, and what a capture of the
// screen shows.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fullscreen/screen_host.h"

namespace halvane::testing {

using fullscreen::WindowInfo;

inline const RectI kMonitor{0, 0, 1920, 1080};

inline WindowInfo window(RectI r) {
    WindowInfo w;
    w.handle = 7;
    w.rect = r;
    w.window_rect = r;
    return w;
}

// A scripted desktop.
struct FakeScreen final : fullscreen::ScreenHost {
    std::optional<WindowInfo> fg;
    std::string fg_class = "Chrome";
    std::optional<RectI> monitor = kMonitor;
    std::vector<WindowInfo> windows;  // top first
    std::map<uintptr_t, std::string> classes;
    uint32_t fill = 0xFFFFFF;
    bool content = false;  // captured strips hold text
    int captures = 0, walks = 0, foreground_reads = 0;
    bool hidden = false;
    int shows = 0;

    int info_reads = 0;
    // The window events the desktop reports (nothing: it reports none).
    std::optional<uint64_t> events;
    std::optional<uint64_t> window_events() override { return events; }
    static fullscreen::WindowBrief brief(const WindowInfo& w) {
        return fullscreen::WindowBrief{w.handle, w.is_notch, w.is_desktop, w.window_rect};
    }
    std::optional<fullscreen::WindowBrief> foreground() override {
        ++foreground_reads;
        if (!fg) return std::nullopt;
        return brief(*fg);
    }
    WindowInfo window_info(uintptr_t h) override {
        ++info_reads;
        if (fg && fg->handle == h) return *fg;
        for (const WindowInfo& w : windows) {
            if (w.handle == h) return w;
        }
        return WindowInfo{};
    }
    std::string class_name(uintptr_t h, int) override {
        if (fg && h == fg->handle) return fg_class;
        return classes.count(h) ? classes[h] : "";
    }
    std::optional<RectI> notch_monitor() override { return monitor; }
    void walk_windows(const std::function<bool(const fullscreen::WindowBrief&)>& visit) override {
        ++walks;
        for (const WindowInfo& w : windows) {
            if (!visit(brief(w))) return;
        }
    }
    std::optional<std::vector<uint32_t>> capture(const RectI& r) override {
        ++captures;
        std::vector<uint32_t> px(size_t(r.width()) * size_t(r.bottom - r.top), fill);
        if (content) {
            for (size_t i = 0; i < px.size(); i += 5) px[i] = 0x000000;
        }
        return px;
    }
    void hide_notch() override { hidden = true; }
    void show_notch() override {
        hidden = false;
        ++shows;
    }
};

}  // namespace halvane::testing
