// The Templates page in the real notch window under Wine: typing through the
// window procedure with the keyboard state the system reports, GDI metrics,
// and templates.json saved and read back in a real data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/data_folder.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/file_io.h"
#include "render/renderer.h"
#include "templates/text_field.h"
#include "templates/text_metrics_win.h"

namespace halvane {
namespace {

std::filesystem::path fresh_folder(const wchar_t* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The notch window and its state in this process, opened on the Templates
// page (no pacer: the test sends the ticks; no animation).
struct TemplatesNotch {
    std::unique_ptr<NotchWindow> window;
    HWND hwnd = nullptr;

    explicit TemplatesNotch(const DataFolder& data) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        register_notch_class(instance);
        hwnd = create_notch_window(instance);
        window = std::make_unique<NotchWindow>();
        window->hwnd = hwnd;
        window->renderer = render::Renderer::create(1.0f);
        window->host = std::make_unique<Win32Host>(hwnd);
        AppConfig config;
        config.data = &data;
        config.tabs.selected = Tab::Templates;
        window->app = std::make_unique<NotchApp>(*window->host, system_clock(), config);
        window->app->state().reduced_motion = true;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 10));  // opens the panel
        for (int i = 0; i < 5; ++i) SendMessageW(hwnd, WM_APP_TICK, 0, 0);
    }
    ~TemplatesNotch() {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    templates::TemplatesPage& page() { return window->app->state().templates; }
    void click(int x, int y) {
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // A key as the message loop delivers it, with the modifiers held.
    void key(UINT vk, bool ctrl, bool alt, wchar_t character = 0) {
        BYTE state[256]{};
        if (ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if (alt) state[VK_MENU] = state[VK_RMENU] = 0x80;
        SetKeyboardState(state);
        SendMessageW(hwnd, WM_KEYDOWN, vk, 1);
        if (character != 0) SendMessageW(hwnd, WM_CHAR, character, 1);
        BYTE none[256]{};
        SetKeyboardState(none);
    }
    void type(const wchar_t* s) {
        for (; *s; ++s) SendMessageW(hwnd, WM_CHAR, *s, 1);
    }
};

TEST(TemplatesWin, TypedThroughTheWindowSavedAndReadBack) {
    const auto appdata = fresh_folder(L"halvane-templates-\x0448\x0430\x0431\x043B\x043E\x043D");
    const DataFolder data{appdata};
    {
        TemplatesNotch notch(data);
        ASSERT_TRUE(notch.window->app->input_gated());
        notch.click(400, 60);  // Add template
        ASSERT_TRUE(notch.page().editor);
        notch.type(L"Reply");
        notch.key(VK_TAB, false, false, L'\t');
        notch.type(L"Thanks,\r");
        // Ctrl+Alt+A (AltGr+A on a Polish layout) types its letter; it is
        // no select-all. Ctrl+A alone is.
        notch.key('A', true, true, L'\x0105');
        const templates::TextField& text = notch.page().editor->text_field;
        EXPECT_EQ(text.text, "Thanks,\n\xC4\x85");
        EXPECT_EQ(text.caret, text.anchor);
        notch.key('A', true, false, L'\x01');
        EXPECT_EQ(text.anchor, 0u);
        EXPECT_EQ(text.caret, text.text.size());
        notch.key(VK_END, true, false);
        // The real font measured the lines.
        ASSERT_EQ(text.lines.size(), 2u);
        EXPECT_GT(text.lines[0].xs.back(), 20.0f);
        notch.key(VK_RETURN, true, false, L'\n');  // Ctrl+Enter saves
        EXPECT_FALSE(notch.page().editor);
        EXPECT_EQ(read_file_bytes(appdata / L"Halvane-Tirrel" / L"templates.json", UINT64_MAX).value_or(""),
                  "[{\"favorite\":false,\"name\":\"Reply\",\"text\":\"Thanks,\\r\\n\xC4\x85\"}]");
        // The temporary file is gone.
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(appdata / L"Halvane-Tirrel")) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1u);
    }
    {
        TemplatesNotch again(data);
        // Painting loads the store.
        SendMessageW(again.hwnd, WM_APP_TICK, 0, 0);
        again.window->app->paint(again.window->renderer->canvas());
        ASSERT_EQ(again.page().store.templates.size(), 1u);
        EXPECT_EQ(*again.page().store.templates[0].text, "Thanks,\r\n\xC4\x85");
        EXPECT_FALSE(again.page().store.load_failed);
    }
    std::filesystem::remove_all(appdata);
}

TEST(TemplatesWin, MissingIsNotUnreadable) {
    const auto dir = fresh_folder(L"halvane-templates-read");
    const auto path = dir / L"templates.json";
    const templates::TemplateFileAccess files = templates::template_file_access(path_to_utf8(path));
    EXPECT_EQ(files.read().kind, templates::TemplateFileRead::Kind::Missing);
    ASSERT_TRUE(files.write("[]"));
    EXPECT_EQ(files.read().kind, templates::TemplateFileRead::Kind::Read);
    {
        // Held open without sharing: it exists but cannot be read.
        HANDLE locked = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        EXPECT_EQ(files.read().kind, templates::TemplateFileRead::Kind::Failed);
        CloseHandle(locked);
    }
    std::filesystem::remove_all(dir);
}

TEST(TemplatesWin, GdiMetricsMeasureOtherScriptsAsTheCanvasDrawsThem) {
    auto renderer = render::Renderer::create(1.0f);
    templates::GdiTextMetrics metrics(renderer->font(render::FontSlot::Font12), 1.0f,
                                      &renderer->fallback_fonts(),
                                      static_cast<size_t>(render::FontSlot::Font12));
    std::vector<float> extents;
    metrics.measure(u"a\xD83D\xDE00\x65\x301", extents);  // a 😀 e with an acute
    ASSERT_EQ(extents.size(), 5u);
    render::Canvas& c = renderer->canvas();
    EXPECT_EQ(extents[0], c.text_width(render::FontSlot::Font12, "a"));
    EXPECT_EQ(extents[1], extents[0]);  // inside the pair
    EXPECT_EQ(extents[2], c.text_width(render::FontSlot::Font12, "a\xF0\x9F\x98\x80"));
    EXPECT_EQ(extents[3], extents[2]);  // the letter before its mark
    EXPECT_EQ(extents[4],
              c.text_width(render::FontSlot::Font12, "a\xF0\x9F\x98\x80" "e\xCC\x81"));
}

TEST(TemplatesWin, GdiMetricsGiveEveryBoundary) {
    auto renderer = render::Renderer::create(1.0f);
    templates::GdiTextMetrics metrics(renderer->font(render::FontSlot::Font12), 1.0f);
    std::vector<float> extents;
    metrics.measure(u"ab\xD83D\xDE00 c", extents);
    ASSERT_EQ(extents.size(), 6u);
    for (size_t i = 1; i < extents.size(); ++i) EXPECT_GE(extents[i], extents[i - 1]);
    EXPECT_GT(extents[0], 0.0f);
    // A long word wraps within the field.
    templates::TextField field(templates::TextField::Kind::Text);
    field.reset(std::string(300, 'm'), metrics);
    ASSERT_GE(field.lines.size(), 2u);
    for (const auto& line : field.lines) EXPECT_LE(line.xs.back(), templates::kWrapWidth);
}

}  // namespace
}  // namespace halvane
