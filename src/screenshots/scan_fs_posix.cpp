// The scanner's file system on POSIX systems (the native test bed).
#include <cstdlib>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"
#include "screenshots/scan.h"

namespace halvane::screenshots {

namespace {

FileFacts facts_of(const struct stat& st) {
    FileFacts f;
    // A symbolic link is marked as a reparse point, the same attribute a Windows link carries.
    if (S_ISDIR(st.st_mode)) f.attributes |= kAttrDirectory;
    if (S_ISLNK(st.st_mode)) f.attributes |= kAttrReparsePoint;
    // st_size is signed; a negative value would wrap when cast to uint64_t.
    f.size = uint64_t(st.st_size);
    // 100 ns units since 1601, as on Windows.
    f.modified = (int64_t(st.st_mtim.tv_sec) + 11644473600LL) * 10000000LL +
                 st.st_mtim.tv_nsec / 100;
    return f;
}

class PosixScanFileSystem final : public ScanFileSystem {
public:
    std::optional<std::string> known_folder(KnownFolder which) override {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME means no folder.
        if (home == nullptr || *home == '\0') return std::nullopt;
        std::string pictures = std::string(home) + "/Pictures";
        if (which == KnownFolder::Pictures) return pictures;
        // No Screenshots folder exists here, so resolve_folder falls back to Pictures joined with
        // "Screenshots".
        return std::nullopt;
    }
    std::string join(const std::string& folder, std::string_view name) override {
        std::string out = folder;
        // Adds a separator only when missing; an empty folder gives "/name".
        if (out.empty() || out.back() != '/') out += '/';
        out += name;
        return out;
    }
    bool is_absolute(const std::string& path) override { return !path.empty() && path[0] == '/'; }

    std::optional<std::vector<DirEntry>> list(const std::string& folder) override {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) return std::nullopt;
        std::vector<DirEntry> out;
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            // Names that are not UTF-8 are kept but flagged, so the scan skips them.
            out.push_back(DirEntry{std::string(name), is_valid_utf8(name)});
        }
        ::closedir(dir);
        return out;
    }

    std::optional<FileFacts> facts(const std::string& path) override {
        struct stat st{};
        // lstat reports a link itself, not its target.
        if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
        return facts_of(st);
    }

    std::optional<FileIdentity> identity(const std::string& path) override {
        // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK keeps the open from
        // waiting on a FIFO.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
        struct stat st{};
        const bool ok = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!ok) return std::nullopt;
        return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }

    std::optional<std::vector<uint8_t>> read_file(const std::string& path,
                                                  const FileFacts& expected,
                                                  size_t max_bytes) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
        std::optional<std::vector<uint8_t>> out;
        struct stat st{};
        if (::fstat(fd, &st) == 0) {
            const FileFacts now = facts_of(st);
            // Checked on the open descriptor, so a file replaced since listing must still be a
            // regular file of the expected size.
            if (attributes_qualify(now.attributes) && S_ISREG(st.st_mode) &&
                now.size == expected.size && now.size <= max_bytes) {
                std::vector<uint8_t> bytes(size_t(now.size));
                size_t got = 0;
                while (got < bytes.size()) {
                    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
                    // End of file or an error before the expected size ends the loop, and the
                    // short buffer is discarded.
                    if (n <= 0) break;
                    got += size_t(n);
                }
                if (got == bytes.size()) out = std::move(bytes);
            }
        }
        ::close(fd);
        return out;
    }
};

}  // namespace

std::shared_ptr<ScanFileSystem> system_scan_file_system() {
    return std::make_shared<PosixScanFileSystem>();
}

}  // namespace halvane::screenshots
