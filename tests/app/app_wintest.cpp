// The program's start-up, window and drop target under Wine.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/data_folder.h"
#include "app/drop_target_win.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/file_io.h"
#include "shelf/shelf_shell.h"

namespace halvane {
namespace {

std::filesystem::path program_path() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path().parent_path() / L"halvane.exe";
}

std::filesystem::path temp_folder(const wchar_t* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Child {
    PROCESS_INFORMATION pi{};
    bool started = false;

    Child(const std::wstring& args, const std::filesystem::path& appdata) {
        std::wstring cmd = L"\"" + program_path().wstring() + L"\" " + args;
        SetEnvironmentVariableW(L"APPDATA", appdata.c_str());
        STARTUPINFOW si{sizeof si};
        started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 appdata.c_str(), &si, &pi) != 0;
    }
    ~Child() {
        if (!started) return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 9);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // Exit code, or -1 when it did not end in time.
    long wait(DWORD ms) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return long(code);
    }
};

int count_notch_windows() {
    int count = 0;
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            wchar_t cls[64];
            if (GetClassNameW(hwnd, cls, 64) && wcscmp(cls, L"HalvaneTirrelEdition.Notch") == 0) {
                ++*reinterpret_cast<int*>(lp);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

HWND wait_for_notch(DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (HWND h = FindWindowW(L"HalvaneTirrelEdition.Notch", L"Halvane Tirrel Edition")) {
            if (IsWindowVisible(h)) return h;
        }
        Sleep(50);
    }
    return nullptr;
}

TEST(ProgramWin, OneInstanceTopmostLayeredNotchAtTopCentre) {
    const auto appdata = temp_folder(L"halvane-instance-test");
    Child first(L"", appdata);
    ASSERT_TRUE(first.started);
    HWND notch = wait_for_notch(20000);
    ASSERT_NE(notch, nullptr);

    const LONG_PTR ex = GetWindowLongPtrW(notch, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrW(notch, GWL_STYLE) & WS_POPUP);

    // Collapsed: 200 x 36 layout units, centred, at the top.
    RECT r{};
    for (int i = 0; i < 40; ++i) {  // the first placement may still be on its way
        GetWindowRect(notch, &r);
        if (r.right - r.left != 248) break;
        Sleep(50);
    }
    HDC screen = GetDC(nullptr);
    const double scale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    const LONG w = LONG(std::lround(200 * scale));
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, LONG(std::lround(36 * scale)));
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(r.top, 0);

    // A second start leaves at once, silently, with exit code 0.
    Child second(L"", appdata);
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.wait(15000), 0);
    EXPECT_EQ(count_notch_windows(), 1);

    // Closing the window ends the first one normally.
    PostMessageW(notch, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.wait(15000), 0);
    std::filesystem::remove_all(appdata);
}

// A window that answers the drop target's messages like the notch does.
LRESULT CALLBACK fake_notch_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    static LRESULT enter_answer = 0;
    switch (msg) {
        case WM_USER: enter_answer = LRESULT(wp); return 0;
        case WM_APP_DRAG_ENTER: return enter_answer;
        case WM_APP_DROP_FILES: {
            const auto* paths = reinterpret_cast<const std::vector<std::string>*>(wp);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(paths ? paths->size() : 0));
            return 0;
        }
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

