// The tray icon, its menu, the Run value, the global shortcut and the
// shortcut capture with real Win32 calls under Wine.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/data_folder.h"
#include "app/edition.h"
#include "app/tray_feature.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include "app/settings.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "settings_page/settings_input.h"
#include "base/text.h"
#include "base/wide_win.h"
#include "settings_page/settings_layout.h"
#include "text/translate.h"
#include "tray/autostart.h"
#include "tray/hotkey.h"
#include "tray/tray_menu.h"
#include "tray/tray_win.h"

namespace halvane {
namespace {

// Per-user key whose SystemUsesLightTheme DWORD the theme test rewrites.
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Returns an empty folder in the temp directory, removing any folder left over from an earlier
// run.
std::filesystem::path temp_folder(const wchar_t* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Creates a small popup window, never shown, that can own hotkeys; the class is registered only on
// the first call, through the static initialiser.
HWND plain_window() {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalvaneTrayTestWindow";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"HalvaneTrayTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Dispatches the calling thread's queued messages every 10 ms until ms have passed, so posted and
// synthesised input reaches the window procedures; the loop body runs at least once.
void pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    do {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(10);
    } while (GetTickCount() < end);
}

// Restores a DWORD registry value (or its absence) when the test ends.
struct SavedThemeValue {
    std::optional<DWORD> old;
    // Remembers the value only if it exists as a DWORD, so the destructor can tell restoring from
    // deleting.
    SavedThemeValue() {
        DWORD v = 0, size = sizeof v;
        if (RegGetValueW(HKEY_CURRENT_USER, kThemeKey, L"SystemUsesLightTheme", RRF_RT_REG_DWORD,
                         nullptr, &v, &size) == ERROR_SUCCESS) {
            old = v;
        }
    }
    ~SavedThemeValue() {
        if (old) {
            set(*old);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"SystemUsesLightTheme");
        }
    }
    static void set(DWORD v) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"SystemUsesLightTheme", REG_DWORD, &v,
                        sizeof v);
    }
};

// The icon's colour pixels (top-down BGRA) and mask bits.
struct IconReadback {
    int size = 0;
    std::vector<uint32_t> colour;
    std::vector<uint8_t> mask;  // 1 = transparent, one byte per pixel
};

// Reads the icon back through GetIconInfo, returning size 0 and empty vectors on failure. Both
// bitmaps are fetched as 32-bit DIBs whose negative height puts row 0 at the top, and the mask
// pixels are reduced to one byte each.
IconReadback read_icon(HICON icon) {
    IconReadback out;
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return out;
    BITMAP bm{};
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    const int n = bm.bmWidth;
    out.size = n;
    HDC dc = GetDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = n;
    bi.bmiHeader.biHeight = -n;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out.colour.resize(size_t(n * n));
    GetDIBits(dc, ii.hbmColor, 0, UINT(n), out.colour.data(), &bi, DIB_RGB_COLORS);
    std::vector<uint32_t> mask(size_t(n * n));
    GetDIBits(dc, ii.hbmMask, 0, UINT(n), mask.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // Any set RGB bit in a mask pixel marks it transparent; the top byte is ignored.
    for (uint32_t m : mask) out.mask.push_back((m & 0xFFFFFF) != 0 ? 1 : 0);
    // GetIconInfo hands over copies of both bitmaps, which the caller must delete.
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return out;
}

TEST(TrayWin, IconColourFollowsTheAppsTheme) {
    SavedThemeValue saved;
    struct Case {
        std::optional<DWORD> value;
        uint32_t colour;
    };
    // A value of 1 means a light theme and gives a black icon; 0 or no value gives white.
    for (const Case& c : {Case{1, 0x000000}, Case{0, 0xFFFFFF}, Case{std::nullopt, 0xFFFFFF}}) {
        SCOPED_TRACE(c.value ? int(*c.value) : -1);
        if (c.value) {
            SavedThemeValue::set(*c.value);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"SystemUsesLightTheme");
        }
        const bool light = tray::system_uses_light_theme();
        for (int n : {16, 20}) {
            tray::UniqueIcon icon = tray::make_tray_icon(light, n);
            ASSERT_TRUE(icon);
            const IconReadback r = read_icon(icon.get());
            ASSERT_EQ(r.size, n);
            // Index of the centre pixel in row-major order, (n/2)*n + n/2.
            const uint32_t centre = r.colour[size_t((n / 2) * n + n / 2)];
            EXPECT_EQ(centre >> 24, 255u);
            EXPECT_EQ(centre & 0xFFFFFF, c.colour);
            // The mask is filled: transparent exactly where alpha is 0.
            for (size_t i = 0; i < r.colour.size(); ++i) {
                EXPECT_EQ(r.mask[i], (r.colour[i] >> 24) == 0 ? 1 : 0) << i;
            }
        }
    }
}

