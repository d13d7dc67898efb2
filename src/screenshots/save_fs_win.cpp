// The saver's file system on Windows.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/file_io.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "screenshots/save_job.h"

namespace halvane::screenshots {

namespace {

class WinFile final : public SaveFile {
public:
    explicit WinFile(win::UniqueFile file) : file_(std::move(file)) {}

    bool write(std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            // WriteFile takes a DWORD count, so each call writes at most 1 GiB; a partial write
            // continues from where it stopped.
            const DWORD want = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), want, &written, nullptr) || written == 0)
                return false;
            bytes = bytes.subspan(written);
        }
        return true;
    }
    bool flush() override { return FlushFileBuffers(file_.get()) != FALSE; }
    // The handle is released from the owner before closing so it is not closed twice.
    bool close() override { return CloseHandle(file_.release()) != FALSE; }

private:
    win::UniqueFile file_;
};

class WinSaveFileSystem final : public SaveFileSystem {
public:
    bool create_directories(const std::string& folder) override {
        std::error_code ec;
        std::filesystem::create_directories(path_from_utf8(folder), ec);
        const DWORD attributes = GetFileAttributesW(wide_path(folder).c_str());
        // Success means the folder exists as a directory afterwards, whatever create_directories
        // reported.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Directories open only with FILE_FLAG_BACKUP_SEMANTICS.
    std::string canonical_folder(const std::string& folder) override {
        // Only attributes are requested and all sharing allowed, so the folder can be opened while
        // others use it.
        win::UniqueFile dir(CreateFileW(wide_path(folder).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
        if (!dir) return {};
        std::wstring buf(1024, L'\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DWORD n = GetFinalPathNameByHandleW(dir.get(), buf.data(), DWORD(buf.size()),
                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            // Zero means the call failed.
            if (n == 0) return {};
            // On success n excludes the terminating zero, so n < size; otherwise n is the size
            // needed including it, and the second attempt uses a buffer of n+1.
            if (n < buf.size()) {
                buf.resize(n);
                return narrow(buf);
            }
            buf.assign(n + 1, L'\0');
        }
        return {};
    }

    std::string join(const std::string& folder, std::string_view name) override {
        std::string out = folder;
        // Either separator is accepted at the end of the folder; otherwise a backslash is added.
        if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
        out += name;
        return out;
    }

    LocalTime local_time() override {
        SYSTEMTIME t{};
        GetLocalTime(&t);
        return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                         t.wMilliseconds};
    }

    uint32_t process_id() override { return GetCurrentProcessId(); }

    std::unique_ptr<SaveFile> create_new(const std::string& path) override {
        // CREATE_NEW fails if the file exists, and share mode 0 keeps others from opening it while
        // it is written.
        win::UniqueFile file(CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return nullptr;
        return std::make_unique<WinFile>(std::move(file));
    }

    MoveResult move_no_replace(const std::string& from, const std::string& to) override {
        // Flags 0: no MOVEFILE_REPLACE_EXISTING, so an existing target makes the move fail, and no
        // MOVEFILE_COPY_ALLOWED, so a move to another volume fails too.
        if (MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), 0)) return MoveResult::Moved;
        const DWORD error = GetLastError();
        // Both error codes the move can report for an existing target map to Exists; anything else
        // is Failed.
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::Exists
                                                                          : MoveResult::Failed;
    }

    // The result of the delete is ignored.
    void remove(const std::string& path) override { DeleteFileW(wide_path(path).c_str()); }

};

}  // namespace

std::shared_ptr<SaveFileSystem> system_save_file_system() {
    return std::make_shared<WinSaveFileSystem>();
}

}  // namespace halvane::screenshots
