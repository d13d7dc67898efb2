// Shell actions of the shelf on Windows.
#include <windows.h>
#include <commdlg.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "text/translate.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "shelf/shelf.h"
#include "shelf/shelf_shell.h"

namespace halvane::shelf {

namespace {

constexpr DWORD kDialogBufferUnits = 8192;
constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
static_assert(kDialogFlags == 0x81200);
#if defined(_WIN64)
static_assert(sizeof(OPENFILENAMEW) == 152);
#endif

}  // namespace

CurrentDirectoryGuard::CurrentDirectoryGuard() {
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    if (need == 0) return;
    std::wstring dir(need, L'\0');
    const DWORD got = GetCurrentDirectoryW(need, dir.data());
    if (got == 0 || got >= need) return;
    saved_.assign(dir.begin(), dir.begin() + got);
}

CurrentDirectoryGuard::~CurrentDirectoryGuard() {
    if (saved_.empty()) return;
    const std::wstring dir(saved_.begin(), saved_.end());
    SetCurrentDirectoryW(dir.c_str());
}

std::vector<std::string> choose_files(void* owner_window) {
    std::vector<wchar_t> buffer(kDialogBufferUnits, L'\0');
    // "<label>\0*.*\0\0": the string's own terminator ends the list.
    std::wstring filter = wide(translate("All Files (*.*)"));
    filter.push_back(L'\0');
    filter += L"*.*";
    filter.push_back(L'\0');
    const std::wstring title = wide(translate("Add File to Shelf"));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(OPENFILENAMEW);
    ofn.hwndOwner = static_cast<HWND>(owner_window);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kDialogBufferUnits;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = kDialogFlags;
    // The dialog's DLL is loaded on first use: with what it pulls in (the
    // common controls, the print spooler) it would cost megabytes from start
    // to exit for a dialog most sessions never open. Never freed: the dialog
    // may leave threads and hooks of its own behind.
    static HMODULE const dialogs = win::load_system_library(L"comdlg32.dll");
    auto* const open_dialog = win::system_export<BOOL WINAPI(OPENFILENAMEW*)>(dialogs, "GetOpenFileNameW");
    if (open_dialog == nullptr) return {};
    const CurrentDirectoryGuard keep_directory;
    if (!open_dialog(&ofn)) return {};
    return split_open_file_buffer(std::u16string(buffer.begin(), buffer.end()));
}

void open_path(std::string_view path) {
    const std::wstring file = wide(path);
    ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void reveal_path(std::string_view path) {
    const std::wstring params = L"/select,\"" + wide(path) + L"\"";
    ShellExecuteW(nullptr, L"open", L"explorer.exe", params.c_str(), nullptr, SW_SHOWNORMAL);
}

DragData::~DragData() {
    if (p_ != nullptr) p_->Release();
}

DragData& DragData::operator=(DragData&& other) noexcept {
    if (this != &other) {
        if (p_ != nullptr) p_->Release();
        p_ = other.p_;
        other.p_ = nullptr;
    }
    return *this;
}

DragData build_drag_data(std::span<const std::string> paths) {
    std::vector<PIDLIST_ABSOLUTE> pidls;
    pidls.reserve(paths.size());
    for (const std::string& p : paths) {
        if (p.empty()) continue;
        const std::wstring w = wide(p);
        // The shell may hand out an identifier for a path that does not
        // exist; such a file could never be dropped anywhere.
        if (GetFileAttributesW(wide_path(p).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        PIDLIST_ABSOLUTE pidl = nullptr;
        if (SUCCEEDED(SHParseDisplayName(w.c_str(), nullptr, &pidl, 0, nullptr)) && pidl != nullptr)
            pidls.push_back(pidl);
    }
    if (pidls.empty()) return {};

    // Absolute lists under no parent folder: each is a child of the desktop.
    std::vector<PCUITEMID_CHILD> children;
    children.reserve(pidls.size());
    for (PIDLIST_ABSOLUTE pidl : pidls) children.push_back(reinterpret_cast<PCUITEMID_CHILD>(pidl));
    IDataObject* data = nullptr;
    HRESULT hr = SHCreateDataObject(nullptr, static_cast<UINT>(children.size()), children.data(),
                                    nullptr, IID_IDataObject, reinterpret_cast<void**>(&data));
    if (FAILED(hr) || data == nullptr) {
        // Shells without SHCreateDataObject (Wine) still build the older
        // ID-list data object; it expects the items as children of one
        // folder, so files sharing a folder are given that way.
        data = nullptr;
        PIDLIST_ABSOLUTE parent = ILClone(pidls.front());
        const bool one_folder = parent != nullptr && ILRemoveLastID(parent) &&
                                std::all_of(pidls.begin(), pidls.end(), [&](PIDLIST_ABSOLUTE p) {
                                    return ILIsParent(parent, p, TRUE) != FALSE;
                                });
        std::vector<PCUIDLIST_RELATIVE> items;
        items.reserve(pidls.size());
        for (PIDLIST_ABSOLUTE p : pidls) {
            items.push_back(one_folder ? reinterpret_cast<PCUIDLIST_RELATIVE>(ILFindLastID(p))
                                       : reinterpret_cast<PCUIDLIST_RELATIVE>(p));
        }
        hr = CIDLData_CreateFromIDArray(one_folder ? parent : nullptr,
                                        static_cast<UINT>(items.size()), items.data(), &data);
        if (parent != nullptr) ILFree(parent);
    }
    for (PIDLIST_ABSOLUTE pidl : pidls) CoTaskMemFree(pidl);
    if (FAILED(hr) || data == nullptr) return {};
    return DragData(data);
}

std::vector<std::string> hdrop_paths(void* hdrop) {
    std::vector<std::string> out;
    auto drop = static_cast<HDROP>(hdrop);
    if (drop == nullptr) return out;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT len = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(len + 1, L'\0');
        const UINT got = DragQueryFileW(drop, i, name.data(), len + 1);
        name.resize(got);
        if (auto utf8 = narrow_exact(name)) {
            out.push_back(std::move(*utf8));
        }
    }
    return out;
}

std::vector<std::string> drag_data_paths(IDataObject* data) {
    std::vector<std::string> out;
    if (data == nullptr) return out;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return out;
    // DragQueryFileW takes the handle itself and locks it on its own.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) out = hdrop_paths(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return out;
}

}  // namespace halvane::shelf
