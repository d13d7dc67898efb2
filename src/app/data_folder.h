#pragma once
// The data folder "Halvane-Tirrel" under %APPDATA%, and whole-file reads and
// writes of the small data files kept there.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

inline constexpr std::string_view kDataFolderName = "Halvane-Tirrel";

// The bound of a read that names none of its own: the largest of the data
// files' bounds (kMaxSettingsFileBytes and its neighbours, each stated beside
// its reader).
inline constexpr uint64_t kMaxDataFileBytes = 8u << 20;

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
    // missing or unreadable, larger than max_bytes, or not valid UTF-8.
    //
    // A file that exists but did not load (locked, unreadable, too large, not
    // UTF-8) is remembered: its owner carries on with defaults, and the first
    // write() over it keeps the user's bytes first (see write()).
    std::optional<std::string> read(std::string_view file_name,
                                    uint64_t max_bytes = kMaxDataFileBytes) const;
    // The same without the UTF-8 check, for owners that skip a bad line alone.
    std::optional<std::string> read_bytes(std::string_view file_name, uint64_t max_bytes) const;
    // Creates the folder (errors ignored), then replaces the file atomically.
    // Returns whether the new contents are in place.
    //
    // A file that exists and did not load is first renamed to a new side file
    // next to it (side_file_name(), the first number not yet taken; an
    // earlier side file is never replaced), so its bytes are kept however
    // large it is. When that cannot be done (the file is still locked, say),
    // nothing is written and false is returned, so that a later save tries
    // again.
    bool write(std::string_view file_name, std::string_view bytes) const;

    // For a file that loaded only in part (its owner skipped a bad line): the
    // first write() over it keeps its bytes first, as for a file that did not
    // load at all. Call it after read().
    void keep_before_next_write(std::string_view file_name) const;

    // "settings.txt" with n = 1 gives "settings.txt.unloaded-1".
    static std::string side_file_name(std::string_view file_name, unsigned n);

private:
    struct Unloaded;

    std::optional<std::string> read_checked(std::string_view file_name, uint64_t max_bytes,
                                            bool utf8) const;

    std::optional<std::filesystem::path> root_;
    // Names of the files that exist but did not load; shared by copies.
    std::shared_ptr<Unloaded> unloaded_;
};

// The process's data folder, resolved from the environment on first use.
const DataFolder& data_folder();

std::optional<std::filesystem::path> data_path(std::string_view file_name);
std::optional<std::string> read_data_file(std::string_view file_name, uint64_t max_bytes);
bool write_data_file(std::string_view file_name, std::string_view bytes);

}  // namespace halvane
