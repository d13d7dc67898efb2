// The selection window for real: a pattern painted over the screen, the
// capture started, an area selected and marked up with synthetic messages,
// Enter, and the saved PNG read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/image_decode.h"
#include "capture/capture_start.h"
#include "screenshots/save_job.h"

namespace halvane::capture {
namespace {

using screenshots::SaveStatus;
// The message the save job posts to the owner when it finishes; owner_proc counts it.
constexpr UINT kSavedMessage = 0x8066;

// Each pixel's colour comes from its coordinates, so any saved pixel can be checked against its
// screen position. Each channel wraps at 256: (100,80) gives red 700 & 255 = 188, green 400 & 255
// = 144 and blue 540 & 255 = 28.
uint32_t pattern(int x, int y) {
    return (uint32_t((x * 7) & 0xFF) << 16) | (uint32_t((y * 5) & 0xFF) << 8) |
           uint32_t(((x + y) * 3) & 0xFF);
}

// Dispatches every queued message without blocking, then returns.
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A global, because the window procedure has no other way to reach test state; tests reset it
// before each start.
int saved_posts = 0;

LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSavedMessage) ++saved_posts;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Paints the pattern over the whole client area as a top-down 32-bit DIB (negative height).
// Returning 1 for WM_ERASEBKGND skips the default erase, so nothing but the pattern is drawn.
LRESULT CALLBACK pattern_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        const int w = rc.right, h = rc.bottom;
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = pattern(x, y);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), px.data(), &bmi,
                          DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A failing RegisterClassW is not checked. In a later test the class already exists, and
// CreateWindowExW then uses the one registered first.
HWND make_window(const wchar_t* cls, WNDPROC proc, DWORD ex, DWORD style, int x, int y, int w,
                 int h) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(ex, cls, L"", style, x, y, w, h, nullptr, nullptr, wc.hInstance,
                           nullptr);
}

