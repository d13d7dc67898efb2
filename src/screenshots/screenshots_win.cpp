// The Screenshots page's system pieces on Windows: worker threads, popup
// menus, the folder picker, message boxes and the clipboard.
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/handles_win.h"
#include "base/text.h"
#include "base/thread.h"
#include "base/wide_win.h"
#include "screenshots/recycle.h"
#include "screenshots/screenshots_system.h"
#include "shelf/shelf_shell.h"
#include "text/translate.h"

namespace halvane::screenshots {

namespace {

constexpr wchar_t kProductName[] = L"Halvane Tirrel Edition";

class WinScreenshotsSystem final : public ScreenshotsSystem {
public:
    // The saver's callback posts the saved message to the job's owner, which start_save sets to
    // this window for every job.
    WinScreenshotsSystem(HWND window, uint32_t scanned_message, uint32_t saved_message)
        : window_(window),
          scanned_message_(scanned_message),
          scan_fs_(system_scan_file_system()),
          saver_(system_save_file_system(), [saved_message](uintptr_t owner) {
              PostMessageW(reinterpret_cast<HWND>(owner), saved_message, 0, 0);
          }) {}
    // Joins the workers before cancel_, window_ and the other members the threads use go away.
    ~WinScreenshotsSystem() override { wait_for_workers(); }

    bool start_scan_worker(ScanRequest request, Sender<ScanResult> result) override {
        // The lock orders this against wait_for_workers, which joins the same thread.
        std::lock_guard lock(mutex_);
        // Only one scan runs at a time: the previous thread has sent its
        // result before this one is asked for.
        if (scan_thread_.joinable()) scan_thread_.join();
        // The lambda copies the file-system pointer and the window handle, so the worker keeps
        // them while it runs; cancel_ is shared by pointer and lets wait_for_workers end a scan
        // early.
        std::optional<Thread> thread =
            start_thread("screenshot-scan", [fs = scan_fs_, window = window_, message = scanned_message_,
                                             cancel = &cancel_, request = std::move(request),
                                             result = std::move(result)]() mutable {
                ScanResult r = run_scan(*fs, request, cancel);
                // The window is told only when send reports success.
                if (result.send(std::move(r))) PostMessageW(window, message, 0, 0);
            });
        // After the join above, scan_thread_ stays empty and the caller gets false.
        if (!thread) return false;
        scan_thread_ = std::move(*thread);
        return true;
    }

    void start_save(SaveJob job) override {
        job.owner = reinterpret_cast<uintptr_t>(window_);
        saver_.start(std::move(job));
    }

    void wait_for_workers() override {
        saver_.wait();
        // Cancelling before the join makes a running scan stop early; the flag is cleared
        // afterwards so that later scans run in full.
        cancel_.store(true);
        std::lock_guard lock(mutex_);
        if (scan_thread_.joinable()) scan_thread_.join();
        cancel_.store(false);
    }

    void take_focus() override {
        SetForegroundWindow(window_);
        SetFocus(window_);
    }

    uint32_t track_menu(const std::vector<MenuEntry>& entries) override {
        HMENU menu = CreatePopupMenu();
        if (menu == nullptr) return 0;
        for (const MenuEntry& e : entries) {
            if (e.separator) {
                // A separator ignores the entry's id and text.
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(menu, MF_STRING | (e.checked ? MF_CHECKED : MF_UNCHECKED), e.id,
                            wide(e.text).c_str());
            }
        }
        POINT p{};
        GetCursorPos(&p);
        // The window is made foreground so the menu closes when the user clicks elsewhere, and the
        // posted WM_NULL lets the menu's loop finish; TPM_RETURNCMD returns the chosen id, 0 when
        // dismissed, instead of sending WM_COMMAND.
        SetForegroundWindow(window_);
        const UINT id = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                            p.x, p.y, 0, window_, nullptr));
        PostMessageW(window_, WM_NULL, 0, 0);
        DestroyMenu(menu);
        return id;
    }

    std::optional<std::string> choose_folder() override {
        const std::wstring title = wide(translate("Choose a screenshots folder"));
        BROWSEINFOW info{};
        info.hwndOwner = window_;
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
        PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
        if (list == nullptr) return std::nullopt;
        // 32768 units hold the longest path of 32,767 units plus its terminator; the string is cut
        // at the first null below.
        std::wstring path(32768, L'\0');
        const BOOL ok = SHGetPathFromIDListEx(list, path.data(), DWORD(path.size()), GPFIDL_DEFAULT);
        // The item list is freed before the check, so both outcomes release it.
        CoTaskMemFree(list);
        if (!ok) return std::nullopt;
        path.resize(wcslen(path.c_str()));
        return narrow_exact(path);
    }

    bool still_valid(const ScreenshotItem& item) override {
        return screenshots::still_valid(*scan_fs_, item);
    }

    void warning_box(std::string_view text) override {
        MessageBoxW(window_, wide(text).c_str(), kProductName, MB_ICONWARNING | MB_OK);
    }

    bool ask_yes_no(std::string_view text) override {
        // MB_DEFBUTTON2 makes "No" the default, so pressing Enter never confirms.
        return MessageBoxW(window_, wide(text).c_str(), kProductName,
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }

    bool copy_files(const std::vector<ScreenshotItem>& items) override {
        shelf::DragData data = build_screenshot_data(*scan_fs_, items);
        // An empty data object ends with false before the clipboard is touched.
        if (!data) return false;
        return SUCCEEDED(OleSetClipboard(data.get()));
    }

    std::vector<std::string> recycle(const std::vector<ScreenshotItem>& items) override {
        const auto op = make_file_operation(window_);
        return recycle_items(*op, *scan_fs_, items);
    }

private:
    HWND window_;
    uint32_t scanned_message_;
    std::shared_ptr<ScanFileSystem> scan_fs_;
    SaveRunner saver_;
    // Guards scan_thread_ between start_scan_worker and wait_for_workers.
    std::mutex mutex_;
    Thread scan_thread_;
    // Read by the scan thread through a pointer; true only while wait_for_workers is joining.
    std::atomic<bool> cancel_{false};
};

}  // namespace

std::shared_ptr<ScreenshotsSystem> make_screenshots_system(uintptr_t window,
                                                          uint32_t scanned_message,
                                                          uint32_t saved_message) {
    return std::make_shared<WinScreenshotsSystem>(reinterpret_cast<HWND>(window), scanned_message,
                                                  saved_message);
}

}  // namespace halvane::screenshots
