#include "app/window_win.h"

#include <imm.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/displays_win.h"
#include "app/frame_pacer_win.h"
#include "app/messages.h"
#include "app/process_win.h"
#include "base/fatal.h"
#include "base/text.h"
#include "base/thread.h"
#include "base/wide_win.h"
#include "fullscreen/desktop_win.h"
#include "render/silhouette.h"
#include "screenshots/drag_out_win.h"
#include "shelf/shelf_shell.h"
#include "templates/text_metrics_win.h"
#include "text/translate.h"

namespace halvane {

FrameCountsObserver frame_counts_observer = nullptr;

namespace {

NotchWindow* window_of(HWND hwnd) {
    return reinterpret_cast<NotchWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

PointF client_point(LPARAM lp) {
    return PointF{float(GET_X_LPARAM(lp)), float(GET_Y_LPARAM(lp))};
}

bool is_input_message(UINT msg) {
    return (msg >= 0x100 && msg <= 0x20E) || msg == WM_MOUSELEAVE ||
           (msg >= WM_APP_DRAG_ENTER && msg <= WM_APP_DRAG_OVER);
}

// Draws the whole frame and hands it to the layered window.
void render_frame(NotchWindow& w) {
    RECT rc{};
    GetClientRect(w.hwnd, &rc);
    const int32_t width = rc.right - rc.left;
    const int32_t height = rc.bottom - rc.top;
    w.host->rebuild_renderer(w);
    if (!w.renderer || width <= 0 || height <= 0) return;
    const AppState& s = w.app->state();
    w.renderer->set_tick(s.ticks);
    w.renderer->begin_frame(width, height);
    w.app->paint(w.renderer->canvas());
    w.renderer->end_frame();
    const render::PixelBuffer& frame = w.renderer->frame();
    render::apply_silhouette(frame.pixels, std::min(width, frame.width),
                             std::min(height, frame.height), frame.stride, s.anim.open.value,
                             s.anim.banner.value, s.dpi_scale);
    if (const notch::Display* d = w.app->notch_display()) {
        w.renderer->present(w.hwnd, d->bounds, width, height);
    } else {
        w.renderer->present(w.hwnd, width, height);
    }
    if (frame_counts_observer != nullptr) frame_counts_observer(w.renderer->counts());
}

// Puts the input method's composition and candidate windows at the caret of
// the Templates page's focused field. imm32 is loaded by user32 in every
// process with an input method; it is looked up rather than imported.
void place_ime_windows(NotchWindow& w) {
    const std::optional<RectF> caret = w.app->templates().caret_in_window();
    if (!caret) return;
    static const HMODULE imm = win::load_system_library(L"imm32.dll");
    static auto* get_context = win::system_export<HIMC WINAPI(HWND)>(imm, "ImmGetContext");
    static auto* release_context =
        win::system_export<BOOL WINAPI(HWND, HIMC)>(imm, "ImmReleaseContext");
    static auto* set_composition =
        win::system_export<BOOL WINAPI(HIMC, LPCOMPOSITIONFORM)>(imm, "ImmSetCompositionWindow");
    static auto* set_candidate =
        win::system_export<BOOL WINAPI(HIMC, LPCANDIDATEFORM)>(imm, "ImmSetCandidateWindow");
    if (!get_context || !release_context || !set_composition || !set_candidate) return;
    const HIMC context = get_context(w.hwnd);
    if (context == nullptr) return;
    const float s = float(w.app->state().dpi_scale);
    const POINT top{LONG(caret->x * s), LONG(caret->y * s)};
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = top;
    set_composition(context, &composition);
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_CANDIDATEPOS;
    candidate.ptCurrentPos = POINT{top.x, LONG((caret->y + caret->h) * s)};
    set_candidate(context, &candidate);
    release_context(w.hwnd, context);
}

void paint(NotchWindow& w) {
    PAINTSTRUCT ps;
    BeginPaint(w.hwnd, &ps);
    w.host->frame_pending = false;
    render_frame(w);
    EndPaint(w.hwnd, &ps);
}

// A key press during a shortcut capture, with the modifiers held right now.
settings_page::CaptureKey capture_key(WPARAM wp, LPARAM lp) {
    settings_page::CaptureKey k;
    k.vk = static_cast<uint32_t>(wp);
    k.repeat = (lp & (LPARAM(1) << 30)) != 0;
    if (GetKeyState(VK_MENU) < 0) k.modifiers |= kModAlt;
    if (GetKeyState(VK_CONTROL) < 0) k.modifiers |= kModCtrl;
    if (GetKeyState(VK_SHIFT) < 0) k.modifiers |= kModShift;
    k.win_down = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0;
    return k;
}

LRESULT dispatch(NotchWindow& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    NotchApp& app = *w.app;
    AppState& s = app.state();
    // The shortcut capture sees every key press first and consumes it.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && s.shortcut_capturing) {
        app.on_capture_key(capture_key(wp, lp));
        return 0;
    }
    if (s.taskbar_created_message != 0 && msg == s.taskbar_created_message) {
        app.on_taskbar_created();
        return 0;
    }
    switch (msg) {
        case WM_DESTROY:
            // OLE itself stays up until the message loop has ended: a drag-out
            // or the file dialog may still be running below this call.
            app.on_destroy();
            if (w.drop_target) RevokeDragDrop(hwnd);
            PostQuitMessage(0);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // At sign-out or shutdown the process ends after this message,
            // without WM_DESTROY: save now what WM_DESTROY would.
            if (wp) app.on_end_session();
            return 0;
        case WM_SYSCOMMAND:
            // Alt+F4 on the activated notch must not end the resident
            // program; WM_CLOSE itself still does.
            if ((wp & 0xFFF0) == SC_CLOSE) return 0;
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_KILLFOCUS:
            app.on_kill_focus();
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_PAINT:
            paint(w);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETTINGCHANGE:
            app.on_setting_change(client_area_animation());
            return 0;
        case WM_DISPLAYCHANGE:
            w.host->display_changed();
            app.on_display_change();
            return 0;
        case WM_DEVICECHANGE:
            if (is_monitor_device_change(wp, lp)) {
                w.host->display_changed();
                app.on_display_change();
            }
            return TRUE;
        case WM_DPICHANGED:
            // The suggested rectangle is not used: the notch places itself
            // at the top centre of its display at the new scale.
            w.host->display_changed();
            app.on_dpi_changed(LOWORD(wp));
            return 0;
        case WM_KEYDOWN:
            if (app.on_key_down(static_cast<uint32_t>(wp),
                                KeyMods{GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                                        GetKeyState(VK_MENU) < 0})) {
                return 0;
            }
            if (wp == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) && app.on_select_all()) return 0;
            if (wp != VK_ESCAPE) return DefWindowProcW(hwnd, msg, wp, lp);
            app.on_escape();
            return 0;
        case WM_IME_STARTCOMPOSITION:
            place_ime_windows(w);
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_CHAR:
            if (app.on_page_char(static_cast<char16_t>(wp))) return 0;
            if (!app.on_char(static_cast<char16_t>(wp))) return DefWindowProcW(hwnd, msg, wp, lp);
            return 0;
        case WM_MOUSEMOVE:
            app.on_mouse_move(client_point(lp));
            return 0;
        case WM_LBUTTONDOWN:
            app.on_left_down(client_point(lp), (wp & MK_CONTROL) != 0, (wp & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONUP:
            app.on_left_up(client_point(lp));
            return 0;
        case WM_RBUTTONUP:
            app.on_right_up(client_point(lp));
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            app.on_wheel(client_point(lp), GET_WHEEL_DELTA_WPARAM(wp), msg == WM_MOUSEHWHEEL);
            return 0;
        case WM_CAPTURECHANGED:
            app.on_capture_changed();
            return 0;
        case WM_CANCELMODE:
            app.on_cancel_mode();
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wp);
            if (s.drag_out_in_progress) {
                DragFinish(drop);
                return 0;
            }
            const std::vector<std::string> paths = shelf::hdrop_paths(drop);
            DragFinish(drop);
            app.on_drop_files_message(paths);
            return 0;
        }
        case WM_MOUSELEAVE:
            app.on_mouse_leave();
            return 0;
        case WM_APP_TRAY:
            app.on_tray(LOWORD(lp));
            return 0;
        case WM_HOTKEY:
            app.on_hotkey(static_cast<int>(wp));
            return 0;
        case WM_CLIPBOARDUPDATE:
            app.on_clipboard_message(false);
            return 0;
        case WM_APP_CLIPBOARD_DONE:
            app.on_clipboard_message(true);
            return 0;
        case WM_APP_TEMPLATE_CLIPBOARD_DONE:
            app.on_template_clipboard_message(false);
            return 0;
        case WM_APP_TEMPLATE_SEARCH_PASTE:
            app.on_template_clipboard_message(true);
            return 0;
        case WM_APP_SCREENSHOTS_SCANNED:
            app.on_screenshots_scanned();
            return 0;
        case WM_APP_SCREENSHOT_SAVED:
            app.on_screenshot_saved();
            return 0;
        case WM_APP_UPDATE_PROGRESS:
            app.on_update_progress();
            return 0;
        // The tick and the drop target's messages arrive as sent messages,
        // which the system calls back and would let a fault pass silently.
        case WM_APP_TICK: {
            const FaultGuard guard;
            app.on_tick();
            return 0;
        }
        case WM_APP_DRAG_ENTER: {
            const FaultGuard guard;
            return app.on_drag_enter() ? kRefuseDrop : 0;
        }
        case WM_APP_DRAG_LEAVE: {
            const FaultGuard guard;
            app.on_drag_leave();
            return 0;
        }
        case WM_APP_DROP_FILES: {
            // Only the list this thread is sending right now; anything else
            // carrying this number is another program's and is not read.
            if (!accept_pointer_message(wp)) return kRefuseDrop;
            const FaultGuard guard;
            const auto* paths = reinterpret_cast<const std::vector<std::string>*>(wp);
            return app.on_drop_files(*paths) ? kRefuseDrop : 0;
        }
        case WM_APP_DRAG_OVER: {
            const FaultGuard guard;
            return app.on_drag_over(PointF{float(static_cast<LONG>(wp)), float(static_cast<LONG>(lp))})
                       ? kRefuseDrop
                       : 0;
        }
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

// --- host --------------------------------------------------------------------------

void Win32Host::take_keyboard_focus() {
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
}

templates::TextMetrics* Win32Host::text_metrics() {
    if (!text_metrics_) {
        NotchWindow* w = window_of(hwnd_);
        if (w == nullptr || !w->renderer) return nullptr;
        text_metrics_ = std::make_unique<templates::GdiTextMetrics>(
            w->renderer->font(render::FontSlot::Font12), w->renderer->scale(),
            &w->renderer->fallback_fonts(), static_cast<size_t>(render::FontSlot::Font12));
    }
    return text_metrics_.get();
}

void Win32Host::invalidate() {
    frame_pending = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
}
void Win32Host::update_window() {
    // Paint within the tick. The frame is drawn here rather than through
    // UpdateWindow: the tick arrives as a message sent from the pacer thread,
    // and Wine can block UpdateWindow inside such a call.
    // A layered window's update region is not reliable under Wine, so the
    // pending frame is tracked here.
    NotchWindow* w = window_of(hwnd_);
    if (w == nullptr || !frame_pending) return;
    frame_pending = false;
    ValidateRect(hwnd_, nullptr);
    render_frame(*w);
}

bool Win32Host::place_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    return SetWindowPos(hwnd_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE) != FALSE;
}

// Asked a few times a second by the covering check; each system metric
// query may consult the display configuration, so the width is kept until
// the displays change.
int32_t Win32Host::screen_width() {
    if (screen_width_ <= 0) screen_width_ = GetSystemMetrics(SM_CXSCREEN);
    return screen_width_;
}

void Win32Host::display_changed() {
    screen_width_ = 0;
    if (desktop_) desktop_->display_changed();
}

std::vector<notch::Display> Win32Host::displays() { return list_displays(); }

std::optional<Host::ScreenPoint> Win32Host::pointer_on_screen() {
    POINT p{};
    if (!GetCursorPos(&p)) return std::nullopt;
    return ScreenPoint{p.x, p.y};
}

void Win32Host::set_scale(double dpi_scale) { pending_scale_ = dpi_scale; }

void Win32Host::rebuild_renderer(NotchWindow& w) {
    if (!pending_scale_) return;
    const float scale = float(*pending_scale_);
    pending_scale_.reset();
    if (w.renderer && w.renderer->scale() == scale) return;
    // The editor's metrics hold a font of the old renderer.
    text_metrics_.reset();
    w.renderer.reset();
    w.renderer = render::Renderer::create(scale);
    if (!cover_art_.empty()) w.renderer->set_cover_art(cover_art_);
    if (!banner_icon_.empty()) w.renderer->set_banner_icon(banner_icon_);
}

RectI Win32Host::window_rect() {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return RectI{r.left, r.top, r.right, r.bottom};
}

PointF Win32Host::cursor_in_window() {
    POINT p{};
    GetCursorPos(&p);
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return PointF{float(p.x - r.left), float(p.y - r.top)};
}

void Win32Host::set_capture() { SetCapture(hwnd_); }
void Win32Host::release_capture() { ReleaseCapture(); }

void Win32Host::track_mouse_leave() {
    // Asked on every pointer move. The query is answered from the thread's
    // own state; arming again makes the system look for the window under the
    // pointer and restart its leave timer (under Wine, round trips to the
    // window server), so that is done only when no leave is tracked here.
    TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
    if (TrackMouseEvent(&q) && (q.dwFlags & TME_LEAVE) != 0 && q.hwndTrack == hwnd_) return;
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
    TrackMouseEvent(&t);
}

int32_t Win32Host::drag_distance_x() { return std::max(1, GetSystemMetrics(SM_CXDRAG)); }
int32_t Win32Host::drag_distance_y() { return std::max(1, GetSystemMetrics(SM_CYDRAG)); }

void Win32Host::post_drag_out() { PostMessageW(hwnd_, WM_APP_DRAG_OUT, 0, 0); }

intptr_t Win32Host::send_to_self(uint32_t message, const std::vector<std::string>* paths) {
    return send_pointer_message(hwnd_, message, paths);
}

void Win32Host::open_path(std::string_view path) { shelf::open_path(path); }
void Win32Host::reveal_path(std::string_view path) { shelf::reveal_path(path); }
std::vector<std::string> Win32Host::choose_files() { return shelf::choose_files(hwnd_); }


void Win32Host::warning_box(std::string_view text) {
    MessageBoxW(hwnd_, wide(text).c_str(), kWindowTitle, MB_ICONWARNING | MB_OK);
}

void Win32Host::set_banner_icon(std::span<const uint32_t> pixels) {
    banner_icon_.assign(pixels.begin(), pixels.end());
    NotchWindow* w = window_of(hwnd_);
    if (w != nullptr && w->renderer) w->renderer->set_banner_icon(pixels);
}

void Win32Host::open_app(std::string_view parameters) {
    ShellExecuteW(hwnd_, L"open", L"explorer.exe", wide(parameters).c_str(), nullptr,
                  SW_SHOWNORMAL);
}

fullscreen::ScreenHost* Win32Host::desktop() {
    if (!desktop_) desktop_ = fullscreen::make_win32_desktop(hwnd_);
    return desktop_.get();
}

bool Win32Host::presentation_mode() {
    QUERY_USER_NOTIFICATION_STATE state{};
    return SUCCEEDED(SHQueryUserNotificationState(&state)) && state == QUNS_PRESENTATION_MODE;
}

void Win32Host::trim_working_set() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1),
                             static_cast<SIZE_T>(-1));
}

