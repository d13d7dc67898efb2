/*
 * Windows tests that run the real notification pieces: the reader thread ending when it has no
 * database or library, the folder watch, the shell app lookup, logo file reads with their
 * refusals, and a banner driven through a real notch window by tick messages. fresh_folder and
 * write_bytes set up files under the temp folder. ScopedEnv points LOCALAPPDATA at such a folder
 * for the length of a test, so the reader searches there. Each test removes what it created at its
 * end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/messages.h"
#include "app/notch_app.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/file_io.h"
#include "notifications/app_icon.h"
#include "notifications/notification_reader.h"
#include "notifications/reader_thread.h"
#include "render/renderer.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A 4 x 2 opaque red PNG.
const uint8_t kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7F,
    0xA8, 0x7D, 0x63, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x1F, 0x19, 0x33, 0xA0, 0x0B, 0x00, 0x00, 0x0F, 0x21, 0x0F, 0xF1, 0x04,
    0x37, 0xC6, 0x9F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Removes whatever an earlier run left before creating the folder, so each test starts from an
// empty one.
fs::path fresh_folder(const wchar_t* name) {
    const fs::path p = fs::temp_directory_path() / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Truncates any existing file, and an n of 0 leaves an empty file. Returns false when opening or
// writing failed.
bool write_bytes(const fs::path& p, const void* data, size_t n) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(n));
    return bool(out);
}

// Restores an environment variable when it ends.
struct ScopedEnv {
    // Kept as a pointer, so the string passed in must outlive the object.
    const wchar_t* name;
    std::wstring old;
    bool had;
    // Reads the old value before setting the new one. The 32768-character buffer matches the
    // largest environment value Windows allows.
    ScopedEnv(const wchar_t* n, const std::wstring& value) : name(n) {
        wchar_t buf[32768];
        const DWORD len = GetEnvironmentVariableW(n, buf, 32768);
        had = len > 0;
        if (had) old.assign(buf, len);
        SetEnvironmentVariableW(n, value.c_str());
    }
    // Passing nullptr removes the variable, so a variable that did not exist before is gone again.
    ~ScopedEnv() { SetEnvironmentVariableW(name, had ? old.c_str() : nullptr); }
};

// With LOCALAPPDATA aimed at an empty folder, the reader must still start and return a handle,
// then close its channel within 10 s. The empty-database case runs only where system_sqlite finds
// no library. The second half repeats this through a NotchApp, ticking up to 300 times 10 ms apart
// until the app reports unavailable.
TEST(NotificationReaderWin, EndsWithoutDatabaseOrLibraryAndTheAppReportsIt) {
    const fs::path base = fresh_folder(L"halvane-wpn-none");
    const ScopedEnv env(L"LOCALAPPDATA", base.wstring());
    struct Case {
        const char* name;
        bool make_file;
    } cases[] = {{"no database", false}, {"database, no winsqlite3.dll", true}};
    for (const Case& c : cases) {
        if (c.make_file) {
            if (notify::system_sqlite() != nullptr) continue;  // a system that has it
            fs::create_directories(base / "Microsoft/Windows/Notifications");
            ASSERT_TRUE(write_bytes(base / "Microsoft/Windows/Notifications/wpndatabase.db", "", 0));
        }
        std::optional<notify::ReaderHandle> h = notify::start_notification_reader();
        ASSERT_TRUE(h) << c.name;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!h->banners.closed() && std::chrono::steady_clock::now() < until) Sleep(10);
        EXPECT_TRUE(h->banners.closed()) << c.name;
    }

    // Through the app: after a few ticks the settings page's state says so.
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        HWND hwnd = create_notch_window(instance);
        ASSERT_NE(hwnd, nullptr);
        Win32Host host(hwnd);
        AppConfig config;
        config.smoke_mode = true;
        config.settings.notifications = true;
        NotchApp app(host, system_clock(), config);
        for (int i = 0; i < 300 && !app.notifications().unavailable(); ++i) {
            app.on_tick();
            Sleep(10);
        }
        EXPECT_TRUE(app.notifications().unavailable());
        DestroyWindow(hwnd);
    }
    fs::remove_all(base);
}

// A quiet folder times out after 50 ms. A file written from another thread 100 ms later must wake
// a wait of up to 5 s with Changed. The host is destroyed before the folder is removed.
TEST(NotificationReaderWin, FolderWatchSignalsAWrite) {
    const fs::path dir = fresh_folder(L"halvane-wpn-watch");
    auto host = notify::make_win_reader_host(dir.wstring());
    ASSERT_TRUE(host->watching());
    EXPECT_EQ(host->wait_change(50), notify::WaitResult::Timeout);
    std::thread writer([&] {
        Sleep(100);
        write_bytes(dir / "wpndatabase.db-wal", "x", 1);
    });
    EXPECT_EQ(host->wait_change(5000), notify::WaitResult::Changed);
    writer.join();
    host.reset();
    fs::remove_all(dir);
}

// shell_app_info runs between CoInitializeEx and CoUninitialize, and the host is released before
// CoUninitialize. An unknown id leaves the name empty and the icon either empty or a full
// kIconPixels image. default_app_name gives "App" for this id.
TEST(NotificationReaderWin, UnknownAppKeepsTheDefaultName) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto host = notify::make_win_reader_host(fs::temp_directory_path().wstring());
    notify::AppInfo info;
    host->shell_app_info("Halvane.NoSuchApp_0000000000000!App", info);
    EXPECT_TRUE(info.name.empty());
    EXPECT_TRUE(info.icon.empty() || info.icon.size() == notify::kIconPixels);
    EXPECT_EQ(notify::default_app_name("Halvane.NoSuchApp_0000000000000!App"), "App");
    host.reset();
    CoUninitialize();
}

TEST(NotificationReaderWin, LogoFiles) {
    const fs::path dir = fresh_folder(L"halvane-wpn-logo");
    ASSERT_TRUE(write_bytes(dir / "logo.png", kPng, sizeof kPng));
    {
        // big.png is the same PNG padded with zero bytes to kMaxLogoBytes + 1, one byte over the
        // cap.
        std::ofstream big(dir / "big.png", std::ios::binary);
        big.write(reinterpret_cast<const char*>(kPng), sizeof kPng);
        const std::string pad(notify::kMaxLogoBytes + 1 - sizeof kPng, '\0');
        big.write(pad.data(), std::streamsize(pad.size()));
    }
    const std::string d = path_to_utf8(dir);
    // read_local_file with the cap returns the bytes. logo_from_file_bytes scales them to
    // kIconPixels, and the first pixel is compared as a packed 32-bit value.
    const auto png = notify::read_local_file(d + "\\logo.png", notify::kMaxLogoBytes);
    ASSERT_TRUE(png);
    const auto logo = notify::logo_from_file_bytes(*png);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), notify::kIconPixels);
    EXPECT_EQ((*logo)[0], 0xFFFF0000u);
    struct Refused {
        const char* name;
        std::string path;
    } refused[] = {
        {"directory", d},
        {"UNC", "\\\\localhost\\C$\\windows\\win.ini"},
        {"oversized", d + "\\big.png"},
        {"missing", d + "\\none.png"},
        {"device", "\\\\.\\NUL"},
    };
    // Each of these must come back empty: a folder, a UNC share, a file one byte over the cap, a
    // missing file and a device path.
    for (const Refused& r : refused) {
        EXPECT_FALSE(notify::read_local_file(r.path, notify::kMaxLogoBytes)) << r.name;
    }
    fs::remove_all(dir);
}

// End to end in the real window: a reader (a test channel) sends a banner,
// the ticks grow the notch to 380 x 78, the banner is painted with its icon,
// and it ends and the notch shrinks back.
TEST(NotificationsWin, BannerInTheRealWindow) {
    // The window object is assembled by hand: a renderer, a host, and an app whose starter keeps
    // the sender in reader. Storing the object under GWLP_USERDATA lets the window's messages
    // reach it.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_notch_class(instance);
    HWND hwnd = create_notch_window(instance);
    ASSERT_NE(hwnd, nullptr);
    Sender<notify::Banner> reader;
    auto window = std::make_unique<NotchWindow>();
    window->hwnd = hwnd;
    window->renderer = render::Renderer::create(1.0f);
    window->host = std::make_unique<Win32Host>(hwnd);
    AppConfig config;
    config.start_notification_reader = [&]() -> std::optional<notify::ReaderHandle> {
        auto [tx, rx] = make_channel<notify::Banner>();
        reader = std::move(tx);
        return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
    };
    window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    window->app->request_placement();
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);

    notify::Banner b;
    b.app_id = "Microsoft.WindowsCalculator_8wekyb3d8bbwe!App";
    b.app_name = "Calculator";
    b.title = "Hello from a toast";
    b.body = "and its body text";
    b.icon.assign(notify::kIconPixels, 0xFF3060C0u);
    b.received = system_clock().now();
    // send returns whether the banner went into the channel, so a failed send stops the test here.
    ASSERT_TRUE(reader.send(b));

    // Drives the app for a span of wall time. Each pass delivers WM_APP_TICK synchronously,
    // dispatches whatever messages are queued, then sleeps 15 ms.
    auto run = [&](double seconds) {
        const double end = system_clock().now() + seconds;
        while (system_clock().now() < end) {
            SendMessageW(hwnd, WM_APP_TICK, 0, 0);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            Sleep(15);
        }
    };
    // After 1 s the real window is 380 x 78 and a bitmap exists for the banner.
    run(1.0);
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 380);
    EXPECT_EQ(r.bottom - r.top, 78);
    EXPECT_TRUE(window->app->state().banners.shown());
    EXPECT_TRUE(window->app->state().banners.bitmap);
    // Setting HALVANE_BANNER_SHOT writes the frame's top 78 rows, 380 four-byte pixels each, to
    // that path.
    if (const char* shot = std::getenv("HALVANE_BANNER_SHOT")) {
        // For a look at the frame: the frame surface as raw BGRA.
        const render::PixelBuffer& f = window->renderer->frame();
        std::ofstream out(shot, std::ios::binary);
        for (int y = 0; y < 78; ++y) {
            out.write(reinterpret_cast<const char*>(f.row(y)), 380 * 4);
        }
    }
    // Five more seconds outlast the banner: the window returns to 200 x 36 and current is empty.
    run(5.0);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 36);
    EXPECT_FALSE(window->app->state().banners.current);

    // The stored pointer is cleared before the window is destroyed.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace halvane
