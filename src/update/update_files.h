#pragma once
// The file system as the update jobs use it: the updates folder, listing and
// deleting old installers, storing a new one without sharing and holding it
// open for reading. update_files_win.cpp is the program's; natively
// update_files_posix.cpp stands in for the tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "update/update_types.h"

namespace halvane::update {

struct FolderEntry {
    std::string name;
    bool directory = false;
    bool link = false;  // a symbolic link or junction
    int64_t modified = 0;  // seconds since 1970-01-01 UTC
};

// A file opened for writing; closed when destroyed.
class StoreFile {
public:
    virtual ~StoreFile() = default;
    virtual bool write(std::span<const uint8_t> bytes) = 0;
};

// A file opened for reading that others may read but not write or delete
// while it is open; closed when destroyed.
class ReadBackFile : public HeldFile {
public:
    virtual std::optional<uint64_t> size() = 0;
    // Bytes read (0 at the end), or nullopt on failure.
    virtual std::optional<size_t> read(std::span<uint8_t> into) = 0;
};

// "<LOCALAPPDATA>/Halvane-Tirrel/updates"; nullopt without LOCALAPPDATA.
std::optional<std::string> updates_folder();
std::string join_path(const std::string& folder, const std::string& name);
// nullopt when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder);
// Deletes a file; errors are ignored.
void remove_file(const std::string& path);
// Creates a folder with all missing parents.
bool create_folders(const std::string& folder);
// Creates a new file (failing when it exists) for writing, shared with nobody.
std::unique_ptr<StoreFile> create_new_file(const std::string& path);
// Opens a file for reading, sharing it for reading only.
std::unique_ptr<ReadBackFile> open_read_back(const std::string& path);
// The precise system time in nanoseconds since 1970-01-01 UTC; nullopt
// before 1970.
std::optional<uint64_t> system_time_ns();
uint32_t current_process_id();

}  // namespace halvane::update
