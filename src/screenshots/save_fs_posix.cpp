// The saver's file system on POSIX systems (the native test bed).
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screenshots/save_job.h"

namespace halvane::screenshots {

namespace {

class PosixFile final : public SaveFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    bool write(std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            // A write may take fewer bytes than asked; the loop continues with the rest and
            // retries writes interrupted by a signal.
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            // A write of zero bytes or an error other than EINTR fails the whole call.
            if (n <= 0) return false;
            bytes = bytes.subspan(size_t(n));
        }
        return true;
    }
    // fsync pushes the data to the device before the file is moved into place.
    bool flush() override { return ::fsync(fd_) == 0; }
    bool close() override {
        const int fd = fd_;
        // fd_ is cleared first so the destructor does not close the descriptor a second time,
        // whether or not close succeeds.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

class PosixSaveFileSystem final : public SaveFileSystem {
public:
    bool create_directories(const std::string& folder) override {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Errors from creation are ignored; success means a directory is there afterwards, so an
        // existing folder counts.
        return std::filesystem::is_directory(folder, ec);
    }

    std::string canonical_folder(const std::string& folder) override {
        std::error_code ec;
        // canonical resolves symbolic links, "." and ".." and fails for a missing path, which
        // gives an empty string.
        const auto path = std::filesystem::canonical(folder, ec);
        if (ec || !std::filesystem::is_directory(path, ec)) return {};
        return path.string();
    }

    std::string join(const std::string& folder, std::string_view name) override {
        std::string out = folder;
        if (out.empty() || out.back() != '/') out += '/';
        out += name;
        return out;
    }

    LocalTime local_time() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm t{};
        localtime_r(&ts.tv_sec, &t);
        // tm counts years from 1900 and months from 0; milliseconds come from the nanoseconds of
        // the same reading.
        return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                         t.tm_min,         t.tm_sec,     int(ts.tv_nsec / 1000000)};
    }

    uint32_t process_id() override { return uint32_t(::getpid()); }

    std::unique_ptr<SaveFile> create_new(const std::string& path) override {
        // O_EXCL makes the open fail if the name exists, so no existing file is truncated; the
        // 0644 mode is reduced by the umask.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        return std::make_unique<PosixFile>(fd);
    }

    // rename() would replace an existing file silently: the move either
    // refuses to replace (RENAME_NOREPLACE) or links the new name, which
    // fails when it exists, and then drops the old one.
    MoveResult move_no_replace(const std::string& from, const std::string& to) override {
#if defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return MoveResult::Moved;
        if (errno == EEXIST) return MoveResult::Exists;
        // EINVAL, ENOSYS and ENOTSUP mean the kernel or file system does not support the flag, so
        // the link fallback is tried; other errors fail.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return MoveResult::Failed;
#endif
        return link_then_unlink(from, to);
    }

    // Errors are ignored.
    void remove(const std::string& path) override { ::unlink(path.c_str()); }

    static MoveResult link_then_unlink(const std::string& from, const std::string& to) {
        // link fails with EEXIST when the target exists, which keeps the no-replace rule.
        if (::link(from.c_str(), to.c_str()) != 0)
            return errno == EEXIST ? MoveResult::Exists : MoveResult::Failed;
        ::unlink(from.c_str());
        // The unlink result is not checked, so `from` may remain as a second name of the file.
        return MoveResult::Moved;
    }
};

}  // namespace

std::shared_ptr<SaveFileSystem> system_save_file_system() {
    return std::make_shared<PosixSaveFileSystem>();
}

}  // namespace halvane::screenshots
