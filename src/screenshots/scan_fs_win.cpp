// The scanner's file system on Windows.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "base/handles_win.h"
#include "base/wide_win.h"
#include "screenshots/scan.h"

namespace halvane::screenshots {

namespace {

int64_t filetime(const FILETIME& t) {
    // The two 32-bit halves form the same 100 ns count that FileFacts::modified holds on POSIX.
    return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// The file itself, never what a reparse point names; everyone may go on
// reading, writing and deleting it.
win::UniqueFile open_plain(const std::string& path, DWORD access) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself.
    return win::UniqueFile(CreateFileW(wide_path(path).c_str(), access,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                                       nullptr));
}

class WinScanFileSystem final : public ScanFileSystem {
public:
    std::optional<std::string> known_folder(KnownFolder which) override {
        PWSTR path = nullptr;
        const KNOWNFOLDERID& id =
            which == KnownFolder::Screenshots ? FOLDERID_Screenshots : FOLDERID_Pictures;
        const HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
        std::optional<std::string> out;
        // The path is freed in every case; CoTaskMemFree ignores a null pointer.
        if (SUCCEEDED(hr) && path != nullptr) out = narrow_exact(path);
        CoTaskMemFree(path);
        return out;
    }

    std::string join(const std::string& folder, std::string_view name) override {
        std::string out = folder;
        if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
        out += name;
        return out;
    }

    bool is_absolute(const std::string& path) override {
        // OR-ing 0x20 lowercases an ASCII letter, so "C:\" and "c:/" both count. "C:foo" depends
        // on the drive's current directory and is refused.
        if (path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') &&
            path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
            return true;
        // Otherwise the path must begin with two slashes of either kind, as in a UNC share.
        return path.size() >= 3 && (path[0] == '\\' || path[0] == '/') &&
               (path[1] == '\\' || path[1] == '/');
    }

    std::optional<std::vector<DirEntry>> list(const std::string& folder) override {
        WIN32_FIND_DATAW found{};
        const std::wstring pattern = wide_path(join(folder, "*"));
        const win::UniqueFind search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                      FindExSearchNameMatch, nullptr,
                                                      FIND_FIRST_EX_LARGE_FETCH));
        if (!search) {
            // An empty match set is an empty folder; any other error means the folder cannot be
            // listed.
            if (GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
            return std::vector<DirEntry>{};
        }
        std::vector<DirEntry> out;
        do {
            const size_t n = wcslen(found.cFileName);
            const std::wstring_view name(found.cFileName, n);
            // In a do-while, continue still runs FindNextFileW.
            if (name == L"." || name == L"..") continue;
            auto utf8 = narrow_exact(name);
            // A name that does not convert exactly is kept with an empty name and flagged as
            // invalid.
            out.push_back(DirEntry{utf8.value_or(std::string()), utf8.has_value()});
        } while (FindNextFileW(search.get(), &found));
        const DWORD error = GetLastError();
        // Only ERROR_NO_MORE_FILES means the listing ended normally; any other error drops the
        // partial list.
        if (error != ERROR_NO_MORE_FILES) return std::nullopt;
        return out;
    }

    std::optional<FileFacts> facts(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data))
            return std::nullopt;
        return FileFacts{data.dwFileAttributes,
                         (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                         filetime(data.ftLastWriteTime)};
    }

    std::optional<FileIdentity> identity(const std::string& path) override {
        // FILE_READ_ATTRIBUTES is enough to get the volume and file index.
        const win::UniqueFile file = open_plain(path, FILE_READ_ATTRIBUTES);
        if (!file) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }

    std::optional<std::vector<uint8_t>> read_file(const std::string& path,
                                                  const FileFacts& expected,
                                                  size_t max_bytes) override {
        const win::UniqueFile file = open_plain(path, GENERIC_READ);
        if (!file) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
        const uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // Size and attributes come from the open handle, so the file read is the one checked.
        if (!attributes_qualify(info.dwFileAttributes) || size != expected.size || size > max_bytes)
            return std::nullopt;
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        size_t got = 0;
        while (got < bytes.size()) {
            DWORD n = 0;
            // ReadFile takes a DWORD count, so reads are capped at 1 << 24 bytes (16 MiB) each.
            const DWORD want = DWORD(std::min<size_t>(bytes.size() - got, 1u << 24));
            // A zero-byte read means the file ended before the expected size, which counts as
            // failure.
            if (!ReadFile(file.get(), bytes.data() + got, want, &n, nullptr) || n == 0)
                return std::nullopt;
            got += n;
        }
        return bytes;
    }
};

}  // namespace

std::shared_ptr<ScanFileSystem> system_scan_file_system() {
    return std::make_shared<WinScanFileSystem>();
}

}  // namespace halvane::screenshots
