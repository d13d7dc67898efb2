// The update jobs' file system on Windows.
#include "update/update_files.h"

#include "base/handles_win.h"

#include <algorithm>
#include <cwchar>

#include "base/wide_win.h"

namespace halvane::update {

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochOffset = 116444736000000000ull;

// Joins FILETIME's two 32-bit halves into one count of 100-ns intervals since 1601.
uint64_t filetime_value(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

class WinStore final : public StoreFile {
public:
    explicit WinStore(HANDLE h) : h_(h) {}
    bool write(std::span<const uint8_t> bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            // Writes at most 1 MiB per call because WriteFile takes a DWORD length; a 32 MiB
            // installer takes 32 calls. A failed call or a zero-byte write returns false.
            const DWORD want = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
            DWORD wrote = 0;
            if (!WriteFile(h_.get(), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
            done += wrote;
        }
        return true;
    }

private:
    win::UniqueHandle h_;
};

class WinReadBack final : public ReadBackFile {
public:
    explicit WinReadBack(HANDLE h) : h_(h) {}
    std::optional<uint64_t> size() override {
        LARGE_INTEGER n{};
        if (!GetFileSizeEx(h_.get(), &n) || n.QuadPart < 0) return std::nullopt;
        return uint64_t(n.QuadPart);
    }
    // At end of file ReadFile succeeds and sets got to 0, which matches the interface's "0 at the
    // end".
    std::optional<size_t> read(std::span<uint8_t> into) override {
        DWORD got = 0;
        if (!ReadFile(h_.get(), into.data(), DWORD(into.size()), &got, nullptr)) return std::nullopt;
        return size_t(got);
    }

private:
    win::UniqueHandle h_;
};

}  // namespace

std::optional<std::string> updates_folder() {
    // With a null buffer, the call returns the size needed including the terminating null, so 1 or
    // less means unset or empty. The second call returns the length without the null; a result of
    // n or more means the value grew between the two calls.
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
    if (n <= 1) return std::nullopt;
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), n);
    if (got == 0 || got >= n) return std::nullopt;
    value.resize(got);
    while (!value.empty() && (value.back() == L'\\' || value.back() == L'/')) value.pop_back();
    if (value.empty()) return std::nullopt;
    return narrow(value) + "\\Halvane-Tirrel\\updates";
}

std::string join_path(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder) {
    WIN32_FIND_DATAW data{};
    // The "\\*" pattern matches every entry. FindFirstFileW already fills data with the first one,
    // hence the do-while that handles it before FindNextFileW.
    const win::UniqueFind find(FindFirstFileW(wide(folder + "\\*").c_str(), &data));
    if (!find) return std::nullopt;
    std::vector<FolderEntry> entries;
    do {
        const std::string name = narrow(data.cFileName);
        if (name == "." || name == "..") continue;
        FolderEntry e;
        e.name = name;
        e.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        e.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const uint64_t t = filetime_value(data.ftLastWriteTime);
        // Converts 100-ns ticks since 1601 into whole seconds since 1970. Times before 1970 become
        // negative, and both branches truncate toward zero.
        e.modified = t >= kEpochOffset ? int64_t((t - kEpochOffset) / 10000000u)
                                       : -int64_t((kEpochOffset - t) / 10000000u);
        entries.push_back(std::move(e));
    } while (FindNextFileW(find.get(), &data));
    return entries;
}

void remove_file(const std::string& path) { DeleteFileW(wide(path).c_str()); }

// Recursive: an existing path succeeds only if it is a directory; otherwise the parent up to the
// last separator is made first. Recursion stops at a drive root such as "C:\\", where ':' precedes
// the slash, and at a leading separator. ERROR_ALREADY_EXISTS counts as success, covering a folder
// that appeared between the checks.
bool create_folders(const std::string& folder) {
    const std::wstring w = wide(folder);
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = folder.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != ':' &&
        !create_folders(folder.substr(0, slash))) {
        return false;
    }
    return CreateDirectoryW(w.c_str(), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::unique_ptr<StoreFile> create_new_file(const std::string& path) {
    // Share mode 0 keeps others from opening the file while it is written, and CREATE_NEW fails
    // rather than overwrite an existing file.
    const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WinStore>(h);
}

std::unique_ptr<ReadBackFile> open_read_back(const std::string& path) {
    // Sharing for reading only lets other readers open the file but keeps anyone from writing or
    // deleting it while this handle lives.
    const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WinReadBack>(h);
}

std::optional<uint64_t> system_time_ns() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const uint64_t t = filetime_value(now);
    // Times before 1970 give nullopt; otherwise the 100-ns count since 1970 is multiplied by 100
    // to give nanoseconds.
    if (t < kEpochOffset) return std::nullopt;
    return (t - kEpochOffset) * 100u;
}

uint32_t current_process_id() { return uint32_t(GetCurrentProcessId()); }

}  // namespace halvane::update