TEST(TrayWin, PopupMenuMatchesTheModel) {
    const bool was = ui_is_english();
    // Builds the native menu from the model in each language and compares item count, texts, ids,
    // check marks and separators position by position.
    for (bool english : {true, false}) {
        set_ui_english(english);
        TabSet tabs;
        tabs.order = {Tab(0), Tab(6), Tab(7), Tab(8), Tab(4), Tab(1), Tab(2), Tab(3), Tab(5)};
        tabs.online_lyrics = true;
        const std::vector<tray::MenuItem> model = tray::build_tray_menu(tray_menu_input(tabs));
        tray::UniqueMenu menu = tray::build_menu(model);
        ASSERT_TRUE(menu);
        ASSERT_EQ(GetMenuItemCount(menu.get()), int(model.size()));
        for (size_t i = 0; i < model.size(); ++i) {
            const tray::MenuItem& item = model[i];
            const UINT pos = UINT(i);
            const UINT state = GetMenuState(menu.get(), pos, MF_BYPOSITION);
            if (item.kind == tray::MenuItem::Kind::Separator) {
                EXPECT_TRUE(state & MF_SEPARATOR);
                continue;
            }
            wchar_t text[128] = {};
            GetMenuStringW(menu.get(), pos, text, 128, MF_BYPOSITION);
            EXPECT_EQ(std::wstring(text), wide(item.text));
            if (item.kind == tray::MenuItem::Kind::Submenu) {
                HMENU sub = GetSubMenu(menu.get(), int(pos));
                ASSERT_NE(sub, nullptr);
                ASSERT_EQ(GetMenuItemCount(sub), int(item.items.size()));
                for (size_t k = 0; k < item.items.size(); ++k) {
                    EXPECT_EQ(int(GetMenuItemID(sub, int(k))), item.items[k].id);
                    EXPECT_EQ((GetMenuState(sub, UINT(k), MF_BYPOSITION) & MF_CHECKED) != 0,
                              item.items[k].checked);
                }
                // The second submenu entry is Tab(6) in this order, so its id is 30 + 6.
                EXPECT_EQ(GetMenuItemID(sub, 1), 36u);
            } else {
                EXPECT_EQ(int(GetMenuItemID(menu.get(), int(pos))), item.id);
                EXPECT_EQ((state & MF_CHECKED) != 0, item.checked);
            }
        }
    }
    set_ui_english(was);
}

// Runs against the real per-user Run key: it clears the value, turns autostart on and checks a
// REG_SZ holding the module path in quotes.
TEST(TrayWin, AutostartOnTheRealRunKey) {
    tray::Win32TraySystem sys(nullptr, WM_APP_TRAY);
    const std::string exe = sys.executable_path();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(exe)));
    sys.delete_run_value();
    EXPECT_FALSE(tray::read_autostart(sys));
    EXPECT_TRUE(tray::set_autostart(sys, false));
    // REG_SZ with the quoted path.
    wchar_t buf[1024] = {};
    DWORD size = sizeof buf, type = 0;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, tray::kRunKey, tray::kRunValueName, RRF_RT_ANY,
                           &type, buf, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::wstring(buf), L"\"" + tray::module_path() + L"\"");

    struct Case {
        std::wstring value;
        bool on;
    };
    std::wstring upper = L"\"" + tray::module_path() + L"\"";
    // Uppercases only ASCII letters, which read_autostart must still accept.
    for (wchar_t& ch : upper) ch = (ch >= L'a' && ch <= L'z') ? wchar_t(ch - 32) : ch;
    // An uppercased quoted path reads as on; the bare path without quotes and a quoted path
    // elsewhere read as off.
    for (const Case& c : {Case{upper, true}, Case{tray::module_path(), false},
                          Case{L"\"C:\\elsewhere\\halvane.exe\"", false}}) {
        RegSetKeyValueW(HKEY_CURRENT_USER, tray::kRunKey, tray::kRunValueName, REG_SZ,
                        c.value.c_str(), DWORD((c.value.size() + 1) * sizeof(wchar_t)));
        EXPECT_EQ(tray::read_autostart(sys), c.on);
    }
    EXPECT_TRUE(tray::set_autostart(sys, false));  // overwrites the foreign value
    // Turning autostart off deletes the value, so the final read fails.
    EXPECT_FALSE(tray::set_autostart(sys, true));
    size = sizeof buf;
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, tray::kRunKey, tray::kRunValueName, RRF_RT_ANY,
                           nullptr, buf, &size),
              ERROR_SUCCESS);
}

