/*
 * Windows versions of the file helpers, built on Win32 calls that receive each path in the
 * extended-length form api_path gives. path_info opens the path with backup semantics and reads
 * its attributes through that handle. write_file_atomic writes a uniquely named temporary file
 * beside the target, flushes it and moves it over the target, while move_file_no_replace moves
 * without overwriting. The only state kept between calls is the temporary-name counter.
 */
#include <windows.h>

#include <atomic>
#include <string>

#include "base/file_io.h"
#include "base/text.h"
#include "base/handles_win.h"

namespace halvane {

namespace {

// The extended-length form of an absolute path, for Win32 file calls.
std::wstring api_path(const std::wstring& path) {
    // std::wstring holds UTF-16 units on Windows, so they are viewed as char16_t without
    // conversion and copied back one unit at a time.
    const std::u16string u =
        extended_length_path(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()),
                                                 path.size()));
    return std::wstring(u.begin(), u.end());
}

}  // namespace

std::optional<PathInfo> path_info(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    // Opening with backup semantics follows links and works for folders too.
    const win::UniqueFile file(CreateFileW(api_path(path.native()).c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    PathInfo out;
    out.is_directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!out.is_directory) {
        // The size comes in two 32-bit halves: a high half of 1 and a low half of 16 give
        // 4294967312 bytes.
        out.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    }
    return out;
}

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::wstring target = api_path(path.native());
    const std::wstring tmp = target + L".tmp-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(counter.fetch_add(1));
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB; a 3.5 GiB body that
        // writes in full takes four calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    // The flush puts the bytes on disk before the move makes them the target's contents.
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    if (ok) {
        ok = MoveFileExW(tmp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

bool move_file_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
    return MoveFileExW(api_path(from.native()).c_str(), api_path(to.native()).c_str(),
                       MOVEFILE_WRITE_THROUGH) != 0;
}

std::optional<std::filesystem::path> env_path(const char* name) {
    std::wstring wname(name, name + std::char_traits<char>::length(name));
    // Asked with no buffer, the call gives the size including the terminating null: 0 when the
    // variable is unset, 1 when it is empty.
    const DWORD need = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (need <= 1) return std::nullopt;
    std::wstring value(need, L'\0');
    const DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), need);
    // On success got is the length without the null; a value of need or more means the variable
    // grew between the two calls, and it is then treated as missing.
    if (got == 0 || got >= need) return std::nullopt;
    value.resize(got);
    return std::filesystem::path(value);
}

}  // namespace halvane
