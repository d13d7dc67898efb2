// The planner's text input through the real notch window: WM_CHAR units as
// the system delivers them reach the to-do list and its file.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/data_folder.h"
#include "app/messages.h"
#include "app/window_win.h"
#include "base/clock.h"

namespace halvane {
namespace {

struct PlannerWindow {
    std::filesystem::path appdata;
    std::unique_ptr<DataFolder> data;
    std::unique_ptr<NotchWindow> window;
    HWND hwnd = nullptr;

    PlannerWindow() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        hwnd = create_notch_window(instance);
        appdata = std::filesystem::temp_directory_path() / L"halvane-planner-wintest";
        std::filesystem::remove_all(appdata);
        std::filesystem::create_directories(appdata);
        data = std::make_unique<DataFolder>(appdata);
        window = std::make_unique<NotchWindow>();
        window->hwnd = hwnd;
        window->host = std::make_unique<Win32Host>(hwnd);
        AppConfig config;
        config.data = data.get();
        // Springs jump: the panel is open and settled after one tick.
        config.settings.follow_windows_animations = true;
        config.client_area_animation = false;
        window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
        window->app->request_placement();
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    ~PlannerWindow() {
        if (IsWindow(hwnd)) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            DestroyWindow(hwnd);
        }
        std::filesystem::remove_all(appdata);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) SendMessageW(hwnd, WM_APP_TICK, 0, 0);
    }
    // A click at page coordinates of the open panel (layout units = pixels
    // at 96 DPI; the page is centred in the 540-wide panel).
    void click(int x, int y) {
        const LPARAM at = MAKELPARAM(50 + x, y);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    }
    void chars(std::u16string_view units) {
        for (const char16_t u : units) SendMessageW(hwnd, WM_CHAR, WPARAM(u), 1);
    }
    // Runs the queue as the message loop does, translating key presses.
    void pump() {
        MSG m;
        while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
};

TEST(PlannerWin, TypedUnitsReachTheTodoFile) {
    PlannerWindow w;
    ASSERT_NE(w.hwnd, nullptr);
    w.window->app->open_panel();
    w.window->app->select_tab(Tab::Todo);
    w.ticks(3);
    ASSERT_TRUE(w.window->app->input_gated());

    w.click(100, 60);  // the input: the notch takes the keyboard
    EXPECT_TRUE(w.window->app->state().planner.todo.focused);
    EXPECT_EQ(GetFocus(), w.hwnd);

    w.chars(u"a");
    w.chars(u"\xD83D");  // an emoji as its two units
    w.chars(u"\xDE00");
    w.chars(u"b");
    // Backspace as the keyboard sends it: a key press that TranslateMessage
    // turns into the character 8; it deletes once.
    PostMessageW(w.hwnd, WM_KEYDOWN, VK_BACK, 1 | (LPARAM(MapVirtualKeyW(VK_BACK, 0)) << 16));
    w.pump();
    EXPECT_EQ(w.window->app->state().planner.todo.input.text(), "a\xF0\x9F\x98\x80");
    w.chars(u"\r");
    EXPECT_EQ(w.data->read("todos.txt").value_or("<none>"), "0\ta\xF0\x9F\x98\x80\n");

    // Characters with no focused field are the window's default business.
    w.click(100, 200);
    EXPECT_FALSE(w.window->app->state().planner.todo.focused);
    w.chars(u"z");
    EXPECT_EQ(w.window->app->state().planner.todo.input.text(), "");
}

}  // namespace
}  // namespace halvane
