// The Windows clipboard behind the history, on the real clipboard: captures
// of what another window puts there, the markers that keep content out, and
// copies back that other windows read.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_test_util.h"
#include "clipboard/clipboard_win.h"
#include "support/pump_win.h"

namespace halvane::clipboard {
namespace {

// The message id passed to make_win32_clipboard_system in SetUp; when it arrives, program_proc
// counts it in done and lets the history act on the finished job.
constexpr UINT kDoneMessage = 0x8061;

// The state program_proc reaches through g_program; the fixture owns it, one per test.
struct Program {
    HWND window = nullptr;
    std::unique_ptr<ClipboardSystem> system;
    ClipboardHistory history;
    // Counts done messages; settle compares it with a snapshot taken before a change, so it waits
    // for a job that ended after that change.
    int done = 0;
};

// Set in SetUp before set_mode and cleared in TearDown; while it is null, program_proc sends every
// message to DefWindowProcW.
Program* g_program = nullptr;

LRESULT CALLBACK program_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The other window shares this class and procedure, but its handle never matches, so its
    // messages fall through to DefWindowProcW.
    if (g_program != nullptr && hwnd == g_program->window) {
        if (msg == WM_CLIPBOARDUPDATE) {
            g_program->history.on_clipboard_update(*g_program->system);
            return 0;
        }
        if (msg == kDoneMessage) {
            ++g_program->done;
            g_program->history.on_job_done(*g_program->system);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND make_window() {
    // The class is registered once per process; a failed registration is remembered, every later
    // call returns null, and SetUp's ASSERT_NE stops the test.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = program_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalvaneClipboardTest";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(0, L"HalvaneClipboardTest", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

using halvane::testing::pump_until;

HGLOBAL global_of(const std::vector<uint8_t>& bytes) {
    // GMEM_MOVEABLE is the kind of block SetClipboardData takes; empty input still allocates one
    // byte, so the size is never zero.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    void* p = GlobalLock(g);
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(g);
    return g;
}

std::vector<uint8_t> text_bytes(const std::u16string& text) {
    // CF_UNICODETEXT is NUL-terminated, so a zero is appended: u"ab" becomes three UTF-16 units
    // before utf16_block lays them out.
    std::u16string z = text;
    z.push_back(0);
    return testing::utf16_block(z);
}

using Formats = std::vector<std::pair<UINT, std::vector<uint8_t>>>;

// Another window replaces the clipboard's contents.
void put(HWND owner, const Formats& formats) {
    ASSERT_TRUE(OpenClipboard(owner));
    // EmptyClipboard makes owner the clipboard owner and drops every earlier format, so each put
    // replaces the contents rather than adding to them.
    EmptyClipboard();
    for (const auto& [format, bytes] : formats) SetClipboardData(format, global_of(bytes));
    CloseClipboard();
}

std::optional<std::vector<uint8_t>> read_as(HWND reader, UINT format) {
    // Returns nullopt when the clipboard can't be opened or the format is absent.
    if (!OpenClipboard(reader)) return std::nullopt;
    std::optional<std::vector<uint8_t>> out;
    if (HANDLE h = GetClipboardData(format)) {
        // GlobalSize can exceed the bytes written, since allocations may be rounded up, so callers
        // compare only a prefix of the result.
        const SIZE_T n = GlobalSize(h);
        if (const void* p = GlobalLock(h)) {
            out.emplace(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

std::string text_of(const ClipboardEntry& e) {
    const auto* t = std::get_if<ClipboardText>(&e.content);
    // Anything other than ClipboardText reads as "<image>", so an image where text is expected
    // fails the comparison.
    return t ? *t->text : "<image>";
}

class ClipboardWin : public ::testing::Test {
protected:
    void SetUp() override {
        program.window = make_window();
        other = make_window();
        ASSERT_NE(program.window, nullptr);
        ASSERT_NE(other, nullptr);
        // The system is bound to the program window and the done message, and g_program is
        // published before set_mode starts listening, so any update that follows is handled.
        program.system = make_win32_clipboard_system(program.window, kDoneMessage);
        g_program = &program;
        program.history.set_mode(*program.system, true, true);
        ASSERT_TRUE(program.history.listening());
        // The registered formats supply the exclusion and permission markers the marker test
        // writes.
        formats = program.history.formats();
        ASSERT_TRUE(formats.complete());
    }
    void TearDown() override {
        // Let a last job end before the windows go.
        pump_until([&] { return !program.history.job_running(); });
        // Shutdown runs while g_program is still set and both windows still exist.
        program.history.shutdown(*program.system);
        g_program = nullptr;
        DestroyWindow(other);
        DestroyWindow(program.window);
    }

    size_t count() const { return program.history.entries().size(); }
    // Waits until a job has ended after the notification of the last change
    // and no other is running.
    bool settle(int done_before) {
        // Requiring done to pass the snapshot rules out an earlier job's end, and job_running
        // false rules out a follow-up job still pending.
        return pump_until([&] { return program.done > done_before && !program.history.job_running(); });
    }

    Program program;
    HWND other = nullptr;
    ClipboardFormats formats;
};

TEST_F(ClipboardWin, TextFromAnotherWindowIsCaptured) {
    put(other, {{CF_UNICODETEXT, text_bytes(u"from another window")}});
    ASSERT_TRUE(pump_until([&] { return count() == 1; }));
    EXPECT_EQ(text_of(program.history.entries()[0]), "from another window");
}

// Another program writes and then keeps the clipboard open a while, as
// clipboard monitors do when they read it: the capture waits for it.
TEST_F(ClipboardWin, CapturedWhileAnotherWindowHoldsTheClipboard) {
    // A thread with its own window writes the text, reopens the clipboard, signals the event and
    // keeps it open for 100 ms, so the test's checks run while it is held.
    struct Holder {
        HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        static DWORD WINAPI run(void* p) {
            auto* h = static_cast<Holder*>(p);
            HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
            OpenClipboard(w);
            EmptyClipboard();
            SetClipboardData(CF_UNICODETEXT, global_of(text_bytes(u"held for a while")));
            CloseClipboard();
            OpenClipboard(w);
            SetEvent(h->holding);
            Sleep(100);
            CloseClipboard();
            DestroyWindow(w);
            return 0;
        }
    } holder;
    HANDLE thread = CreateThread(nullptr, 0, Holder::run, &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Up to 2 s for the holder to reopen the clipboard before the checks.
    ASSERT_EQ(WaitForSingleObject(holder.holding, 2000), WAIT_OBJECT_0);
    // The worker's first open must fail while the holder has it.
    EXPECT_FALSE(OpenClipboard(nullptr) && CloseClipboard());
    // The capture has to succeed once the holder lets go, within pump_until's wait.
    ASSERT_TRUE(pump_until([&] { return count() == 1; }));
    EXPECT_EQ(text_of(program.history.entries()[0]), "held for a while");
    // The thread is joined before the event it signals is closed.
    WaitForSingleObject(thread, 2000);
    CloseHandle(thread);
    CloseHandle(holder.holding);
}

TEST_F(ClipboardWin, MarkedContentIsNotCaptured) {
    struct Case {
        const char* name;
        Formats extra;
        bool captured;
    };
    // The cases run in turn on one history, so counts add up: after all four, expected is 1, from
    // the one case with permission 1.
    const Case cases[] = {
        {"exclusion marker", {{formats.exclusion, {0}}}, false},
        {"history permission 0", {{formats.history_permission, {0, 0, 0, 0}}}, false},
        {"cloud permission 0", {{formats.cloud_permission, {0, 0, 0, 0}}}, false},
        {"history permission 1", {{formats.history_permission, {1, 0, 0, 0}}}, true},
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        // Each text names its case, so every write differs from the one before.
        Formats all{{CF_UNICODETEXT,
                     text_bytes(u"text with " + std::u16string(c.name, c.name + std::strlen(c.name)))}};
        all.insert(all.end(), c.extra.begin(), c.extra.end());
        // The snapshot comes before the write, so settle waits for the job this write starts.
        const int done = program.done;
        put(other, all);
        ASSERT_TRUE(settle(done)) << c.name;
        expected += c.captured ? 1 : 0;
        EXPECT_EQ(count(), expected) << c.name;
    }
}

TEST_F(ClipboardWin, CopiesBackAreReadByOthersAndAddNothing) {
    // The history lists newest first: after the text and then the image, index 0 is the image and
    // index 1 the text, as the assert below checks.
    put(other, {{CF_UNICODETEXT, text_bytes(u"round trip")}});
    ASSERT_TRUE(pump_until([&] { return count() == 1; }));
    const std::vector<uint8_t> dib = testing::make_dib({40, 3, 2, 32, 0});
    put(other, {{CF_DIB, dib}});
    ASSERT_TRUE(pump_until([&] { return count() == 2; }));
    ASSERT_TRUE(program.history.entries()[0].is_image());

    struct Case {
        size_t index;
        UINT format;
        std::vector<uint8_t> expected;
    };
    // Index 1 copies the text back and index 0 the DIB; each is read through the other window in
    // its own format.
    for (const Case& c : {Case{1, CF_UNICODETEXT, text_bytes(u"round trip")}, Case{0, CF_DIB, dib}}) {
        const int done = program.done;
        program.history.request_copy(*program.system, c.index);
        ASSERT_TRUE(settle(done));
        EXPECT_EQ(program.history.status(), ClipboardStatus::Copied);
        const auto back = read_as(other, c.format);
        ASSERT_TRUE(back.has_value());
        // Only a prefix is compared, since the block read back may be larger than the bytes
        // written.
        ASSERT_GE(back->size(), c.expected.size());
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), back->begin()));
        // The program's own write carries the exclusion marker, the same marker the marker test
        // shows keeps content out of the history.
        EXPECT_TRUE(IsClipboardFormatAvailable(formats.exclusion));
        // The notification of the program's own write adds nothing.
        pump_until([] { return false; }, 150);
        EXPECT_EQ(count(), 2u);
    }
}

}  // namespace
}  // namespace halvane::clipboard