// Shows that a refused registration leaves the old hotkey held and that a later success releases
// it to other windows.
TEST(TrayWin, HotkeyHeldElsewhereFailsAndTheOldOneStays) {
    HWND notch = plain_window();
    HWND other = plain_window();
    ASSERT_NE(notch, nullptr);
    ASSERT_NE(other, nullptr);
    tray::Win32TraySystem sys(notch, WM_APP_TRAY);
    // Ctrl+Alt and Ctrl+Shift in Win32 modifier bits.
    constexpr uint32_t kCtrlAlt = 3, kCtrlShift = 6;
    // Another program holds Ctrl+Shift+F7.
    ASSERT_TRUE(RegisterHotKey(other, 7, kCtrlShift | MOD_NOREPEAT, VK_F7));

    tray::HotkeyRegistration reg;
    // The first registration takes the first id.
    ASSERT_EQ(tray::apply_hotkey(reg, sys, true, kCtrlAlt, VK_F8), tray::HotkeyResult::Registered);
    EXPECT_EQ(reg.id, tray::kHotkeyIdFirst);
    // Clears the thread's last error so the value checked after the refused call comes from that
    // call.
    SetLastError(0);
    EXPECT_EQ(tray::apply_hotkey(reg, sys, true, kCtrlShift, VK_F7), tray::HotkeyResult::Failed);
    EXPECT_EQ(GetLastError(), 1409u);  // ERROR_HOTKEY_ALREADY_REGISTERED
    EXPECT_EQ(reg, (tray::HotkeyRegistration{true, tray::kHotkeyIdFirst, kCtrlAlt, VK_F8}));
    // The old one is still held: another window cannot take it.
    EXPECT_FALSE(RegisterHotKey(other, 8, kCtrlAlt, VK_F8));

    // A free combination succeeds; the old one is released for others.
    ASSERT_EQ(tray::apply_hotkey(reg, sys, true, kCtrlAlt, VK_F6), tray::HotkeyResult::Registered);
    // The new combination goes on the other id, and Ctrl+Alt+F8 is released so another window can
    // now register it.
    EXPECT_EQ(reg.id, tray::kHotkeyIdSecond);
    EXPECT_TRUE(RegisterHotKey(other, 8, kCtrlAlt, VK_F8));

    // Disabling releases Ctrl+Alt+F6, shown by the other window taking it.
    tray::apply_hotkey(reg, sys, false, 0, 0);
    EXPECT_TRUE(RegisterHotKey(other, 6, kCtrlAlt, VK_F6));
    // Releases the other window's three hotkeys before both windows are destroyed.
    UnregisterHotKey(other, 6);
    UnregisterHotKey(other, 7);
    UnregisterHotKey(other, 8);
    DestroyWindow(notch);
    DestroyWindow(other);
}


// Path of halvane.exe in the folder above the one holding the test executable.
std::filesystem::path program_path() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path().parent_path() / L"halvane.exe";
}

// Polls every 50 ms, up to ms in total, for a visible window with the notch class and title;
// returns null when none appears.
HWND wait_for_notch(DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (HWND h = FindWindowW(L"HalvaneTirrelEdition.Notch", L"Halvane Tirrel Edition")) {
            if (IsWindowVisible(h)) return h;
        }
        Sleep(50);
    }
    return nullptr;
}

// Calls Shell_NotifyIconW for icon 1 of hwnd; a NIM_MODIFY that only updates the tip succeeds only
// while that icon exists, so it serves as a presence check.
bool notify(HWND hwnd, DWORD message) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = message == NIM_MODIFY ? NIF_TIP : 0;
    wcsncpy_s(nid.szTip, L"Halvane Tirrel Edition", _TRUNCATE);
    return Shell_NotifyIconW(message, &nid) != FALSE;
}

TEST(TrayWin, ProgramAddsItsIconAndRestoresItOnTaskbarCreated) {
    static_assert(sizeof(NOTIFYICONDATAW) == 976, "the full current structure");
    const auto appdata = temp_folder(L"halvane-tray-program-test");
    std::wstring cmd = L"\"" + program_path().wstring() + L"\"";
    // The child inherits APPDATA pointing at a fresh temp folder, so the program's data goes there
    // rather than into the user's profile.
    SetEnvironmentVariableW(L"APPDATA", appdata.c_str());
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               appdata.c_str(), &si, &pi));
    HWND notch = wait_for_notch(20000);
    ASSERT_NE(notch, nullptr);
    bool present = false;
    // Retries for up to about 5 seconds, since the icon may be added after the window turns
    // visible.
    for (int i = 0; i < 100 && !present; ++i) {
        present = notify(notch, NIM_MODIFY);
        if (!present) Sleep(50);
    }
    EXPECT_TRUE(present);
    // Deleting the icon from outside stands for a restarted taskbar losing it; the following
    // modify must then fail.
    EXPECT_TRUE(notify(notch, NIM_DELETE));
    EXPECT_FALSE(notify(notch, NIM_MODIFY));
    // Posting the registered TaskbarCreated message should make the program add the icon again,
    // polled for up to about 5 seconds.
    PostMessageW(notch, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i) {
        Sleep(50);
        back = notify(notch, NIM_MODIFY);
    }
    EXPECT_TRUE(back);

    // Exit removes it.
    PostMessageW(notch, WM_CLOSE, 0, 0);
    // WM_CLOSE must end the process within 15 seconds, after which the icon is gone.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_FALSE(notify(notch, NIM_MODIFY));
    std::filesystem::remove_all(appdata);
}

