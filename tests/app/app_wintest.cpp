// The program's start-up, window and drop target under Wine.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <atomic>

#include "app/data_folder.h"
#include "app/drop_target_win.h"
#include "app/edition.h"
#include "app/messages.h"
#include "app/process_win.h"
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
            if (!accept_pointer_message(wp)) return kRefuseDrop;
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

    const win::ComPtr<NotchDropTarget> target = NotchDropTarget::create(hwnd);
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

    // The answer follows what the source allows: copy, else link, else none.
    struct Case {
        DWORD allowed;
        DWORD answer;
    } cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {DROPEFFECT_LINK, DROPEFFECT_LINK},
        {DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK},
        {DROPEFFECT_MOVE, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        target->set_state(DropAccept::NotAccepting);
        effect = c.allowed;
        target->DragEnter(data, 0, pt, &effect);
        EXPECT_EQ(effect, c.answer) << "enter " << c.allowed;
        effect = c.allowed;
        target->DragOver(0, pt, &effect);
        EXPECT_EQ(effect, c.answer) << "over " << c.allowed;
        effect = c.allowed;
        target->Drop(data, 0, pt, &effect);
        EXPECT_EQ(effect, c.answer) << "drop " << c.allowed;
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), c.answer ? 1 : 0) << c.allowed;
    }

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
    EXPECT_EQ(read_file_bytes(file, UINT64_MAX).value_or(""), format_settings(s));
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
    window->drop_target = NotchDropTarget::create(hwnd);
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
    DestroyWindow(hwnd);
    std::filesystem::remove_all(appdata);
    OleUninitialize();
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

std::filesystem::path test_folder() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path();
}

// The notch window with its application state in this process, as start-up
// builds it (no pacer: the tests send the ticks).
struct InProcessNotch {
    std::filesystem::path appdata;
    std::unique_ptr<DataFolder> data;
    std::unique_ptr<NotchWindow> window;
    HWND hwnd = nullptr;

    explicit InProcessNotch(const wchar_t* name) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        hwnd = create_notch_window(instance);
        appdata = temp_folder(name);
        data = std::make_unique<DataFolder>(appdata);
        window = std::make_unique<NotchWindow>();
        window->hwnd = hwnd;
        window->host = std::make_unique<Win32Host>(hwnd);
        AppConfig config;
        config.data = data.get();
        window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
        window->drop_target = NotchDropTarget::create(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    }
    ~InProcessNotch() {
        if (IsWindow(hwnd)) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            DestroyWindow(hwnd);
        }
        std::filesystem::remove_all(appdata);
    }
    size_t shelf_size() const { return window->app->state().shelf.items.size(); }
};

// WM_DESTROY may run below a drag-out's or the file dialog's modal loop (a
// WM_CLOSE from the installer hand-off); OLE must stay up until the message
// loop has ended.
TEST(NotchWindowWin, DestroyLeavesOleUpForTheMessageLoop) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    {
        InProcessNotch notch(L"halvane-destroy-ole-test");
        ASSERT_NE(notch.hwnd, nullptr);
        DestroyWindow(notch.hwnd);  // the procedure sees WM_DESTROY
        MSG m;
        EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
    // Still initialised on this thread: a further initialisation only counts.
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again)) CoUninitialize();
    OleUninitialize();
}

// WM_APP_DROP_FILES carries a pointer; only the list this thread is sending
// right now is read. The same number sent from another thread (or process) or
// posted is refused and nothing is read through it.
TEST(NotchWindowWin, DropListOnlyFromASendUnderWayOnThisThread) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    InProcessNotch notch(L"halvane-drop-list-test");
    const auto file = notch.appdata / L"a.txt";
    ASSERT_TRUE(write_file_atomic(file, "a"));
    const std::vector<std::string> paths{path_to_utf8(file)};

    // Same thread, but not through the sending helper.
    EXPECT_EQ(SendMessageW(notch.hwnd, WM_APP_DROP_FILES, reinterpret_cast<WPARAM>(&paths), 0),
              kRefuseDrop);
    EXPECT_EQ(notch.shelf_size(), 0u);

    // Another thread of this process, even through the helper.
    LRESULT from_thread = 0;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        from_thread = send_pointer_message(notch.hwnd, WM_APP_DROP_FILES, &paths);
        sent = true;
    });
    while (!sent) {  // the send is handled while this thread looks at its queue
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(1);
    }
    sender.join();
    EXPECT_EQ(from_thread, kRefuseDrop);
    EXPECT_EQ(notch.shelf_size(), 0u);

    // Posted.
    PostMessageW(notch.hwnd, WM_APP_DROP_FILES, reinterpret_cast<WPARAM>(&paths), 0);
    MSG m;
    while (PeekMessageW(&m, notch.hwnd, WM_APP_DROP_FILES, WM_APP_DROP_FILES, PM_REMOVE)) {
        DispatchMessageW(&m);
    }
    EXPECT_EQ(notch.shelf_size(), 0u);

    // The drop target's own send.
    EXPECT_EQ(send_pointer_message(notch.hwnd, WM_APP_DROP_FILES, &paths), 0);
    EXPECT_EQ(notch.shelf_size(), 1u);
    OleUninitialize();
}

