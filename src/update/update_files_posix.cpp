// The update jobs' file system on POSIX systems, for the native tests.
#include "update/update_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "base/file_io.h"

namespace halvane::update {

namespace {

// Writer over a descriptor opened by create_new_file. The destructor closes it, which is why store
// resets the writer before reading the file back.
class PosixStore final : public StoreFile {
public:
    explicit PosixStore(int fd) : fd_(fd) {}
    ~PosixStore() override { ::close(fd_); }
    // Loops because write may take fewer bytes than asked. An interrupted call is retried, while
    // an error or a zero-byte write returns false and leaves the bytes written so far in the file.
    bool write(std::span<const uint8_t> bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

private:
    int fd_;
};

class PosixReadBack final : public ReadBackFile {
public:
    explicit PosixReadBack(int fd) : fd_(fd) {}
    ~PosixReadBack() override { ::close(fd_); }
    // Measures the open file through fstat, as it now stands on disk, rather than trusting a count
    // kept while writing.
    std::optional<uint64_t> size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return uint64_t(st.st_size);
    }
    // One read call per request; a short count is normal. Interrupted reads are retried, and 0
    // means end of file, which store's read-back loop treats as a file that changed.
    std::optional<size_t> read(std::span<uint8_t> into) override {
        for (;;) {
            const ssize_t n = ::read(fd_, into.data(), into.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            return size_t(n);
        }
    }

private:
    int fd_;
};

}  // namespace

// Appends the same Halvane-Tirrel/updates layout under whatever folder LOCALAPPDATA names; without
// that variable there is no folder.
std::optional<std::string> updates_folder() {
    const auto base = env_path("LOCALAPPDATA");
    if (!base) return std::nullopt;
    return path_to_utf8(*base / "Halvane-Tirrel" / "updates");
}

std::string join_path(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // lstat reports a symbolic link as a link rather than as its target, so
        // clean_updates_folder can skip it. An entry that vanishes between readdir and lstat is
        // left out.
        if (::lstat(join_path(folder, name).c_str(), &st) != 0) continue;
        entries.push_back(FolderEntry{name, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode), int64_t(st.st_mtime)});
    }
    ::closedir(dir);
    return entries;
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

bool create_folders(const std::string& folder) { return make_directories(path_from_utf8(folder)); }

std::unique_ptr<StoreFile> create_new_file(const std::string& path) {
    // O_EXCL makes the call fail when the name already exists, so no file is overwritten; mode
    // 0600 leaves the file to its owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixStore>(fd);
}

std::unique_ptr<ReadBackFile> open_read_back(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixReadBack>(fd);
}

std::optional<uint64_t> system_time_ns() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // A clock set before 1970 gives a negative count, which is reported as nullopt rather than
    // wrapped into a huge unsigned value.
    if (ns < 0) return std::nullopt;
    return uint64_t(ns);
}

uint32_t current_process_id() { return uint32_t(::getpid()); }

}  // namespace halvane::update