void Win32Host::destroy_window() { DestroyWindow(hwnd_); }

void Win32Host::write_smoke_result(std::string_view line) {
    std::ofstream out("smoke-result.txt", std::ios::binary | std::ios::trunc);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void Win32Host::beep_asterisk() { MessageBeep(MB_ICONASTERISK); }

void Win32Host::set_ime_position(PointF px) {
    // imm32 is looked up on first use: most runs never type into the planner.
    using GetContextFn = HIMC WINAPI(HWND);
    using SetWindowFn = BOOL WINAPI(HIMC, LPCOMPOSITIONFORM);
    using ReleaseFn = BOOL WINAPI(HWND, HIMC);
    static const HMODULE imm = win::load_system_library(L"imm32.dll");
    static auto* const get_context = win::system_export<GetContextFn>(imm, "ImmGetContext");
    static auto* const set_window = win::system_export<SetWindowFn>(imm, "ImmSetCompositionWindow");
    static auto* const release = win::system_export<ReleaseFn>(imm, "ImmReleaseContext");
    if (get_context == nullptr || set_window == nullptr || release == nullptr) return;
    HIMC context = get_context(hwnd_);
    if (context == nullptr) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = POINT{LONG(std::lround(px.x)), LONG(std::lround(px.y))};
    set_window(context, &form);
    release(hwnd_, context);
}

void Win32Host::set_cover_art(std::span<const uint32_t> pixels) {
    cover_art_.assign(pixels.begin(), pixels.end());
    NotchWindow* w = window_of(hwnd_);
    if (w != nullptr && w->renderer) w->renderer->set_cover_art(pixels);
}

// --- window --------------------------------------------------------------------------

LRESULT CALLBACK notch_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    NotchWindow* w = window_of(hwnd);
    if (w == nullptr || !w->app) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_MOUSEMOVE) {
        // A move wakes the pacer only when it changed what is shown (a
        // hover, the panel opening, a drag): the pointer crossing a card
        // or the panel's background needs no frame and no ticks.
        const LRESULT result = dispatch(*w, hwnd, msg, wp, lp);
        if (w->host->frame_pending) {
            PacerShared& pacer = *w->app->state().pacer;
            if (wake_for_input(pacer)) pacer.parker.unpark();
        }
        return result;
    }
    if (is_input_message(msg)) {
        PacerShared& pacer = *w->app->state().pacer;
        if (wake_for_input(pacer)) pacer.parker.unpark();
    }
    return dispatch(*w, hwnd, msg, wp, lp);
}

