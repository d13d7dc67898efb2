#pragma once
// Moving screenshots to the Recycle Bin, and the shell data object of
// screenshots for Copy and drag-out. The order of the checks and the
// progress sink's decisions are portable; recycle_win.cpp drives them
// through IFileOperation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenshots/scan.h"

namespace halvane::shelf {
class DragData;
}

namespace halvane::screenshots {

// FOF_SILENT | FOF_NOERRORUI | FOF_NO_CONNECTED_ELEMENTS | FOF_WANTNUKEWARNING |
// FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE.
inline constexpr uint32_t kRecycleOperationFlags = 0x186404;
// TSF_DELETE_RECYCLE_IF_POSSIBLE, as the progress sink sees it.
inline constexpr uint32_t kTsfDeleteRecycleIfPossible = 0x80;

// The progress sink's decisions for one queued item.
struct RecycleSink {
    ScreenshotItem expected;
    bool confirmed = false;

    // PreDeleteItem: allowed only when recycling is in effect, the item is
    // the expected path and a fresh check finds the scanned file.
    bool allow_delete(uint32_t flags, const std::optional<std::string>& item_path,
                      ScanFileSystem& fs) const;
    // PostDeleteItem: confirmed when the delete succeeded, recycling was in
    // effect and the recycled item exists.
    void delete_finished(bool succeeded, uint32_t flags, bool recycled_item_exists);
};

// The file operation as the recycling steps use it.
class FileOperation {
public:
    virtual ~FileOperation() = default;
    // GetVolumePathNameW, GetDriveTypeW = DRIVE_FIXED and SHQueryRecycleBinW.
    virtual bool recyclable_volume(const std::string& path) = 0;
    // CLSID_FileOperation, SetOwnerWindow, SetOperationFlags(flags).
    virtual bool begin(uint32_t flags) = 0;
    // A shell item for the path and a DeleteItem with the sink.
    virtual bool queue_delete(const std::string& path, std::shared_ptr<RecycleSink> sink) = 0;
    // PerformOperations; the sinks hear about every item.
    virtual void perform() = 0;
};

// Steps 2 to 4 and PerformOperations: the paths confirmed as recycled.
std::vector<std::string> recycle_items(FileOperation& op, ScanFileSystem& fs,
                                       const std::vector<ScreenshotItem>& items);

// Two path lists name the same files: the same count and every path present.
bool same_path_set(const std::vector<std::string>& expected, const std::vector<std::string>& got);

#if defined(_WIN32)
// The platform's file operation, owned by the window (a HWND).
std::unique_ptr<FileOperation> make_file_operation(void* owner_window);
// build_screenshot_data: every item still valid, and exactly their paths
// read back from the data object; empty otherwise.
shelf::DragData build_screenshot_data(ScanFileSystem& fs, const std::vector<ScreenshotItem>& items);
#endif

}  // namespace halvane::screenshots
