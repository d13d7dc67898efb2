// The reader's thread on Windows: the database under %LOCALAPPDATA%, a change
// watch on its folder, the shell's app names and icons, and logo files.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "base/clock.h"
#include "base/handles_win.h"
#include "base/text.h"
#include "base/thread.h"
#include "base/wide_win.h"
#include "notifications/notification_reader.h"
#include "notifications/reader_thread.h"

namespace halvane::notify {

namespace {

// The folder is watched for changes and the file name is appended to it, so both come from the one
// LOCALAPPDATA value.
constexpr wchar_t kFolderTail[] = L"\\Microsoft\\Windows\\Notifications";
constexpr wchar_t kFileName[] = L"\\wpndatabase.db";

// FILETIME splits the 64-bit tick count into two 32-bit halves; the high half is shifted up 32 and
// joined with the low half, giving the same 100-ns ticks since 1601 that the database's
// ArrivalTime uses.
int64_t system_ticks() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// GetEnvironmentVariableW returns 0 when the variable is unset or empty, and when the buffer is
// too small it returns the size needed including the terminator. So a 300-character value returns
// 301, which exceeds MAX_PATH and yields nothing.
std::optional<std::wstring> local_app_data() {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buf, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return std::nullopt;
    return std::wstring(buf, n);
}

// The shell icon bitmap's pixels as 32-bit values, top row first.
std::optional<std::vector<uint32_t>> bitmap_pixels(HBITMAP bitmap, uint32_t& w, uint32_t& h) {
    // A negative bmHeight marks a top-down bitmap, so its magnitude is the height. Both sides are
    // capped by kMaxShellIconSide before any buffer is sized.
    BITMAP bm{};
    if (GetObjectW(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0) {
        return std::nullopt;
    }
    w = uint32_t(bm.bmWidth);
    h = uint32_t(bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight);
    if (w > kMaxShellIconSide || h > kMaxShellIconSide) return std::nullopt;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = LONG(w);
    // A negative height asks GetDIBits for top-down rows, so px[0] is the top-left pixel whatever
    // the source's orientation. At 32 bits per pixel in BI_RGB, each pixel is one uint32_t and
    // rows have no padding.
    bi.bmiHeader.biHeight = -LONG(h);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> px(size_t{w} * h);
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return std::nullopt;
    const int lines = GetDIBits(dc, bitmap, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A partial copy counts as failure, so no rows that were never filled reach the icon.
    if (lines != int(h)) return std::nullopt;
    return px;
}

class WinReaderHost final : public ReaderHost {
public:
    // FALSE watches only the folder itself, not its subtree. On failure the call gives
    // INVALID_HANDLE_VALUE, which is taken out of the holder so that watching() reports false and
    // the reader sleeps instead of waiting.
    explicit WinReaderHost(const std::wstring& folder) {
        change_.reset(FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
        if (change_.get() == INVALID_HANDLE_VALUE) change_.release();
    }
    // The handle is taken out of the holder first so that FindCloseChangeNotification is the only
    // call that closes it.
    ~WinReaderHost() override {
        if (change_) FindCloseChangeNotification(change_.release());
    }

    double now() override { return system_clock().now(); }
    int64_t system_time() override { return system_ticks(); }
    bool watching() override { return bool(change_); }
    // A signalled handle means a change. FindNextChangeNotification re-arms the watch for the next
    // wait, and if it fails the watch can no longer be trusted, so Failed is returned. WAIT_FAILED
    // and any other result give Failed as well.
    WaitResult wait_change(int ms) override {
        switch (WaitForSingleObject(change_.get(), DWORD(ms))) {
            case WAIT_OBJECT_0:
                return FindNextChangeNotification(change_.get()) ? WaitResult::Changed
                                                                 : WaitResult::Failed;
            case WAIT_TIMEOUT:
                return WaitResult::Timeout;
            default:
                return WaitResult::Failed;
        }
    }
    void sleep(int ms) override { Sleep(DWORD(ms)); }

    // The app id is looked up in the shell's AppsFolder. Each failed step returns early and keeps
    // what was already filled, so the name can be set while the icon stays empty. SIIGBF_ICONONLY
    // asks for the icon rather than a thumbnail, and BIGGERSIZEOK may return more than kIconSide,
    // which bitmap_pixels caps.
    void shell_app_info(std::string_view app_id, AppInfo& info) override {
        win::ComPtr<IShellItem> item;
        if (FAILED(SHCreateItemInKnownFolder(FOLDERID_AppsFolder, 0, wide(app_id).c_str(),
                                             IID_IShellItem, item.put_void()))) {
            return;
        }
        wchar_t* name = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name)) && name != nullptr) {
            info.name = narrow(name);
            CoTaskMemFree(name);
        }
        win::ComPtr<IShellItemImageFactory> factory = item.as<IShellItemImageFactory>();
        if (!factory) return;
        HBITMAP raw = nullptr;
        if (FAILED(factory->GetImage(SIZE{int(kIconSide), int(kIconSide)},
                                     SIIGBF_BIGGERSIZEOK | SIIGBF_ICONONLY, &raw))) {
            return;
        }
        const win::UniqueBitmap bitmap(raw);
        uint32_t w = 0, h = 0;
        if (const auto px = bitmap_pixels(bitmap.get(), w, h)) {
            if (auto icon = icon_from_shell_pixels(*px, w, h)) info.icon = std::move(*icon);
        }
    }

    std::optional<std::vector<uint8_t>> read_logo_file(const std::string& path) override {
        return read_local_file(path, kMaxLogoBytes);
    }

private:
    win::UniqueHandle change_;
};

// The sender and stop flag travel into the new thread inside this struct; reader_main moves them
// out so that nothing is left in the lambda's capture.
struct ThreadStart {
    Sender<Banner> banners;
    std::shared_ptr<std::atomic<bool>> stop;
};

// The start time is taken first, before any setup. Each missing precondition returns quietly,
// ending the thread and dropping the sender: LOCALAPPDATA unset, no database file or a directory
// in its place, or no SQLite library. sql, host and reader are destroyed in reverse order, so the
// reader, which holds references to both, goes first.
void run_reader(ThreadStart& start) {
    const int64_t start_time = system_ticks();
    const std::optional<std::wstring> base = local_app_data();
    if (!base) return;
    const std::wstring folder = *base + kFolderTail;
    const std::wstring file = folder + kFileName;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    SqliteLibrary* library = system_sqlite();
    if (library == nullptr) return;
    Sqlite sql(*library);
    WinReaderHost host(folder);
    NotificationReader reader(sql, host, std::move(start.banners), start.stop, start_time);
    if (!reader.open(narrow(file))) return;
    reader.run();
}

// The shell item calls in shell_app_info need COM on this thread. If CoInitializeEx fails, for
// instance because COM was already set up in another mode, the reader still runs, but no
// CoUninitialize is made for a call that did not succeed.
void reader_main(ThreadStart& start) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        // Released before COM ends on this thread.
        ThreadStart owned = std::move(start);
        run_reader(owned);
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

// A path is refused unless its second byte is a colon and its third is a slash. The drive root is
// built from the first character, so "D:/img/a.png" gives L"D:\\". Network drives, roots that do
// not exist and unknown drive types are refused. The file is opened with full sharing so that its
// owner can still write to it. Pipes, devices, directories, empty files, files over max_bytes and
// short reads all give nothing.
std::optional<std::vector<uint8_t>> read_local_file(const std::string& path, uint64_t max_bytes) {
    // Only a drive path on a local drive, naming a regular file.
    if (path.size() < 3 || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) {
        return std::nullopt;
    }
    const std::wstring w = wide(path);
    const wchar_t root[] = {w[0], L':', L'\\', 0};
    const UINT drive = GetDriveTypeW(root);
    if (drive == DRIVE_REMOTE || drive == DRIVE_NO_ROOT_DIR || drive == DRIVE_UNKNOWN) {
        return std::nullopt;
    }
    const win::UniqueFile f(CreateFileW(w.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f || GetFileType(f.get()) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(f.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        return std::nullopt;
    }
    const uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size == 0 || size > max_bytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    DWORD got = 0;
    if (!ReadFile(f.get(), bytes.data(), DWORD(size), &got, nullptr) || got != size) {
        return std::nullopt;
    }
    return bytes;
}

// Builds the same host that run_reader uses, over any folder, for callers outside this file.
std::unique_ptr<ReaderHost> make_win_reader_host(const std::wstring& folder) {
    return std::make_unique<WinReaderHost>(folder);
}

// The lambda is mutable so that reader_main can move out of its capture. The stop flag is shared
// between the thread and the returned handle. When start_detached_thread reports failure, nullopt
// is returned and the receiver is dropped.
std::optional<ReaderHandle> start_notification_reader() {
    auto [tx, rx] = make_channel<Banner>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const bool started = start_detached_thread(
        "notification-reader", [start = ThreadStart{std::move(tx), stop}]() mutable { reader_main(start); });
    if (!started) return std::nullopt;
    return ReaderHandle{std::move(rx), std::move(stop)};
}

}  // namespace halvane::notify
