#include <windows.h>

#include <atomic>
#include <string>

#include "base/file_io.h"

namespace halvane {

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::wstring tmp = path.native() + L".tmp-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(counter.fetch_add(1));
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    if (ok) {
        ok = MoveFileExW(tmp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

std::optional<std::filesystem::path> env_path(const char* name) {
    std::wstring wname(name, name + std::char_traits<char>::length(name));
    const DWORD need = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (need <= 1) return std::nullopt;
    std::wstring value(need, L'\0');
    const DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), need);
    if (got == 0 || got >= need) return std::nullopt;
    value.resize(got);
    return std::filesystem::path(value);
}

}  // namespace halvane
