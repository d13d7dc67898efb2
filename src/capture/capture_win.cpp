// The area-selection window: a topmost popup over the monitor under the
// pointer showing the screen frozen at the moment of the shortcut. The
// logic lives in AreaCapture; this file gives it the window, GDI drawing,
// the frozen screen and the result channel.
#include <windows.h>
#include <windowsx.h>
#include <uxtheme.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "capture/area_capture.h"
#include "capture/capture_start.h"
#include "capture/crop.h"
#include "render/dib_surface_win.h"
#include "screenshots/scan.h"

namespace halvane::capture {
namespace {

// Repacks 0xRRGGBB into a COLORREF, which keeps red in the low byte. For example, 0x94DCFF becomes
// RGB(0x94, 0xDC, 0xFF).
COLORREF colorref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

RECT to_rect(const RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Buffered paint of UxTheme, loaded on first use.
struct BufferedPaintApi {
    using Init = HRESULT WINAPI();
    using Begin = HPAINTBUFFER WINAPI(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*);
    using End = HRESULT WINAPI(HPAINTBUFFER, BOOL);
    Init* init = nullptr;
    Init* uninit = nullptr;
    Begin* begin = nullptr;
    End* end = nullptr;

    static const BufferedPaintApi& get() {
        // A function-local static, so uxtheme.dll is resolved once, on the first call, and every
        // later call shares the result.
        static const BufferedPaintApi api = [] {
            BufferedPaintApi a;
            HMODULE m = win::load_system_library(L"uxtheme.dll");
            a.init = win::system_export<Init>(m, "BufferedPaintInit");
            a.uninit = win::system_export<Init>(m, "BufferedPaintUnInit");
            a.begin = win::system_export<Begin>(m, "BeginBufferedPaint");
            a.end = win::system_export<End>(m, "EndBufferedPaint");
            // The table is all four pointers or none. If any export is missing, every pointer is
            // reset to null, so testing init is enough before using the others.
            if (!a.init || !a.uninit || !a.begin || !a.end) a = BufferedPaintApi{};
            return a;
        }();
        return api;
    }
};

// BufferedPaintInit for the life of a selection window, undone at its end
// when it succeeded.
class BufferedPaintSession {
public:
    BufferedPaintSession() = default;
    ~BufferedPaintSession() {
        // uninit runs only when start's init succeeded, keeping each BufferedPaintInit paired with
        // one BufferedPaintUnInit.
        if (ok_) BufferedPaintApi::get().uninit();
    }
    BufferedPaintSession(const BufferedPaintSession&) = delete;
    BufferedPaintSession& operator=(const BufferedPaintSession&) = delete;

    // Initialises once; whether buffered paint can be used.
    bool start() {
        // A successful init is not repeated. A failed one leaves ok_ false, so a later start call
        // tries again.
        if (!ok_) {
            const BufferedPaintApi& bp = BufferedPaintApi::get();
            ok_ = bp.init != nullptr && SUCCEEDED(bp.init());
        }
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// One BeginBufferedPaint, ended (and copied to the window's DC) with the
// scope. Without a buffer the target is the window's DC itself.
class PaintBuffer {
public:
    PaintBuffer(bool use, HDC dc, const RECT& area) : target_(dc) {
        // When buffering is off, target_ stays the window DC. BeginBufferedPaint writes its own DC
        // into target_ and may return null; target_ then goes back to the window DC, so painting
        // still happens, just unbuffered.
        if (!use) return;
        buffer_ = BufferedPaintApi::get().begin(dc, &area, BPBF_COMPATIBLEBITMAP, nullptr, &target_);
        if (buffer_ == nullptr) target_ = dc;
    }
    ~PaintBuffer() {
        // TRUE copies the buffer onto the window DC. In paint this happens at the end of the
        // block, before EndPaint.
        if (buffer_ != nullptr) BufferedPaintApi::get().end(buffer_, TRUE);
    }
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;

    HDC target() const { return target_; }

private:
    HDC target_;
    HPAINTBUFFER buffer_ = nullptr;
};

// The thread's DPI awareness for the start of a capture: per-monitor V2,
// else V1; the previous context comes back at the end of the scope.
class ThreadDpiScope {
public:
    ThreadDpiScope() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        set_ = win::system_export<DPI_AWARENESS_CONTEXT WINAPI(DPI_AWARENESS_CONTEXT)>(
            user32, "SetThreadDpiAwarenessContext");
        if (set_ == nullptr) return;
        // The setter returns the previous context, or null when refused. V1 is tried only if V2 is
        // refused. The destructor restores the context only when one of the calls succeeded.
        previous_ = set_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        if (previous_ == nullptr) previous_ = set_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    ~ThreadDpiScope() {
        if (set_ != nullptr && previous_ != nullptr) set_(previous_);
    }
    ThreadDpiScope(const ThreadDpiScope&) = delete;
    ThreadDpiScope& operator=(const ThreadDpiScope&) = delete;

private:
    DPI_AWARENESS_CONTEXT(WINAPI* set_)(DPI_AWARENESS_CONTEXT) = nullptr;
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

// Uses GetDpiForWindow when user32 exports it and it returns non-zero. Otherwise it uses the
// window DC's LOGPIXELSX, and 96 as the last fallback.
UINT dpi_for_window(HWND hwnd) {
    static auto* const for_window = win::system_export<UINT WINAPI(HWND)>(
        GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (for_window != nullptr) {
        if (const UINT dpi = for_window(hwnd); dpi != 0) return dpi;
    }
    UINT dpi = 96;
    if (const win::WindowDc dc(hwnd); dc) {
        if (const int d = GetDeviceCaps(dc.get(), LOGPIXELSX); d > 0) dpi = UINT(d);
    }
    return dpi;
}

// A round-capped solid pen of the stroke's width and colour.
win::UniquePen stroke_pen(int32_t width, uint32_t colour) {
    LOGBRUSH lb{BS_SOLID, colorref(colour), 0};
    // The width is raised to at least 1 before the DWORD conversion, so a zero or negative width
    // never reaches ExtCreatePen.
    return win::UniquePen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                       DWORD(std::max(width, 1)), &lb, 0, nullptr));
}

// The stroke pens: made once per capture (outline and the three colours).
class PenSet {
public:
    void add(int32_t width, uint32_t colour) {
        // A pen that fails to be created is not stored; complete then reports the shortfall, which
        // show treats as a failed start.
        if (win::UniquePen pen = stroke_pen(width, colour)) {
            pens_.push_back({width, colour, std::move(pen)});
        }
    }
    HPEN find(int32_t width, uint32_t colour) const {
        // Only an exact width and colour match counts. Any other pair gets null, and GdiStrokes
        // then makes a temporary pen.
        for (const Entry& e : pens_)
            if (e.width == width && e.colour == colour) return e.pen.get();
        return nullptr;
    }
    bool complete(size_t count) const { return pens_.size() == count; }

private:
    struct Entry {
        int32_t width;
        uint32_t colour;
        win::UniquePen pen;
    };
    std::vector<Entry> pens_;
};

// Drawing strokes into a DC with the capture's pens.
class GdiStrokes final : public StrokePainter {
public:
    GdiStrokes(HDC dc, const PenSet& pens) : dc_(dc), pens_(pens) {}
    void polyline(std::span<const PointI> pts, int32_t width, uint32_t colour,
                  const RectI& clip) override {
        // A single point or an empty span draws nothing.
        if (pts.size() < 2) return;
        HPEN pen = pens_.find(width, colour);
        win::UniquePen own;  // deleted after RestoreDC has put the old pen back
        if (pen == nullptr) {
            own = stroke_pen(width, colour);
            pen = own.get();
            if (pen == nullptr) return;
        }
        std::vector<POINT> points;
        points.reserve(pts.size());
        for (const PointI& p : pts) points.push_back(POINT{p.x, p.y});
        // SaveDC and RestoreDC undo both the clip and the pen selection. This leaves the DC
        // unchanged for later drawing on the paint buffer or the frozen surface.
        const int saved = SaveDC(dc_);
        IntersectClipRect(dc_, clip.left, clip.top, clip.right, clip.bottom);
        SelectObject(dc_, pen);
        Polyline(dc_, points.data(), int(points.size()));
        RestoreDC(dc_, saved);
    }

private:
    HDC dc_;
    const PenSet& pens_;
};

// One GdiPainter is built per WM_PAINT, targeting the paint buffer's DC. blit copies from the
// window-sized frozen or dimmed surface at the same coordinates.
class GdiPainter final : public CapturePainter {
public:
    GdiPainter(HDC dc, const PenSet& pens, HDC frozen, HDC dimmed, HFONT font)
        : dc_(dc), strokes_(dc, pens), frozen_(frozen), dimmed_(dimmed), font_(font) {}

    void polyline(std::span<const PointI> pts, int32_t width, uint32_t colour,
                  const RectI& clip) override {
        strokes_.polyline(pts, width, colour, clip);
    }
    void copy_frozen(const RectI& r) override { blit(frozen_, r); }
    void copy_dimmed(const RectI& r) override { blit(dimmed_, r); }
    void round_box(const RectI& r, int32_t corner, uint32_t fill, uint32_t outline) override {
        const win::UniqueBrush brush(CreateSolidBrush(colorref(fill)));
        const win::UniquePen pen(CreatePen(PS_SOLID, 1, colorref(outline)));
        // The guards are declared after the brush and pen, so they are destroyed first. That
        // deselects the GDI objects before they are deleted.
        const win::SelectGuard use_brush(dc_, brush.get());
        const win::SelectGuard use_pen(dc_, pen.get());
        RoundRect(dc_, r.left, r.top, r.right, r.bottom, corner, corner);
    }
    void fill(const RectI& r, uint32_t colour) override {
        const win::UniqueBrush brush(CreateSolidBrush(colorref(colour)));
        const RECT rc = to_rect(r);
        FillRect(dc_, &rc, brush.get());
    }
    void frame(const RectI& r, uint32_t colour) override {
        const win::UniqueBrush brush(CreateSolidBrush(colorref(colour)));
        const RECT rc = to_rect(r);
        FrameRect(dc_, &rc, brush.get());
    }
    void text(const RectI& r, std::string_view utf8, uint32_t colour) override {
        const std::wstring w = wide(utf8);
        RECT rc = to_rect(r);
        const win::SelectGuard use_font(dc_, font_);
        // TRANSPARENT keeps the text from painting a background over the box. DT_NOPREFIX draws an
        // ampersand literally.
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, colorref(colour));
        DrawTextW(dc_, w.c_str(), int(w.size()), &rc,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    void blit(HDC from, const RectI& r) {
        BitBlt(dc_, r.left, r.top, r.width(), r.height(), from, r.left, r.top, SRCCOPY);
    }
    HDC dc_;
    GdiStrokes strokes_;
    HDC frozen_;
    HDC dimmed_;
    HFONT font_;
};

// Lives on the heap and owns the window. proc deletes it once WM_NCDESTROY has marked it dead and
// no handler is still running; open deletes it when the window was never made.
class SelectionWindow final : public CaptureHost {
public:
    explicit SelectionWindow(CaptureRequest request, std::string folder)
        : request_(std::move(request)), folder_(std::move(folder)) {}
    SelectionWindow(const SelectionWindow&) = delete;
    SelectionWindow& operator=(const SelectionWindow&) = delete;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // Steps 5 to 8 over the monitor's rectangle.
    static bool open(CaptureRequest request, std::string folder, const RECT& monitor);

    // CaptureHost
    void set_capture() override { SetCapture(hwnd_); }
    void release_capture() override {
        // Releases only a capture this window holds, so another window's mouse capture is left
        // alone.
        if (GetCapture() == hwnd_) ReleaseCapture();
    }
    void invalidate(const RectI& r) override {
        const RECT rc = to_rect(r);
        // FALSE asks for no background erase; WM_ERASEBKGND returns 1 anyway.
        InvalidateRect(hwnd_, &rc, FALSE);
    }
    void track_leave() override {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&tme);
    }
    void destroy() override { DestroyWindow(hwnd_); }
    StrokePainter& frozen_painter() override { return *burn_; }
    FrozenPixels frozen() override {
        // GdiFlush finishes batched GDI drawing, such as burnt strokes, into the DIB before its
        // pixels are read directly.
        GdiFlush();
        return {frozen_.pixels(), frozen_.width(), frozen_.height(), frozen_.width()};
    }
    bool start_saver(std::vector<uint8_t> rgb, uint32_t width, uint32_t height) override {
        // Without a start_save function nothing is moved and false is returned. Otherwise the
        // result sender moves into the job, so the saver, not this window, sends the status from
        // then on.
        if (!request_.start_save) return false;
        screenshots::SaveJob job;
        job.pixels = std::move(rgb);
        job.width = width;
        job.height = height;
        job.folder = folder_;
        job.result = std::move(request_.result);
        job.owner = request_.owner;
        request_.start_save(std::move(job));
        return true;
    }
    void report(screenshots::SaveStatus status) override {
        // open sets quiet_ after a failed start, so no status is sent. The status is sent once and
        // the channel closed. The owner is notified only after that, as saved_message requires.
        if (quiet_) return;
        request_.result.send(status);
        request_.result.close();
        PostMessageW(reinterpret_cast<HWND>(request_.owner), request_.saved_message, 0, 0);
    }

private:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void paint();
    bool create_window(const RECT& monitor);
    bool show();

    // Members end in reverse order: the font, buffered paint, then the
    // capture and what it draws with.
    CaptureRequest request_;
    std::string folder_;
    HWND hwnd_ = nullptr;
    render::DibSurface frozen_;
    render::DibSurface dimmed_;
    PenSet pens_;
    std::unique_ptr<GdiStrokes> burn_;
    std::unique_ptr<AreaCapture> capture_;
    BufferedPaintSession buffered_paint_;
    win::UniqueFont font_;
    bool quiet_ = false;  // a failed start: the channel is dropped without a status
    int depth_ = 0;
    bool dead_ = false;
};

LRESULT CALLBACK SelectionWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is the first message carrying the this pointer from CreateWindowExW. Earlier
    // messages find no pointer and go to DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<SelectionWindow*>(cs->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SelectionWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    // depth_ counts nested handler calls, so a DestroyWindow issued inside a handler only sets
    // dead_. The object is freed when the outermost call returns, never under a running frame.
    ++self->depth_;
    const LRESULT r = self->handle(msg, wp, lp);
    if (--self->depth_ == 0 && self->dead_) delete self;
    return r;
}

LRESULT SelectionWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    // capture_ stays null until show has finished, so messages during creation take the fallbacks
    // below.
    AreaCapture* c = capture_.get();
    // Signed coordinates: while the mouse is captured, a point left of or above the window is
    // negative, and AreaCapture clamps it.
    const PointI at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
        // Returning 1 skips erasing; paint covers the whole dirty area itself.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            paint();
            return 0;
        case WM_LBUTTONDOWN:
            if (c) c->on_left_down(at);
            return 0;
        case WM_MOUSEMOVE:
            if (c) c->on_mouse_move(at);
            return 0;
        case WM_LBUTTONUP:
            if (c) c->on_left_up(at);
            return 0;
        case WM_RBUTTONUP:
            if (c) c->on_right_up();
            return 0;
        case WM_MOUSELEAVE:
            if (c) c->on_mouse_leave();
            return 0;
        case WM_KEYDOWN:
            // A negative GetKeyState means Ctrl is down. Bit 30 of lp is set when the key was
            // already down, as in autorepeat.
            if (c) c->on_key_down(uint32_t(wp), GetKeyState(VK_CONTROL) < 0, (lp & (1 << 30)) != 0);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+Escape arrives as WM_SYSKEYDOWN. Other system keys reach DefWindowProcW, so
            // Alt+F4 still produces WM_CLOSE.
            if (wp == VK_ESCAPE) {
                if (c) c->close();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE && c) c->close();
            return 0;
        case WM_CLOSE:
        case WM_CANCELMODE:
        case WM_DISPLAYCHANGE:
        case WM_DPICHANGED:
            if (c) c->close();
            else DestroyWindow(hwnd_);
            return 0;
        case WM_CAPTURECHANGED:
            // lp is the window gaining the capture; a capture change to this window itself is not
            // a loss.
            if (reinterpret_cast<HWND>(lp) != hwnd_ && c) c->on_capture_lost();
            return 0;
        case WM_NCDESTROY: {
            if (c) c->on_destroyed();
            else report(screenshots::SaveStatus::Cancelled);
            // Clearing the pointer sends any later message to DefWindowProcW. dead_ lets proc or
            // open delete the object.
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            dead_ = true;
            return DefWindowProcW(hwnd_, msg, wp, lp);
        }
        default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void SelectionWindow::paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    const RectI dirty{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
    // With nothing to draw, BeginPaint and EndPaint still pair up, so the update region is
    // validated.
    if (capture_ && !dirty.empty()) {
        // The buffer ends with this block, copying to the window before EndPaint.
        const PaintBuffer buffer(buffered_paint_.ok(), dc, ps.rcPaint);
        GdiPainter painter(buffer.target(), pens_, frozen_.dc(), dimmed_.dc(), font_.get());
        capture_->paint(painter, dirty);
    }
    EndPaint(hwnd_, &ps);
}

bool SelectionWindow::create_window(const RECT& mon) {
    const int32_t width = mon.right - mon.left;
    const int32_t height = mon.bottom - mon.top;
    // 5. The screen as it is now, and its darkened copy.
    bool copied = false;
    {
        const win::WindowDc screen = win::WindowDc::screen();
        if (!screen) return false;
        frozen_ = render::DibSurface::create(screen.get(), width, height);
        // rcMonitor is in the screen DC's coordinates. CAPTUREBLT also copies layered windows into
        // the frozen image.
        copied = frozen_.valid() && BitBlt(frozen_.dc(), 0, 0, width, height, screen.get(),
                                           mon.left, mon.top, SRCCOPY | CAPTUREBLT);
        if (copied) dimmed_ = render::DibSurface::create(screen.get(), width, height);
    }
    if (!copied || !dimmed_.valid()) return false;
    // GDI may still be writing the BitBlt into the DIB; flushing makes the pixels complete before
    // darken reads them.
    GdiFlush();
    // The pixel count is computed in size_t, so width times height cannot overflow int.
    darken(frozen_.pixels(), dimmed_.pixels(), size_t(width) * size_t(height));

    // 6. The window over the monitor, owned by the notch.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &SelectionWindow::proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = kSelectionClass;
    // The class is registered on every capture; a class that already exists from an earlier
    // capture is accepted.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    // WS_EX_TOOLWINDOW keeps it off the taskbar and the notch is its owner. this travels as
    // lpCreateParams to WM_NCCREATE. The window stays hidden until show.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSelectionClass, L"", WS_POPUP,
                                mon.left, mon.top, width, height,
                                reinterpret_cast<HWND>(request_.owner), nullptr, instance, this);
    return hwnd != nullptr;
}

bool SelectionWindow::show() {
    // 7. Scale, font, pens, buffered paint.
    const int32_t width = frozen_.width();
    const int32_t height = frozen_.height();
    // The window now exists on the monitor, so its DPI is the monitor's.
    const double s = interface_scale(width, dpi_for_window(hwnd_));
    // A negative height asks for the character height rather than the cell height, at least 1
    // pixel.
    font_.reset(CreateFontW(-std::max(scaled(14, s), 1), 0, 0, 0, 500, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    if (!font_) return false;
    pens_.add(outline_pen_width(s), kStrokeOutline);
    for (const uint32_t colour : kStrokeColours) pens_.add(colour_pen_width(s), colour);
    // Every pen must exist before the capture starts.
    if (!pens_.complete(1 + kStrokeColours.size())) return false;
    // A failed init is not fatal; paint then draws straight to the window DC.
    buffered_paint_.start();
    // burn_ draws into the frozen surface's DC, so burnt strokes become part of its pixels.
    // capture_ is created last, so handle sees null before everything it needs exists.
    burn_ = std::make_unique<GdiStrokes>(frozen_.dc(), pens_);
    capture_ = std::make_unique<AreaCapture>(*this, width, height, s);
    // 8. In front, with the keyboard.
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // If the system refuses the foreground, the start fails rather than leave a window without
    // keyboard input.
    if (GetForegroundWindow() != hwnd_) return false;
    SetFocus(hwnd_);
    return true;
}

bool SelectionWindow::open(CaptureRequest request, std::string folder, const RECT& monitor) {
    auto* w = new SelectionWindow(std::move(request), std::move(folder));
    // Holding depth_ means a WM_NCDESTROY during creation or the cleanup below only marks the
    // object dead.
    ++w->depth_;  // the object outlives a WM_NCDESTROY during the start
    const bool ok = w->create_window(monitor) && w->show();
    if (!ok) {
        w->quiet_ = true;  // the channel is dropped without a status
        // dead_ is checked so an already destroyed window is not destroyed twice.
        if (w->hwnd_ != nullptr && !w->dead_) DestroyWindow(w->hwnd_);
    }
    // Deleted here only when the window is gone or never existed. A live window's object is
    // deleted later by proc after WM_NCDESTROY.
    if (--w->depth_ == 0 && (w->dead_ || w->hwnd_ == nullptr)) delete w;
    return ok;
}

}  // namespace

bool start_area_capture(CaptureRequest request) {
    // 1. One selection window at a time.
    if (FindWindowW(kSelectionClass, nullptr) != nullptr) return false;
    // 2. The folder.
    auto fs = screenshots::system_scan_file_system();
    std::optional<std::string> folder =
        fs ? screenshots::resolve_folder(request.folder_setting, *fs) : std::nullopt;
    if (!folder) return false;

    // The scope lasts until return and covers the monitor query, the window's creation and show.
    ThreadDpiScope dpi_scope;  // 3.
    // 4. The monitor under the pointer, whole.
    POINT cursor{};
    // Physical cursor coordinates match the per-monitor-aware monitor rectangles.
    if (!GetPhysicalCursorPos(&cursor)) return false;
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return false;
    const RECT mon = info.rcMonitor;
    // An empty monitor rectangle is rejected, so the surfaces get positive sizes.
    if (mon.right <= mon.left || mon.bottom <= mon.top) return false;
    return SelectionWindow::open(std::move(request), std::move(*folder), mon);
}

}  // namespace halvane::capture
