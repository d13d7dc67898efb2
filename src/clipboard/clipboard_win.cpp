// The Windows clipboard for the history: listener, sequence number, worker
// threads, and the bounded reads and writes of a worker.
#include <windows.h>

#include <cstring>
#include <exception>
#include <string>

#include "base/handles_win.h"
#include "base/thread.h"
#include "base/wide_win.h"
#include "clipboard/clipboard_win.h"

namespace halvane::clipboard {

namespace {

uint32_t register_format(const char16_t* name) {
    return RegisterClipboardFormatW(wide(name).c_str());
}

class Win32ClipboardAccess final : public ClipboardAccess {
public:
    explicit Win32ClipboardAccess(HWND window) : window_(window) {}

    bool open(bool as_program_window) override {
        return OpenClipboard(as_program_window ? window_ : nullptr) != FALSE;
    }
    void close() override { CloseClipboard(); }
    uint32_t sequence_number() override { return GetClipboardSequenceNumber(); }
    bool program_window_is_owner() override {
        return window_ != nullptr && GetClipboardOwner() == window_;
    }
    bool has_format(uint32_t format) override {
        return format != 0 && IsClipboardFormatAvailable(format) != FALSE;
    }

    std::optional<std::vector<uint8_t>> read(uint32_t format, size_t min_bytes,
                                             size_t max_bytes) override {
        if (format == 0 || format == kFormatBitmap) return std::nullopt;
        HANDLE data = GetClipboardData(format);
        if (data == nullptr) return std::nullopt;
        // The size is checked before anything is copied: a block over its
        // bound is not read at all.
        const SIZE_T size = GlobalSize(data);
        if (size < min_bytes || size > max_bytes) return std::nullopt;
        const win::GlobalLockGuard locked(data);
        if (locked.data() == nullptr) return std::nullopt;
        std::vector<uint8_t> out(size);
        std::memcpy(out.data(), locked.data(), size);
        return out;
    }

    uint32_t next_format(uint32_t previous) override { return EnumClipboardFormats(previous); }

    std::optional<std::pair<int64_t, int64_t>> bitmap_size() override {
        auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        if (bitmap == nullptr) return std::nullopt;
        BITMAP info{};
        if (GetObjectW(bitmap, sizeof info, &info) != static_cast<int>(sizeof info))
            return std::nullopt;
        const int64_t w = info.bmWidth;
        const int64_t h = info.bmHeight < 0 ? -int64_t{info.bmHeight} : int64_t{info.bmHeight};
        return std::make_pair(w, h);
    }

    bool empty() override { return EmptyClipboard() != FALSE; }

    std::optional<Block> alloc_block(std::span<const uint8_t> bytes) override {
        win::UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size()));
        if (!block) return std::nullopt;
        {
            const win::GlobalLockGuard locked(block.get());
            if (locked.data() == nullptr) return std::nullopt;
            if (!bytes.empty()) std::memcpy(locked.data(), bytes.data(), bytes.size());
        }
        return reinterpret_cast<Block>(block.release());
    }

    void free_block(Block block) override { GlobalFree(reinterpret_cast<HGLOBAL>(block)); }

    bool set_block(uint32_t format, Block block) override {
        return SetClipboardData(format, reinterpret_cast<HANDLE>(block)) != nullptr;
    }

    void pause_ms(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }

private:
    HWND window_;
};

// What a worker thread owns: the window handle and message by value, and the
// job with its shared flag and result link. Nothing of the UI thread's
// objects, so the program can end while a worker is stuck in a call to a
// hung clipboard owner.
struct WorkerStart {
    HWND window;
    UINT done_message;
    ClipboardJobStart start;
};

void worker_main(const WorkerStart& w) {
    const auto post_done = [&w] { PostMessageW(w.window, w.done_message, 0, 0); };
    try {
        Win32ClipboardAccess access(w.window);
        run_job_and_report(access, w.start, post_done);
    } catch (const std::exception&) {
        // Out of memory while reading: the job ends without a result.
        if (w.start.link) w.start.link->close();
        post_done();
    }
}

class Win32ClipboardSystem final : public ClipboardSystem {
public:
    Win32ClipboardSystem(HWND window, UINT done_message)
        : window_(window), done_message_(done_message) {}

    ClipboardFormats register_formats() override {
        ClipboardFormats f;
        f.png = register_format(kPngFormatName);
        f.exclusion = register_format(kExclusionFormatName);
        f.history_permission = register_format(kHistoryPermissionFormatName);
        f.cloud_permission = register_format(kCloudPermissionFormatName);
        return f;
    }
    bool add_listener() override { return AddClipboardFormatListener(window_) != FALSE; }
    void remove_listener() override { RemoveClipboardFormatListener(window_); }
    uint32_t sequence_number() override { return GetClipboardSequenceNumber(); }
    bool own_window_owns_clipboard() override {
        return window_ != nullptr && GetClipboardOwner() == window_;
    }

    bool start_job(ClipboardJobStart start) override {
        const UINT message = start.done_message != 0 ? start.done_message : done_message_;
        // A detached thread with the default stack size.
        return start_detached_thread("clipboard-job",
                                     [w = WorkerStart{window_, message, std::move(start)}] { worker_main(w); });
    }

private:
    HWND window_;
    UINT done_message_;
};

}  // namespace

std::unique_ptr<ClipboardSystem> make_win32_clipboard_system(void* window, uint32_t done_message) {
    return std::make_unique<Win32ClipboardSystem>(static_cast<HWND>(window), done_message);
}

std::unique_ptr<ClipboardAccess> make_win32_clipboard_access(void* window) {
    return std::make_unique<Win32ClipboardAccess>(static_cast<HWND>(window));
}

}  // namespace halvane::clipboard
