#pragma once
// The data folder "Halvane-Tirrel" under %APPDATA%, and whole-file reads and
// writes of the small data files kept there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

inline constexpr std::string_view kDataFolderName = "Halvane-Tirrel";

class DataFolder {
public:
    // No folder: loading finds nothing, saving does nothing.
    DataFolder() = default;
    // The data folder under the given application-data folder.
    explicit DataFolder(std::optional<std::filesystem::path> appdata);
    // From the APPDATA environment variable.
    static DataFolder from_environment();

    bool available() const { return root_.has_value(); }
    const std::optional<std::filesystem::path>& root() const { return root_; }

    std::optional<std::filesystem::path> path(std::string_view file_name) const;
    // Whole file as UTF-8 text; nullopt when there is no folder, the file is
    // missing or unreadable, or it is not valid UTF-8.
    std::optional<std::string> read(std::string_view file_name) const;
    // Creates the folder (errors ignored), then replaces the file atomically.
    // Returns whether the new contents are in place.
    bool write(std::string_view file_name, std::string_view bytes) const;

private:
    std::optional<std::filesystem::path> root_;
};

// The process's data folder, resolved from the environment on first use.
const DataFolder& data_folder();

std::optional<std::filesystem::path> data_path(std::string_view file_name);
std::optional<std::string> read_data_file(std::string_view file_name);
bool write_data_file(std::string_view file_name, std::string_view bytes);

}  // namespace halvane
