// Native stand-ins for the platform file operations, used by the test bed.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/file_io.h"

namespace halvane {

// The temporary name adds the process id and a per-process counter to the target's path, so
// concurrent writers in this process or in others get different files in the same folder, and
// rename can then swap one in over the target.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path.native() + ".tmp-" + std::to_string(::getpid()) + "-" +
                            std::to_string(counter.fetch_add(1));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write just advances done and loops; an error or a write of zero bytes fails the
        // whole call.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Syncing before the rename keeps the new bytes on disk before the name points at them.
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failure, so the descriptor is released either way, and its result
    // still counts toward ok.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool move_file_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link() fails when `to` exists; the old name goes only once the new one is there.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> env_path(const char* name) {
    const char* v = std::getenv(name);
    // An empty value is reported the same as an unset one.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::filesystem::path(v);
}

std::optional<PathInfo> path_info(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return std::nullopt;
    PathInfo info;
    info.is_directory = fs::is_directory(st);
    // Only regular files get a size; folders and other kinds of entry keep 0.
    if (fs::is_regular_file(st)) {
        const uintmax_t size = fs::file_size(path, ec);
        if (ec) return std::nullopt;
        info.size = static_cast<uint64_t>(size);
    }
    return info;
}

}  // namespace halvane
