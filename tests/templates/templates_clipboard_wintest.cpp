// The Templates editor's copy and paste and the search box's paste through
// the real clipboard under Wine: the notch window's workers write and read
// it, and another window of the process reads and places text as another
// program would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/data_folder.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "clipboard/clipboard_formats.h"
#include "clipboard/clipboard_win.h"
#include "render/renderer.h"
#include "support/pump_win.h"

namespace halvane {
namespace {

using halvane::testing::pump_until;

// The clipboard's text and whether it carries the exclusion marker, as
// another window sees them.
struct Seen {
    // Holds the CF_UNICODETEXT content up to its first null; it stays empty when that format is
    // absent or its memory cannot be locked.
    std::wstring text;
    bool marked = false;
};

// Returns nullopt when the clipboard cannot be opened, for instance while a worker holds it, so
// pump_until predicates retry instead of failing.
std::optional<Seen> look(HWND reader) {
    if (!OpenClipboard(reader)) return std::nullopt;
    Seen seen;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            seen.text = p;
            GlobalUnlock(h);
        }
    }
    // Registering the marker's name returns the same format id the workers got for that name, so
    // only its presence is checked and its data is never read.
    const UINT marker = RegisterClipboardFormatW(
        reinterpret_cast<const wchar_t*>(clipboard::kExclusionFormatName));
    seen.marked = IsClipboardFormatAvailable(marker) != FALSE;
    CloseClipboard();
    return seen;
}

// Makes `owner` the clipboard's sole owner, as another program's copy would. EmptyClipboard drops
// every earlier format, the exclusion marker included. The byte count covers the terminating null,
// and the memory handed to SetClipboardData is not freed here.
void put_text(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(g), text.c_str(), bytes);
    GlobalUnlock(g);
    SetClipboardData(CF_UNICODETEXT, g);
    CloseClipboard();
}

// Wires the notch window as the application does: a renderer, a host, a Win32 clipboard that posts
// WM_APP_CLIPBOARD_DONE to `hwnd`, and a NotchApp opened on the Templates tab. `other` is a 1×1
// popup used only as a second clipboard owner and reader.
struct Notch {
    std::unique_ptr<NotchWindow> window;
    HWND hwnd = nullptr;
    HWND other = nullptr;

    explicit Notch(const DataFolder& data) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        hwnd = create_notch_window(instance);
        other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                instance, nullptr);
        window = std::make_unique<NotchWindow>();
        window->hwnd = hwnd;
        window->renderer = render::Renderer::create(1.0f);
        window->host = std::make_unique<Win32Host>(hwnd);
        window->clipboard = clipboard::make_win32_clipboard_system(hwnd, WM_APP_CLIPBOARD_DONE);
        AppConfig config;
        config.data = &data;
        config.clipboard = window->clipboard.get();
        config.tabs.selected = Tab::Templates;
        window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
        window->app->state().reduced_motion = true;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 10));  // opens the panel
        // Five ticks are sent synchronously so the panel's opening has run before the test's first
        // input arrives.
        for (int i = 0; i < 5; ++i) SendMessageW(hwnd, WM_APP_TICK, 0, 0);
    }
    ~Notch() {
        // Let the workers' last messages arrive before the window goes.
        pump_until([] { return false; }, 100);
        // The user data is cleared before DestroyWindow, while `window` is still alive; the
        // unique_ptr frees it only after this destructor's body.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
        DestroyWindow(other);
    }
    templates::TemplatesPage& page() { return window->app->state().templates; }
    // Sends the button-down and button-up at the same client point, one after the other.
    void click(int x, int y) {
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // WM_KEYDOWN carries no modifier state, so Ctrl is set in this thread's keyboard state only
    // for the synchronous SendMessageW. It is then cleared so later keys and characters arrive
    // unmodified.
    void ctrl_key(UINT vk) {
        BYTE state[256]{};
        state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state);
        SendMessageW(hwnd, WM_KEYDOWN, vk, 1);
        BYTE none[256]{};
        SetKeyboardState(none);
    }
    // Each UTF-16 unit arrives as one WM_CHAR with no key-down, so only the page's character
    // handling sees it.
    void type(const wchar_t* s) {
        for (; *s; ++s) SendMessageW(hwnd, WM_CHAR, *s, 1);
    }
};

TEST(TemplatesClipboardWin, EditorCopyAndPasteAgainstAnotherWindow) {
    // The folder is removed before and after the test, so templates from an earlier run are never
    // loaded.
    const auto appdata = std::filesystem::temp_directory_path() / L"halvane-templates-clip";
    std::filesystem::remove_all(appdata);
    const DataFolder data{appdata};
    {
        // The inner scope destroys Notch, which pumps the workers' last messages and destroys the
        // windows, before the folder is removed.
        Notch notch(data);
        ASSERT_TRUE(notch.window->app->input_gated());

        // The search box's paste reads the text another window copied.
        put_text(notch.other, L"  reply\r\n");
        notch.ctrl_key('F');
        ASSERT_TRUE(notch.page().search_focused);
        notch.ctrl_key('V');
        // The read runs on a worker and reports through a posted message, so the test pumps until
        // the trimmed query "reply" appears.
        ASSERT_TRUE(pump_until([&] { return notch.page().store.query == "reply"; }))
            << notch.page().store.query;

        notch.click(400, 60);  // Add template
        ASSERT_TRUE(notch.page().editor);
        notch.type(L"Reply");
        // Tab moves from the name field to the text field.
        SendMessageW(notch.hwnd, WM_KEYDOWN, VK_TAB, 1);
        notch.type(L"Thanks,\r\x0105");
        const templates::TextField& text = notch.page().editor->text_field;

        // Ctrl+A, Ctrl+C: the other window reads the text with CR LF, marked.
        notch.ctrl_key('A');
        notch.ctrl_key('C');
        std::optional<Seen> seen;
        // The clipboard is looked at inside the predicate because opening it fails while the
        // worker holds it. Waiting for "Copied" as well means the done message was handled.
        ASSERT_TRUE(pump_until([&] {
            seen = look(notch.other);
            return seen && seen->text == L"Thanks,\r\n\x0105" &&
                   notch.page().editor->status == "Copied";
        }));
        EXPECT_TRUE(seen->marked);
        EXPECT_EQ(notch.page().editor->status, "Copied");

        // The other window copies; Ctrl+V replaces the selection.
        put_text(notch.other, L"From \xD83D\xDE00\r\nelsewhere");
        notch.ctrl_key('A');
        notch.ctrl_key('V');
        // The pasted surrogate pair arrives as four UTF-8 bytes, and CR LF as a single line feed.
        ASSERT_TRUE(pump_until([&] { return text.text == "From \xF0\x9F\x98\x80\nelsewhere"; }))
            << text.text;

    }
    std::filesystem::remove_all(appdata);
}

}  // namespace
}  // namespace halvane