bool register_notch_class(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = notch_window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kNotchClassName;
    return RegisterClassExW(&wc) != 0;
}

HWND create_notch_window(HINSTANCE instance) {
    return CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kNotchClassName,
                           kWindowTitle, WS_POPUP, 0, 0, 248, 42, nullptr, nullptr, instance,
                           nullptr);
}

std::optional<bool> client_area_animation() {
    BOOL on = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return std::nullopt;
    return on != FALSE;
}

bool start_frame_pacer(NotchWindow& w) {
    return start_detached_thread("frame-pacer",
                                 [start = PacerStart{w.hwnd, w.app->state().pacer}] { pacer_main(start); });
}

void run_drag_out(HWND hwnd) {
    NotchWindow* w = window_of(hwnd);
    if (w == nullptr || !w->app) return;
    AppState& s = w->app->state();
    DragOutRequest request = std::move(s.drag_out);
    s.drag_out = DragOutRequest{};
    if (request.kind == DragOutRequest::Kind::None) return;

    s.drag_out_in_progress = true;
    w->drop_target->set_state(DropAccept::Disabled);
    DragAcceptFiles(hwnd, FALSE);

    if (request.kind == DragOutRequest::Kind::Screenshots) {
        const auto items = w->app->screenshots().items_for_drag(request.paths);
        if (!items || !screenshots::run_screenshot_drag(hwnd, *items))
            w->host->warning_box(translate("A selected file is unavailable for dragging."));
    }
    if (request.kind == DragOutRequest::Kind::ShelfFiles) {
        if (shelf::DragData data = shelf::build_drag_data(request.paths)) {
            DWORD effect = 0;
            SHDoDragDrop(hwnd, data.get(), nullptr, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        }
    }

    if (window_of(hwnd) != w) {
        w->drop_target->set_state(DropAccept::NotAccepting);
        return;
    }
    // Drops of our own files that slipped through while the drag ran.
    MSG m;
    while (PeekMessageW(&m, hwnd, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        DragFinish(reinterpret_cast<HDROP>(m.wParam));
    }
    w->drop_target->set_state(DropAccept::NotAccepting);
    DragAcceptFiles(hwnd, TRUE);

    bool outside = false;
    if (request.kind == DragOutRequest::Kind::ShelfFiles) {
        POINT p{};
        RECT r{};
        GetCursorPos(&p);
        GetWindowRect(hwnd, &r);
        outside = !PtInRect(&r, p);
    }
    w->app->on_drag_out_finished(outside);
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace halvane
