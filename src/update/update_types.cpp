/*
 * Parses version strings, maps error codes to English messages and moves and disposes of stored
 * installer files. InstallerFile's move assignment first drops whatever the target held. It then
 * takes the source's handle, path, remover and keep flag, leaving the source empty so that its
 * destruction deletes nothing.
 */
#include "update/update_types.h"

#include <utility>

namespace halvane::update {

std::optional<Version> parse_version(std::string_view text) {
    std::array<uint32_t, 3> parts{};
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Rejects a fourth part and empty parts, such as "1..2" or a trailing dot.
        if (count == parts.size() || part.empty()) return std::nullopt;
        // Leading zeros are refused so each version has one spelling: "01.2.3" fails, while
        // "0.2.3" passes.
        if (part.size() > 1 && part.front() == '0') return std::nullopt;
        uint64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + uint64_t(c - '0');
            // Checked after each digit, so the uint64 never overflows: "4294967296" fails at its
            // last digit.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        parts[count++] = uint32_t(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Fewer than three parts, such as "1.2", also fail.
    if (count != parts.size()) return std::nullopt;
    return Version{parts[0], parts[1], parts[2]};
}

std::string_view update_error_message(UpdateError e) {
    switch (e) {
        case UpdateError::Unreachable: return "Could not reach the update server";
        case UpdateError::InvalidInfo: return "Invalid update information";
        case UpdateError::BadSignature: return "Update signature did not match";
        case UpdateError::SaveFailed: return "Could not save the installer";
        case UpdateError::Cancelled: return "Update cancelled";
    }
    // Reached only for a value outside the named codes, which shows the Unreachable message.
    return "Could not reach the update server";
}

InstallerFile& InstallerFile::operator=(InstallerFile&& o) noexcept {
    if (this != &o) {
        reset();
        handle_ = std::move(o.handle_);
        path_ = std::exchange(o.path_, std::string());
        remove_ = std::exchange(o.remove_, nullptr);
        keep_ = std::exchange(o.keep_, false);
    }
    return *this;
}

void InstallerFile::reset() {
    handle_.reset();
    // The file is deleted only when it is not kept, a remover is set and a path exists; a
    // default-constructed file removes nothing.
    if (!keep_ && remove_ != nullptr && !path_.empty()) remove_(path_);
    path_.clear();
    remove_ = nullptr;
    keep_ = false;
}

}  // namespace halvane::update
