#include "app/data_folder.h"

#include "base/file_io.h"
#include "base/text.h"

namespace halvane {

DataFolder::DataFolder(std::optional<std::filesystem::path> appdata) {
    if (appdata && !appdata->empty()) root_ = *appdata / path_from_utf8(kDataFolderName);
}

DataFolder DataFolder::from_environment() { return DataFolder(env_path("APPDATA")); }

std::optional<std::filesystem::path> DataFolder::path(std::string_view file_name) const {
    if (!root_) return std::nullopt;
    return *root_ / path_from_utf8(file_name);
}

std::optional<std::string> DataFolder::read(std::string_view file_name) const {
    const auto p = path(file_name);
    if (!p) return std::nullopt;
    auto bytes = read_file_bytes(*p);
    if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

bool DataFolder::write(std::string_view file_name, std::string_view bytes) const {
    const auto p = path(file_name);
    if (!p) return false;
    make_directories(*root_);
    return write_file_atomic(*p, bytes);
}

const DataFolder& data_folder() {
    static const DataFolder folder = DataFolder::from_environment();
    return folder;
}

std::optional<std::filesystem::path> data_path(std::string_view file_name) {
    return data_folder().path(file_name);
}

std::optional<std::string> read_data_file(std::string_view file_name) {
    return data_folder().read(file_name);
}

bool write_data_file(std::string_view file_name, std::string_view bytes) {
    return data_folder().write(file_name, bytes);
}

}  // namespace halvane
