#pragma once
// The shelf's shell actions: the open-file dialog, opening and revealing a
// file, and the data object for dragging files out. Windows only (the bodies
// are in shelf_win.cpp); the header itself stays free of <windows.h>.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IDataObject;

namespace halvane::shelf {

// "Add File to Shelf": a multi-select open-file dialog owned by the window
// (an HWND). Full UTF-8 paths; empty when cancelled or failed.
std::vector<std::string> choose_files(void* owner_window);

// Puts the process's current directory back when it ends. The open-file
// dialog changes it (whatever its flags say), and a current directory on a
// removable drive keeps that drive from being ejected.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard();
    ~CurrentDirectoryGuard();
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::u16string saved_;  // empty when it could not be read
};

// ShellExecute "open" of the file; failures are ignored.
void open_path(std::string_view path);
// Explorer with the file selected; failures are ignored.
void reveal_path(std::string_view path);

// An owned IDataObject reference (released on destruction).
class DragData {
public:
    DragData() = default;
    explicit DragData(IDataObject* owned) : p_(owned) {}
    ~DragData();
    DragData(DragData&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    DragData& operator=(DragData&& other) noexcept;
    DragData(const DragData&) = delete;
    DragData& operator=(const DragData&) = delete;

    IDataObject* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up ownership (the caller releases).
    IDataObject* detach() {
        IDataObject* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    IDataObject* p_ = nullptr;
};

// A shell data object for the files that exist among the paths (missing or
// unparsable ones are skipped); empty when none is usable or creation fails.
// Needs COM (OleInitialize) on the calling thread.
DragData build_drag_data(std::span<const std::string> paths);

// The file list of an HDROP (a dropped-files handle), as UTF-8 paths. Names
// that UTF-8 cannot carry (unpaired surrogates) are left out: they would come
// back as the name of another file.
std::vector<std::string> hdrop_paths(void* hdrop);

// The file list (CF_HDROP) a data object carries, as UTF-8 paths; empty when
// it carries none.
std::vector<std::string> drag_data_paths(IDataObject* data);

}  // namespace halvane::shelf