// Sends the key events as one SendInput batch, each pair being a virtual key and whether it goes
// down.
void send_keys(std::initializer_list<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> in;
    for (auto [vk, down] : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// Builds a NotchApp on a real notch window, the way the program does, and drives the Settings
// shortcut capture with synthesised keys.
TEST(TrayWin, CaptureOnARealNotchWindow) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_notch_class(instance);
    HWND hwnd = create_notch_window(instance);
    ASSERT_NE(hwnd, nullptr);
    const auto appdata = temp_folder(L"halvane-capture-win-test");
    const DataFolder data{appdata};

    ManualClock clock;
    clock.set(100);
    auto window = std::make_unique<NotchWindow>();
    window->hwnd = hwnd;
    window->host = std::make_unique<Win32Host>(hwnd);
    window->tray = std::make_unique<tray::Win32TraySystem>(hwnd, WM_APP_TRAY);
    AppConfig config;
    config.data = &data;
    config.tray_system = window->tray.get();
    // Hover opening is off, so the panel opens only through open_panel below.
    config.settings.open_on_hover = false;
    window->app = std::make_unique<NotchApp>(*window->host, clock, config);
    // The window's user data points at the NotchWindow; it is cleared before window.reset() so the
    // pointer is not read after the NotchWindow is freed.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    NotchApp& app = *window->app;
    ASSERT_TRUE(app.state().hotkey.registered);  // Ctrl+Alt+S at start-up

    app.open_panel();
    app.select_tab(Tab::Settings);
    // 180 ticks of 1/60 s advance the manual clock by 3 seconds so the panel finishes opening
    // before any input.
    for (int i = 0; i < 180; ++i) {
        clock.advance(1.0 / 60);
        SendMessageW(hwnd, WM_APP_TICK, 0, 0);
    }
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_TRUE(app.input_gated());
    // A click on the shortcut row starts the capture and takes the focus.
    const float scale = float(app.state().dpi_scale);
    // Page point (200, 188) of the Settings page, centred in the panel as in TrayRig::page_px,
    // then scaled to device pixels.
    const float x = (200 + (app.panel_width() - 440) / 2) * scale;
    const LPARAM at = MAKELPARAM(int(x), int(188 * scale));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(app.state().shortcut_capturing);
    pump(200);
    EXPECT_EQ(GetFocus(), hwnd);

    // Win+Ctrl+S is refused; the capture goes on.
    send_keys({{VK_LWIN, true}, {VK_CONTROL, true}, {'S', true}, {'S', false},
               {VK_CONTROL, false}, {VK_LWIN, false}});
    pump(300);
    EXPECT_TRUE(app.state().shortcut_capturing);
    EXPECT_EQ(app.state().shortcut_message, std::string(settings_page::kUseCtrlOrAlt));
    // A refused combination writes no settings.txt.
    EXPECT_FALSE(data.read("settings.txt").has_value());

    // Ctrl+Shift+F5 is taken, registered and saved.
    send_keys({{VK_CONTROL, true}, {VK_SHIFT, true}, {VK_F5, true}, {VK_F5, false},
               {VK_SHIFT, false}, {VK_CONTROL, false}});
    pump(300);
    EXPECT_FALSE(app.state().shortcut_capturing);
    // The start-up registration holds the first id, so the new shortcut is registered on the
    // second one.
    EXPECT_EQ(app.state().hotkey,
              (tray::HotkeyRegistration{true, tray::kHotkeyIdSecond, 6, VK_F5}));
    const std::string saved = data.read("settings.txt").value_or("");
    // Saved as modifiers then key: 6 for Ctrl+Shift and 116 for VK_F5.
    EXPECT_NE(saved.find("snip_hotkey=6,116\n"), std::string::npos) << saved;
    // Held now: another window cannot take it.
    HWND other = plain_window();
    EXPECT_FALSE(RegisterHotKey(other, 1, 6, VK_F5));
    DestroyWindow(other);

    DestroyWindow(hwnd);  // releases the shortcut
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window.reset();
    // Lets pending messages from the destruction be dispatched before the data folder is removed.
    pump(50);
    std::filesystem::remove_all(appdata);
}

}  // namespace
}  // namespace halvane
