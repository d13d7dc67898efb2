// Recycling through IFileOperation, and the data object of screenshots.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <string>

#include "base/handles_win.h"
#include "base/wide_win.h"
#include "screenshots/recycle.h"
#include "shelf/shelf_shell.h"

namespace halvane::screenshots {

namespace {

// Yields the item's file-system path, or nullopt for a null item, an item without such a path or a
// failed conversion; nullopt makes allow_delete refuse.
std::optional<std::string> filesystem_path(IShellItem* item) {
    if (item == nullptr) return std::nullopt;
    PWSTR p = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &p)) || p == nullptr) return std::nullopt;
    auto out = narrow_exact(p);
    // The display name is allocated by the shell with the COM task allocator and freed once it has
    // been converted.
    CoTaskMemFree(p);
    return out;
}

// One sink per queued item: it decides on that item alone.
class ProgressSink final : public IFileOperationProgressSink {
public:
    // Shares the scan file system so the sink can check the file again even if it outlives the
    // ShellFileOperation.
    ProgressSink(std::shared_ptr<RecycleSink> sink, std::shared_ptr<ScanFileSystem> fs)
        : sink_(std::move(sink)), fs_(std::move(fs)) {}

    // Answers only IUnknown and IFileOperationProgressSink, adding a reference for each pointer
    // handed out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IFileOperationProgressSink) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The object deletes itself when the last reference goes; the private destructor means it can
    // only end this way.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    // Every callback other than the delete pair returns S_OK so the operation is never halted by
    // them.
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem* item) override {
        // E_ACCESSDENIED makes the shell skip this item's delete.
        return sink_->allow_delete(flags, filesystem_path(item), *fs_) ? S_OK : E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD flags, IShellItem*, HRESULT result,
                                             IShellItem* created) override {
        // A non-null created item is taken as the recycled copy existing.
        sink_->delete_finished(SUCCEEDED(result), flags, created != nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

private:
    ~ProgressSink() = default;
    // The creator holds the first reference; an atomic count allows AddRef and Release from other
    // threads.
    std::atomic<ULONG> refs_{1};
    std::shared_ptr<RecycleSink> sink_;
    std::shared_ptr<ScanFileSystem> fs_;
};

class ShellFileOperation final : public FileOperation {
public:
    explicit ShellFileOperation(HWND owner) : owner_(owner), fs_(system_scan_file_system()) {}
    ~ShellFileOperation() override {
        if (op_ != nullptr) op_->Release();
    }

    bool recyclable_volume(const std::string& path) override {
        // GetVolumePathNameW writes the volume root (e.g. "C:\\") into a buffer of MAX_PATH+1 wide
        // characters.
        wchar_t volume[MAX_PATH + 1] = {};
        if (!GetVolumePathNameW(wide(path).c_str(), volume, MAX_PATH + 1)) return false;
        // Only fixed drives are treated as recyclable.
        if (GetDriveTypeW(volume) != DRIVE_FIXED) return false;
        SHQUERYRBINFO info{};
        info.cbSize = sizeof info;
        // A successful query is taken as the volume having a Recycle Bin.
        return SUCCEEDED(SHQueryRecycleBinW(volume, &info));
    }

    bool begin(uint32_t flags) override {
        // CoCreateInstance needs COM to be initialised on the calling thread; the instance lives
        // in op_ until the destructor releases it.
        if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IFileOperation, reinterpret_cast<void**>(&op_))) ||
            op_ == nullptr)
            return false;
        // The flags, including recycling, must be set before any item is queued.
        return SUCCEEDED(op_->SetOwnerWindow(owner_)) && SUCCEEDED(op_->SetOperationFlags(flags));
    }

    bool queue_delete(const std::string& path, std::shared_ptr<RecycleSink> sink) override {
        IShellItem* item = nullptr;
        if (FAILED(SHCreateItemFromParsingName(wide(path).c_str(), nullptr, IID_IShellItem,
                                               reinterpret_cast<void**>(&item))))
            return false;
        // Created with one reference; DeleteItem takes its own if it keeps the sink, so the
        // Release below only drops this function's reference.
        auto* progress = new ProgressSink(std::move(sink), fs_);
        const HRESULT hr = op_->DeleteItem(item, progress);
        progress->Release();
        // The shell item is released once queued; the operation holds what it needs.
        item->Release();
        return SUCCEEDED(hr);
    }

    // The result of PerformOperations is not looked at; each item's outcome reaches its
    // RecycleSink through the progress sink instead.
    void perform() override { op_->PerformOperations(); }

private:
    HWND owner_;
    std::shared_ptr<ScanFileSystem> fs_;
    IFileOperation* op_ = nullptr;
};

}  // namespace

std::unique_ptr<FileOperation> make_file_operation(void* owner_window) {
    // The opaque window pointer is the HWND that owns any shell UI.
    return std::make_unique<ShellFileOperation>(static_cast<HWND>(owner_window));
}

shelf::DragData build_screenshot_data(ScanFileSystem& fs, const std::vector<ScreenshotItem>& items) {
    if (items.empty()) return {};
    std::vector<std::string> paths;
    for (const ScreenshotItem& item : items) {
        // One item that is no longer valid empties the whole result.
        if (!still_valid(fs, item)) return {};
        paths.push_back(item.path);
    }
    shelf::DragData data = shelf::build_drag_data(paths);
    if (!data) return {};
    // Exactly the same files must come back out of the data object.
    if (!same_path_set(paths, shelf::drag_data_paths(data.get()))) return {};
    return data;
}

}  // namespace halvane::screenshots
