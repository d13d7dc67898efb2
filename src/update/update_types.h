#pragma once
// The records of the update process: program versions, what the manifest
// announces, the error codes the page shows, the stored installer and the
// events a job sends to the UI thread.

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace halvane::update {

// major.minor.patch, compared component by component, major first.
struct Version {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    auto operator<=>(const Version&) const = default;
};

// Exactly three canonical decimal parts of at most 4294967295: no sign, no
// leading zero (except "0"), nothing but the digits 0-9.
std::optional<Version> parse_version(std::string_view text);

inline constexpr uint64_t kMaxInstallerSize = 33554432;  // 32 MiB
inline constexpr size_t kSignatureSize = 64;
inline constexpr size_t kPublicKeySize = 32;
using Signature = std::array<uint8_t, kSignatureSize>;

struct UpdateInfo {
    std::string version;  // as the manifest gave it
    uint64_t size = 0;    // 1..kMaxInstallerSize
    Signature installer_signature{};
    bool operator==(const UpdateInfo&) const = default;
};

enum class UpdateError : uint8_t {
    Unreachable = 0,
    InvalidInfo = 1,
    BadSignature = 2,
    SaveFailed = 3,
    Cancelled = 4,
};

// The English message of a code (translated when drawn).
std::string_view update_error_message(UpdateError e);

// An open handle to a stored installer; closing it is destroying it.
class HeldFile {
public:
    virtual ~HeldFile() = default;
};

// Deletes a stored installer (errors ignored).
using FileRemover = void (*)(const std::string& path);

// A stored installer: an optional open handle, its full path and a keep
// flag. Dropping it closes the handle and, unless keep is set, deletes the
// file.
class InstallerFile {
public:
    InstallerFile() = default;
    InstallerFile(std::string path, FileRemover remove) : path_(std::move(path)), remove_(remove) {}
    InstallerFile(InstallerFile&& o) noexcept { *this = std::move(o); }
    InstallerFile& operator=(InstallerFile&& o) noexcept;
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;
    ~InstallerFile() { reset(); }

    const std::string& path() const { return path_; }
    bool keep() const { return keep_; }
    void set_keep() { keep_ = true; }
    bool has_handle() const { return handle_ != nullptr; }
    void hold(std::unique_ptr<HeldFile> handle) { handle_ = std::move(handle); }
    // Closes the handle and deletes the file unless kept; leaves it empty.
    void reset();

private:
    std::unique_ptr<HeldFile> handle_;
    std::string path_;
    FileRemover remove_ = nullptr;
    bool keep_ = false;
};

struct UpToDate {};
struct Available {
    UpdateInfo info;
};
struct InstallerReady {
    InstallerFile file;
};
struct Failed {
    UpdateError error = UpdateError::Unreachable;
};
struct Progress {
    uint8_t percent = 0;
};

using UpdateEvent = std::variant<UpToDate, Available, InstallerReady, Failed, Progress>;

inline bool is_final(const UpdateEvent& e) { return !std::holds_alternative<Progress>(e); }

// Shared by the UI thread (which sets it) and the running job (which polls it).
struct UpdateShared {
    std::atomic<bool> cancel{false};
};

}  // namespace halvane::update