// A per-process folder under the temp path, emptied first so files_in sees only this run's output.
std::filesystem::path temp_folder() {
    wchar_t buf[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, buf);
    const auto p = std::filesystem::path(buf) /
                   ("halvane-capture-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(p);
    return p;
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // The error_code form gives an empty list for a folder that was never created, instead of
    // throwing.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

struct Session {
    // A hidden 1 by 1 tool window that receives the saved message.
    HWND owner = nullptr;
    std::filesystem::path folder = temp_folder();
    std::optional<Receiver<SaveStatus>> result;

    Session() {
        owner = make_window(L"HalvaneCaptureTestOwner", owner_proc, WS_EX_TOOLWINDOW, WS_POPUP, 0,
                            0, 1, 1);
    }
    ~Session() {
        DestroyWindow(owner);
        std::filesystem::remove_all(folder);
    }
    // The save job runs directly inside start_save with the system file system and posts
    // kSavedMessage to the owner. Returns false when a capture is already running.
    bool start() {
        auto [tx, rx] = make_channel<SaveStatus>();
        result.emplace(std::move(rx));
        CaptureRequest r;
        r.owner = uintptr_t(owner);
        r.saved_message = kSavedMessage;
        r.folder_setting = path_to_utf8(folder);
        r.result = std::move(tx);
        HWND o = owner;
        r.start_save = [o](screenshots::SaveJob job) {
            auto fs = screenshots::system_save_file_system();
            screenshots::run_save_job(std::move(job), *fs, [o](uintptr_t) {
                PostMessageW(o, kSavedMessage, 0, 0);
            });
        };
        return start_area_capture(std::move(r));
    }
    // Finds the selection window by its class; nullptr once it is gone.
    static HWND selection() { return FindWindowW(kSelectionClass, nullptr); }
};

LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

class CaptureWin : public ::testing::Test {
protected:
    // A topmost, full-screen pattern window is brought to the front with the cursor centred.
    // Messages are pumped for about 200 ms and GDI flushed, so the pattern is on screen before a
    // capture takes its picture.
    void SetUp() override {
        sw = GetSystemMetrics(SM_CXSCREEN);
        sh = GetSystemMetrics(SM_CYSCREEN);
        pattern_window = make_window(L"HalvaneCaptureTestPattern", pattern_proc, WS_EX_TOPMOST,
                                     WS_POPUP | WS_VISIBLE, 0, 0, sw, sh);
        ASSERT_NE(pattern_window, nullptr);
        SetForegroundWindow(pattern_window);
        UpdateWindow(pattern_window);
        SetCursorPos(sw / 2, sh / 2);
        for (int i = 0; i < 20; ++i) {
            pump();
            Sleep(10);
        }
        GdiFlush();
    }
    void TearDown() override {
        // Removes a selection window left behind by a test that stopped early.
        if (HWND s = Session::selection()) DestroyWindow(s);
        DestroyWindow(pattern_window);
        pump();
    }
    int sw = 0, sh = 0;
    HWND pattern_window = nullptr;
};

TEST_F(CaptureWin, SelectDrawAndSaveGivesThePatternWithTheStroke) {
    Session session;
    saved_posts = 0;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.start());
    HWND sel = Session::selection();
    ASSERT_NE(sel, nullptr);
    UpdateWindow(sel);
    const auto t1 = std::chrono::steady_clock::now();
    // The selection window must take the foreground and cover the whole screen.
    EXPECT_EQ(GetForegroundWindow(), sel);
    RECT wr;
    GetWindowRect(sel, &wr);
    EXPECT_EQ(wr.right - wr.left, sw);
    EXPECT_EQ(wr.bottom - wr.top, sh);

    // A second start while this one runs is refused.
    Session other;
    EXPECT_FALSE(other.start());
    EXPECT_EQ(Session::selection(), sel);

    // Select (100, 80) to (260, 180), with a timed drag on the way.
    SendMessageW(sel, WM_LBUTTONDOWN, MK_LBUTTON, at(260, 180));
    const auto d0 = std::chrono::steady_clock::now();
    constexpr int kMoves = 40;
    for (int i = 0; i < kMoves; ++i) {
        SendMessageW(sel, WM_MOUSEMOVE, MK_LBUTTON, at(250 - i * 3, 170 - i * 2));
        UpdateWindow(sel);
    }
    const auto d1 = std::chrono::steady_clock::now();
    SendMessageW(sel, WM_MOUSEMOVE, MK_LBUTTON, at(100, 80));
    SendMessageW(sel, WM_LBUTTONUP, 0, at(100, 80));
    UpdateWindow(sel);
    // A rectangle stroke (the default tool, colour #FFD300) inside it.
    SendMessageW(sel, WM_LBUTTONDOWN, MK_LBUTTON, at(130, 110));
    SendMessageW(sel, WM_MOUSEMOVE, MK_LBUTTON, at(200, 150));
    SendMessageW(sel, WM_LBUTTONUP, 0, at(200, 150));
    UpdateWindow(sel);
    SendMessageW(sel, WM_KEYDOWN, VK_RETURN, 1);
    // Enter closes the window; pumping delivers the saved message posted by the save job.
    pump();
    EXPECT_EQ(Session::selection(), nullptr);
    EXPECT_EQ(session.result->try_recv(), std::optional<SaveStatus>(SaveStatus::Saved));
    EXPECT_EQ(saved_posts, 1);

    std::printf("[ capture  ] start to painted window %.1f ms at %dx%d; drag repaint %.2f ms\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), sw, sh,
                std::chrono::duration<double, std::milli>(d1 - d0).count() / kMoves);

    const auto files = files_in(session.folder);
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto img = decode_image_rgba(bytes, size_t(64) << 20);
    ASSERT_TRUE(img.has_value());
    // (260-100) by (180-80) gives 160 by 100.
    ASSERT_EQ(img->width, 160u);
    ASSERT_EQ(img->height, 100u);
    int stroke = 0, outline = 0, other_pixels = 0;
    for (uint32_t y = 0; y < img->height; ++y) {
        for (uint32_t x = 0; x < img->width; ++x) {
            const uint8_t* p = &img->rgba[(size_t(y) * img->width + x) * 4];
            const uint32_t got = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            // Image pixel (x,y) came from screen (x+100, y+80), the selection's top-left, since
            // the pattern window sits at 0,0.
            const int sx = int(x) + 100, sy = int(y) + 80;
            if (got == pattern(sx, sy)) continue;
            // Only near the stroke's outline (130,110)-(200,150), pen 5 wide.
            const bool near_x = sx >= 127 && sx <= 203 && sy >= 107 && sy <= 153;
            const bool inner = sx >= 134 && sx <= 196 && sy >= 114 && sy <= 146;
            if (got == 0xFFD300 && near_x && !inner) ++stroke;
            else if (got == 0x1B181C && near_x && !inner) ++outline;
            else ++other_pixels;
        }
    }
    EXPECT_EQ(other_pixels, 0);
    // More than 2*(70+40) = 220 pixels each, the perimeter of the 70 by 40 stroke rectangle.
    EXPECT_GT(stroke, 2 * (70 + 40));
    EXPECT_GT(outline, 2 * (70 + 40));
}

TEST_F(CaptureWin, EscapeAndDeactivationCancelAndWriteNothing) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "deactivation");
        Session session;
        saved_posts = 0;
        ASSERT_TRUE(session.start());
        HWND sel = Session::selection();
        ASSERT_NE(sel, nullptr);
        // Press and release at different points with no move between them, then cancel by Esc or
        // by handing the foreground back to the pattern window.
        SendMessageW(sel, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
        SendMessageW(sel, WM_LBUTTONUP, 0, at(90, 70));
        if (escape) {
            SendMessageW(sel, WM_KEYDOWN, VK_ESCAPE, 1);
        } else {
            SetForegroundWindow(pattern_window);
        }
        pump();
        EXPECT_EQ(Session::selection(), nullptr);
        EXPECT_EQ(session.result->try_recv(), std::optional<SaveStatus>(SaveStatus::Cancelled));
        // The owner is told once even when nothing is saved, and no file is written.
        EXPECT_EQ(saved_posts, 1);
        EXPECT_TRUE(files_in(session.folder).empty());
    }
}

}  // namespace
}  // namespace halvane::capture