// Alt+F4 on the activated notch arrives as SC_CLOSE; the resident program
// stays. WM_CLOSE (the installer hand-off, the system) still ends it.
TEST(ProgramWin, AltF4LeavesItRunningWmCloseEndsIt) {
    const auto appdata = temp_folder(L"halvane-altf4-test");
    Child program(L"", appdata);
    ASSERT_TRUE(program.started);
    HWND notch = wait_for_notch(20000);
    ASSERT_NE(notch, nullptr);
    SendMessageW(notch, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(notch));
    PostMessageW(notch, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait(15000), 0);
    std::filesystem::remove_all(appdata);
}

// Another program sends or posts WM_APP_DROP_FILES (a broadcast of that
// number, say) with an address of its own: the notch reads nothing and runs on.
TEST(ProgramWin, ForeignDropListIsIgnored) {
    const auto appdata = temp_folder(L"halvane-foreign-drop-test");
    Child program(L"", appdata);
    ASSERT_TRUE(program.started);
    HWND notch = wait_for_notch(20000);
    ASSERT_NE(notch, nullptr);
    const std::vector<std::string> here{"C:\\\\x.txt"};
    for (WPARAM address : {WPARAM(0x10), reinterpret_cast<WPARAM>(&here)}) {
        EXPECT_EQ(SendMessageW(notch, WM_APP_DROP_FILES, address, 0), kRefuseDrop);
        EXPECT_TRUE(IsWindow(notch));
        PostMessageW(notch, WM_APP_DROP_FILES, address, 0);
    }
    PostMessageW(notch, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait(15000), 0);  // 3 would be a fault
    std::filesystem::remove_all(appdata);
}

// At sign-out Windows ends the process after WM_ENDSESSION, without
// WM_DESTROY: the tab picked since start-up and the shelf changes not yet
// written by the periodic save must be on disk when the message returns.
TEST(NotchWindowWin, SessionEndSavesTabAndShelf) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    {
        InProcessNotch notch(L"halvane-end-session-test");
        const auto file = notch.appdata / L"kept.txt";
        ASSERT_TRUE(write_file_atomic(file, "kept"));
        const std::vector<std::string> paths{path_to_utf8(file)};
        // A tab picked by click, and a drop on the shelf.
        const TabSet& tabs = notch.window->app->state().tabs;
        const Tab start = tabs.selected;
        for (Tab t : tabs.order) {
            if (t != start && tabs.is_visible(t)) {
                notch.window->app->select_tab(t);
                break;
            }
        }
        ASSERT_NE(tabs.selected, start);
        EXPECT_EQ(send_pointer_message(notch.hwnd, WM_APP_DROP_FILES, &paths), 0);
        ASSERT_EQ(notch.shelf_size(), 1u);
        EXPECT_FALSE(notch.data->read("shelf.txt").has_value());

        EXPECT_TRUE(SendMessageW(notch.hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
        SendMessageW(notch.hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(notch.data->read("shelf.txt").value_or(""), "F\t" + paths[0] + "\n");
        const std::optional<std::string> edition = notch.data->read("edition.txt");
        ASSERT_TRUE(edition.has_value());
        EXPECT_EQ(parse_edition(*edition).selected, notch.window->app->state().tabs.selected);
    }
    OleUninitialize();
}

// A fault inside a sent message (here the tick, sent from another thread as
// the frame pacer does) ends the program through the fatal-error hook with
// its exit code, instead of being swallowed by the system around the call.
TEST(ProgramWin, FaultInASentMessageEndsWithTheFatalCode) {
    const auto probe = test_folder() / L"halvane_fault_probe.exe";
    std::wstring cmd = L"\"" + probe.wstring() + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// Paths of 260 characters and more work where the system allows them: the
// program says it can take them; and it declares the Windows 10 it targets.
TEST(ProgramWin, ManifestDeclaresLongPathAwareness) {
    HMODULE exe = LoadLibraryExW(program_path().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr);
    HRSRC res = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(res, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(exe, res)));
    const std::string manifest(text, SizeofResource(exe, res));
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                            "WindowsSettings\">true</longPathAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
    FreeLibrary(exe);
}

// After start-up, a DLL placed next to the program (or in the current
// folder) is not found by name: system DLLs come from the system folder.
TEST(ProcessWin, DllsLoadFromTheSystemFolderOnly) {
    const auto name = L"halvane_dll_probe.dll";
    ASSERT_TRUE(std::filesystem::exists(test_folder() / name));
    HMODULE before = LoadLibraryW(name);  // found beside the program
    ASSERT_NE(before, nullptr);
    FreeLibrary(before);
    prepare_process();
    HMODULE after = LoadLibraryW(name);
    EXPECT_EQ(after, nullptr);
    if (after) FreeLibrary(after);
    EXPECT_NE(LoadLibraryW(L"gdiplus.dll"), nullptr);  // the system's own still load
}

}  // namespace
}  // namespace halvane
