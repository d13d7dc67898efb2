#include "app/data_folder.h"

#include <mutex>
#include <set>
#include <system_error>

#include "base/file_io.h"
#include "base/text.h"

namespace halvane {

// Data files are read and written from the UI thread and from workers, so the
// record of files that did not load has a lock of its own.
struct DataFolder::Unloaded {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
};

namespace {

// How many side files of one data file are looked at before giving up.
constexpr unsigned kMaxSideFiles = 1000;

// Renames the file to the first side-file name not yet taken; false when it
// was not moved (it is locked, say, or not a file at all). Names that exist
// are skipped, and the move never replaces a file, so an earlier side file is
// never lost. A rename keeps the bytes of a file of any size without reading
// them.
bool keep_side_file(const std::filesystem::path& folder, std::string_view file_name) {
    const std::filesystem::path file = folder / path_from_utf8(file_name);
    std::error_code file_ec;
    if (!std::filesystem::is_regular_file(file, file_ec)) return false;
    for (unsigned n = 1; n <= kMaxSideFiles; ++n) {
        const std::filesystem::path side =
            folder / path_from_utf8(DataFolder::side_file_name(file_name, n));
        std::error_code ec;
        if (std::filesystem::exists(side, ec) || ec) continue;
        return move_file_no_replace(file, side);
    }
    return false;
}

}  // namespace

DataFolder::DataFolder(std::optional<std::filesystem::path> appdata)
    : unloaded_(std::make_shared<Unloaded>()) {
    if (appdata && !appdata->empty()) root_ = *appdata / path_from_utf8(kDataFolderName);
}

std::string DataFolder::side_file_name(std::string_view file_name, unsigned n) {
    return std::string(file_name) + ".unloaded-" + std::to_string(n);
}

DataFolder DataFolder::from_environment() { return DataFolder(env_path("APPDATA")); }

std::optional<std::filesystem::path> DataFolder::path(std::string_view file_name) const {
    if (!root_) return std::nullopt;
    return *root_ / path_from_utf8(file_name);
}

std::optional<std::string> DataFolder::read(std::string_view file_name, uint64_t max_bytes) const {
    return read_checked(file_name, max_bytes, true);
}

std::optional<std::string> DataFolder::read_bytes(std::string_view file_name,
                                                  uint64_t max_bytes) const {
    return read_checked(file_name, max_bytes, false);
}

std::optional<std::string> DataFolder::read_checked(std::string_view file_name, uint64_t max_bytes,
                                                    bool utf8) const {
    const auto p = path(file_name);
    if (!p) return std::nullopt;
    auto bytes = read_file_bytes(*p, max_bytes);
    bool loaded = bytes && (!utf8 || is_valid_utf8(*bytes));
    std::error_code ec;
    const bool exists = loaded || std::filesystem::exists(*p, ec) || ec;
    {
        std::lock_guard lock(unloaded_->mutex);
        const auto it = unloaded_->names.find(file_name);
        if (exists && !loaded) {
            if (it == unloaded_->names.end()) unloaded_->names.emplace(file_name);
        } else if (it != unloaded_->names.end()) {
            unloaded_->names.erase(it);
        }
    }
    if (!loaded) return std::nullopt;
    return bytes;
}

void DataFolder::keep_before_next_write(std::string_view file_name) const {
    if (!root_) return;
    std::lock_guard lock(unloaded_->mutex);
    unloaded_->names.emplace(file_name);
}

bool DataFolder::write(std::string_view file_name, std::string_view bytes) const {
    const auto p = path(file_name);
    if (!p) return false;
    make_directories(*root_);
    // Held across the copy and the write, so that no other writer can replace
    // the file between the two.
    std::lock_guard lock(unloaded_->mutex);
    const auto it = unloaded_->names.find(file_name);
    if (it != unloaded_->names.end()) {
        std::error_code ec;
        const bool gone = !std::filesystem::exists(*p, ec) && !ec;
        if (!gone && !keep_side_file(*root_, file_name)) return false;
        unloaded_->names.erase(it);
    }
    return write_file_atomic(*p, bytes);
}

const DataFolder& data_folder() {
    static const DataFolder folder = DataFolder::from_environment();
    return folder;
}

std::optional<std::filesystem::path> data_path(std::string_view file_name) {
    return data_folder().path(file_name);
}

std::optional<std::string> read_data_file(std::string_view file_name, uint64_t max_bytes) {
    return data_folder().read(file_name, max_bytes);
}

bool write_data_file(std::string_view file_name, std::string_view bytes) {
    return data_folder().write(file_name, bytes);
}

}  // namespace halvane
