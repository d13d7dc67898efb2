// Start-up, the message loop and shutdown of the notch.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <memory>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/displays_win.h"
#include "app/messages.h"
#include "app/process_win.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/fatal.h"
#include "base/handles_win.h"
#include "clipboard/clipboard_win.h"
#include "media/audio_win.h"
#include "media/companion_win.h"
#include "update/update_system.h"

using namespace halvane;

namespace {

constexpr wchar_t kMutexName[] = L"Local\\HalvaneTirrelEdition.4fb98533";

bool command_line_has_smoke_test() {
    const wchar_t* line = GetCommandLineW();
    const std::wstring_view w(line ? line : L"");
    return has_smoke_test_switch(split_command_line(std::u16string(w.begin(), w.end())));
}

AppConfig load_config(HWND hwnd, bool smoke) {
    AppConfig c;
    c.smoke_mode = smoke;
    if (smoke) {
        c.settings = Settings{};
        c.tabs = TabSet{};
        set_ui_english(false);
    } else {
        c.data = &data_folder();
        c.settings = load_settings(data_folder());
        set_ui_english(c.settings.language == Language::English);
        c.tabs = load_edition(
            [](std::string_view n, uint64_t max_bytes) { return data_folder().read(n, max_bytes); });
    }
    c.screenshots_system = screenshots::make_screenshots_system(
        uintptr_t(hwnd), WM_APP_SCREENSHOTS_SCANNED, WM_APP_SCREENSHOT_SAVED);
    c.dpi_scale = double(window_dpi(hwnd)) / 96.0;
    if (c.dpi_scale <= 0) c.dpi_scale = 1.0;
    if (c.settings.follow_windows_animations) c.client_area_animation = client_area_animation();
    if (!smoke) c.media_broker = media::make_media_broker();
    if (!smoke) {
        c.volume.audio = media::make_system_audio();
        c.volume.companion = media::make_companion_runner();
    }
    c.lyrics_services = program_lyrics_services();
    c.start_area_capture = [hwnd](capture::CaptureRequest r) {
        r.owner = uintptr_t(hwnd);
        r.saved_message = WM_APP_SCREENSHOT_SAVED;
        return capture::start_area_capture(std::move(r));
    };
    c.update_system = update::make_update_system(uintptr_t(hwnd), WM_APP_UPDATE_PROGRESS, update::program_update_server());
    return c;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // 1. Fatal internal errors write one line and nothing else. System DLLs
    // come from the system folder only.
    install_fatal_error_hook();
    prepare_process();

    // 2. One instance per session; a second start leaves silently.
    SetLastError(0);
    const win::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, kMutexName));
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    // 3. OLE (until the message loop has ended) and DPI awareness: per
    // monitor where the system has it, so that the notch is drawn at the
    // scale of the display that shows it, else system-wide.
    const win::ScopedOle ole;
    prepare_com();
    make_process_dpi_aware();

    // 4, 5. The window.
    if (!register_notch_class(instance)) return 0;
    HWND hwnd = create_notch_window(instance);
    if (hwnd == nullptr) return 0;

    // 6. File drops, also from lower-integrity processes.
    DragAcceptFiles(hwnd, TRUE);
    ChangeWindowMessageFilter(WM_DROPFILES, MSGFLT_ADD);
    ChangeWindowMessageFilter(0x49, MSGFLT_ADD);
    ChangeWindowMessageFilter(WM_COPYDATA, MSGFLT_ADD);
    auto window = std::make_unique<NotchWindow>();
    window->hwnd = hwnd;
    window->drop_target = NotchDropTarget::create(hwnd);
    RegisterDragDrop(hwnd, window->drop_target.get());

    // 7, 8. Command line and the application state.
    const bool smoke = command_line_has_smoke_test();
    AppConfig config = load_config(hwnd, smoke);
    window->clipboard = clipboard::make_win32_clipboard_system(hwnd, WM_APP_CLIPBOARD_DONE);
    config.clipboard = window->clipboard.get();
    window->renderer = render::Renderer::create(float(config.dpi_scale));
    window->host = std::make_unique<Win32Host>(hwnd);
    // Tray icon, Run value and the shortcut: none in smoke-test mode.
    if (!smoke) window->tray = std::make_unique<tray::Win32TraySystem>(hwnd, WM_APP_TRAY);
    config.tray_system = window->tray.get();
    window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);

    // 9. From here on the window procedure is live.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    if (!smoke) window->monitor_notify = register_monitor_notifications(hwnd);

    // 12. First placement, then show without activating. The first frame is
    // presented before the window is shown, so it appears with its content
    // rather than on the first tick.
    window->app->request_placement();
    window->host->invalidate();
    window->host->update_window();
    if (!window->app->start_up_fullscreen_check()) ShowWindow(hwnd, SW_SHOWNOACTIVATE);

    // 13. The frame pacer.
    if (!start_frame_pacer(*window)) fatal_error("failed to spawn thread");

    // 14. The message loop; drag-outs run here, outside the window procedure.
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (msg.message == WM_APP_DRAG_OUT && msg.hwnd == hwnd) {
            run_drag_out(hwnd);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // Shutdown: stop the pacer (not joined), release the renderer and the
    // state; OLE and the mutex end with their holders.
    if (window->app) {
        PacerShared& pacer = *window->app->state().pacer;
        pacer.running.store(false);
        pacer.parker.unpark();
    }
    if (window->monitor_notify != nullptr) UnregisterDeviceNotification(window->monitor_notify);
    window->renderer.reset();
    window.reset();
    return 0;
}