TEST(DropTargetWin, RefusesWhileDisabledOrRefusedAndDeliversPaths) {
    OleInitialize(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = fake_notch_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HalvaneDropTargetTest";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(L"HalvaneDropTargetTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);

    // A data object carrying one existing file.
    const auto dir = temp_folder(L"halvane-drop-test");
    const auto file = dir / L"dropped.txt";
    ASSERT_TRUE(write_file_atomic(file, "x"));
    const std::vector<std::string> paths{path_to_utf8(file)};
    shelf::DragData drag = shelf::build_drag_data(paths);
    ASSERT_TRUE(drag);
    IDataObject* data = drag.get();

    auto* target = new NotchDropTarget(hwnd);
    DWORD effect = DROPEFFECT_COPY;
    POINTL pt{5, 5};

    target->set_state(DropAccept::Disabled);  // a drag-out of our own runs
    EXPECT_EQ(target->DragEnter(data, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(data, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);

    target->set_state(DropAccept::NotAccepting);
    SendMessageW(hwnd, WM_USER, kRefuseDrop, 0);  // the window refuses
    effect = DROPEFFECT_COPY;
    target->DragEnter(data, 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));

    SendMessageW(hwnd, WM_USER, 0, 0);
    effect = DROPEFFECT_COPY;
    target->DragEnter(data, 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(target->state(), DropAccept::Accepting);
    effect = DROPEFFECT_COPY;
    target->Drop(data, 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 1);

    target->Release();
    DestroyWindow(hwnd);
    std::filesystem::remove_all(dir);
    OleUninitialize();
}

TEST(DataFolderWin, SettingsWriteAndReadBack) {
    const auto appdata = temp_folder(L"halvane-settings-test");
    SetEnvironmentVariableW(L"APPDATA", appdata.c_str());
    const DataFolder folder = DataFolder::from_environment();
    ASSERT_TRUE(folder.available());
    Settings s;
    s.language = Language::English;
    s.snip_hotkey_enabled = false;
    ASSERT_TRUE(save_settings(folder, s));
    const auto file = appdata / L"Halvane-Tirrel" / L"settings.txt";
    EXPECT_EQ(read_file_bytes(file).value_or(""), format_settings(s));
    EXPECT_EQ(load_settings(folder), s);
    // Rewriting keeps exactly one file in the folder.
    ASSERT_TRUE(save_settings(folder, Settings{}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    EXPECT_FALSE(DataFolder::from_environment().available());
    std::filesystem::remove_all(appdata);
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// Files dropped through the notch's drop target reach the shelf and, on the
// periodic save, shelf.txt in the data folder.
TEST(NotchWindowWin, DroppedFilesReachShelfAndShelfFile) {
    OleInitialize(nullptr);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_notch_class(instance);
    HWND hwnd = create_notch_window(instance);
    ASSERT_NE(hwnd, nullptr);

    const auto appdata = temp_folder(L"halvane-drop-shelf-test");
    const DataFolder data{appdata};
    const auto file = appdata / L"report.txt";
    ASSERT_TRUE(write_file_atomic(file, "hello"));

    auto window = std::make_unique<NotchWindow>();
    window->hwnd = hwnd;
    window->host = std::make_unique<Win32Host>(hwnd);
    AppConfig config;
    config.data = &data;
    window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
    window->drop_target = new NotchDropTarget(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));

    const std::vector<std::string> paths{path_to_utf8(file)};
    shelf::DragData drag = shelf::build_drag_data(paths);
    ASSERT_TRUE(drag);
    DWORD effect = DROPEFFECT_COPY;
    POINTL pt{0, 0};
    window->drop_target->DragEnter(drag.get(), 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_TRUE(window->app->state().panel_open);
    EXPECT_EQ(window->app->state().current_tab, Tab::FileShelf);
    effect = DROPEFFECT_COPY;
    window->drop_target->Drop(drag.get(), 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    ASSERT_EQ(window->app->state().shelf.items.size(), 1u);
    EXPECT_EQ(window->app->state().shelf.items[0].name, "report.txt");

    for (int i = 0; i < 30; ++i) SendMessageW(hwnd, WM_APP_TICK, 0, 0);
    EXPECT_EQ(data.read("shelf.txt").value_or(""), "F\t" + paths[0] + "\n");

    // During a drag-out of our own, the same files are refused.
    window->app->state().drag_out_in_progress = true;
    effect = DROPEFFECT_COPY;
    window->drop_target->DragEnter(drag.get(), 0, pt, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));

    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window->drop_target->Release();
    DestroyWindow(hwnd);
    std::filesystem::remove_all(appdata);
    OleUninitialize();
}

}  // namespace
}  // namespace halvane
