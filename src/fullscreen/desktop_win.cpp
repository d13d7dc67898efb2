#include "fullscreen/desktop_win.h"

#include <dwmapi.h>

#include <mutex>
#include <utility>
#include <vector>

#include "base/handles_win.h"
#include "base/wide_win.h"

namespace halvane::fullscreen {

namespace {

using DwmGetWindowAttributeFn = HRESULT WINAPI(HWND, DWORD, PVOID, DWORD);

// DwmGetWindowAttribute from dwmapi.dll, resolved once; null when missing.
DwmGetWindowAttributeFn* dwm_attribute() {
    static std::once_flag once;
    static DwmGetWindowAttributeFn* fn = nullptr;
    std::call_once(once, [] {
        fn = win::system_export<DwmGetWindowAttributeFn>(win::load_system_library(L"dwmapi.dll"),
                                                         "DwmGetWindowAttribute");
    });
    return fn;
}

RectI to_rect(const RECT& r) { return RectI{r.left, r.top, r.right, r.bottom}; }

// The window events seen on this thread's desktop. The hooks are out of
// context: the system queues each event to the thread that set the hook, and
// the callback runs in its message loop, so plain fields do.
uint64_t g_window_events = 0;
HWND g_hooked_notch = nullptr;

void CALLBACK on_window_event(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                              DWORD) {
    if (hwnd == nullptr || hwnd == g_hooked_notch) return;
    // The foreground event is about a window; of the others only those about
    // a window itself count, not about a caret or a list item inside one.
    if (event != EVENT_SYSTEM_FOREGROUND && (object != OBJID_WINDOW || child != CHILDID_SELF)) return;
    ++g_window_events;
}

class Win32Desktop final : public ScreenHost {
public:
    explicit Win32Desktop(HWND notch) : notch_(notch) {
        // Foreground changes, minimising and restoring, and top-level windows
        // made, destroyed, shown, hidden, reordered or moved: what can change
        // the answer of the fullscreen and covering checks. Without the hooks
        // the checks poll.
        g_hooked_notch = notch;
        constexpr DWORD kFlags = WINEVENT_OUTOFCONTEXT;
        const std::pair<DWORD, DWORD> ranges[] = {
            {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
            {EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND},
            {EVENT_OBJECT_CREATE, EVENT_OBJECT_REORDER},
            {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE},
        };
        hooked_ = true;
        for (const auto& [first, last] : ranges) {
            HWINEVENTHOOK h = SetWinEventHook(first, last, nullptr, on_window_event, 0, 0, kFlags);
            if (h == nullptr) hooked_ = false;
            else hooks_.push_back(h);
        }
        if (!hooked_) unhook();
    }
    ~Win32Desktop() override { unhook(); }
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    std::optional<uint64_t> window_events() override {
        if (!hooked_) return std::nullopt;
        return g_window_events;
    }

    std::optional<WindowBrief> foreground() override {
        HWND h = GetForegroundWindow();
        if (h == nullptr) return std::nullopt;
        return brief(h);
    }

    WindowInfo window_info(uintptr_t handle) override { return info(reinterpret_cast<HWND>(handle)); }

    std::string class_name(uintptr_t handle, int max_chars) override {
        wchar_t buf[256];
        const int cap = std::min(max_chars + 1, int(std::size(buf)));
        const int n = GetClassNameW(reinterpret_cast<HWND>(handle), buf, cap);
        if (n <= 0) return {};
        return narrow(std::wstring_view(buf, size_t(n)));
    }

    // Asked four times a second; each question may consult the display
    // configuration, so the answer is kept until the displays change. The
    // notch only moves to another monitor when they do.
    std::optional<RectI> notch_monitor() override {
        if (monitor_) return monitor_;
        HMONITOR m = MonitorFromWindow(notch_, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (m == nullptr || !GetMonitorInfoW(m, &mi)) return std::nullopt;
        monitor_ = to_rect(mi.rcMonitor);
        return monitor_;
    }

    void display_changed() override { monitor_.reset(); }

    void walk_windows(const std::function<bool(const WindowBrief&)>& visit) override {
        // One snapshot of the z-order instead of a call per step, and of each
        // window only its rectangle: the walk runs a few times a second, and
        // each question about another program's window may cross into the
        // window server. Most windows are settled by the rectangle alone.
        walk_.clear();
        EnumWindows(
            [](HWND h, LPARAM list) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&walk_));
        for (HWND h : walk_) {
            if (!visit(brief(h))) return;
        }
    }

    std::optional<std::vector<uint32_t>> capture(const RectI& r) override {
        const int w = r.width();
        const int h = r.bottom - r.top;
        if (w <= 0 || h <= 0) return std::nullopt;
        HDC screen = GetDC(nullptr);
        if (screen == nullptr) return std::nullopt;
        std::optional<std::vector<uint32_t>> out;
        {
            const win::UniqueDc mem(CreateCompatibleDC(screen));
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = w;
            bi.bmiHeader.biHeight = -h;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            const win::UniqueBitmap dib(
                mem ? CreateDIBSection(mem.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr);
            if (dib && bits != nullptr) {
                const win::SelectGuard select(mem.get(), dib.get());
                if (BitBlt(mem.get(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
                    GdiFlush();
                    const auto* px = static_cast<const uint32_t*>(bits);
                    out.emplace(px, px + size_t(w) * size_t(h));
                    for (uint32_t& p : *out) p &= 0xFFFFFF;
                }
            }
        }
        ReleaseDC(nullptr, screen);
        return out;
    }

    void hide_notch() override { ShowWindow(notch_, SW_HIDE); }
    void show_notch() override { ShowWindow(notch_, SW_SHOWNOACTIVATE); }

private:
    WindowBrief brief(HWND h) const {
        WindowBrief b;
        b.handle = reinterpret_cast<uintptr_t>(h);
        b.is_notch = h == notch_;
        b.is_desktop = h == GetDesktopWindow();
        RECT wr{};
        GetWindowRect(h, &wr);
        b.window_rect = to_rect(wr);
        return b;
    }

    WindowInfo info(HWND h) const {
        WindowInfo w;
        w.handle = reinterpret_cast<uintptr_t>(h);
        w.is_notch = h == notch_;
        w.is_desktop = h == GetDesktopWindow();
        w.visible = IsWindowVisible(h) != FALSE;
        if (!w.visible) return w;  // nothing else of a hidden window counts
        w.minimised = IsIconic(h) != FALSE;
        w.maximised = IsZoomed(h) != FALSE;
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
        w.caption_or_frame = (style & (WS_CAPTION | WS_THICKFRAME)) != 0;
        w.transparent = (ex & WS_EX_TRANSPARENT) != 0;
        RECT wr{};
        GetWindowRect(h, &wr);
        w.window_rect = to_rect(wr);
        w.rect = w.window_rect;
        if (DwmGetWindowAttributeFn* dwm = dwm_attribute()) {
            DWORD cloaked = 0;
            if (SUCCEEDED(dwm(h, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) {
                w.cloaked = cloaked != 0;
            }
            RECT fr{};
            if (SUCCEEDED(dwm(h, DWMWA_EXTENDED_FRAME_BOUNDS, &fr, sizeof fr))) w.rect = to_rect(fr);
        }
        return w;
    }

    void unhook() {
        for (HWINEVENTHOOK h : hooks_) UnhookWinEvent(h);
        hooks_.clear();
        hooked_ = false;
    }

    HWND notch_;
    std::vector<HWINEVENTHOOK> hooks_;
    bool hooked_ = false;
    std::vector<HWND> walk_;  // kept between walks to reuse its storage
    std::optional<RectI> monitor_;
};

}  // namespace

std::unique_ptr<ScreenHost> make_win32_desktop(HWND notch) {
    return std::make_unique<Win32Desktop>(notch);
}

}  // namespace halvane::fullscreen
