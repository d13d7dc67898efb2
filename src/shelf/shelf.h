#pragma once
// The File Shelf model: the items dropped on the notch, their groups and the
// list that holds them. Portable; the file-system look-ups go through a
// MetadataFn so the model runs against a fake in the tests. shelf.txt is in
// shelf_file.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/colour.h"

namespace halvane::shelf {

// One card of the shelf: a file or directory (path set, no members) or a group
// (empty path, two or more members that are never groups themselves).
struct ShelfItem {
    std::string path;        // full path as received (UTF-8); empty for a group
    std::string name;        // last path component, or the whole path; "Folder" for a group
    std::string extension;   // after the last dot of the name, lower-cased
    std::string size_label;  // "1.5 KB", "Folder", "--", or "2 items" for a group
    bool folder = false;     // a directory or a group
    std::vector<ShelfItem> members;
    // The card's texts, made with the item so that painting allocates nothing.
    std::string title;            // the name as shown: shorten_name(name)
    std::string extension_label;  // the extension in upper case
    std::string size_label_ru;    // the size label as the Russian interface shows it

    bool is_group() const { return !members.empty(); }
    friend bool operator==(const ShelfItem&, const ShelfItem&) = default;
};

enum class FileKind : uint8_t { Image = 1, Audio = 2, Code = 3, Archive = 4, Document = 5, Other = 6 };

FileKind file_kind(std::string_view extension);
render::Colour kind_colour(FileKind kind);

// What the shelf needs to know about a path. name_surrogate: a reparse point
// whose tag carries the name-surrogate bit (symbolic links, junctions).
struct FileMeta {
    bool is_directory = false;
    bool name_surrogate = false;
    uint64_t size = 0;
};
// nullopt when the metadata cannot be read (missing file, no access).
using MetadataFn = std::function<std::optional<FileMeta>(std::string_view utf8_path)>;

// The real file system, through std::filesystem (both builds).
std::optional<FileMeta> read_file_meta(std::string_view utf8_path);

// Pieces of make_item, exposed for the card painter and the tests.
std::string name_of_path(std::string_view path);
std::string extension_of_name(std::string_view name);
std::string size_label_for(uint64_t bytes);
std::string group_label(size_t members);

ShelfItem make_item(std::string_view path, const MetadataFn& meta);
// An item from metadata already read (nullopt: it could not be read).
ShelfItem item_from_meta(std::string_view path, const std::optional<FileMeta>& meta);
// A group "Folder" of the given (plain) items.
ShelfItem make_group(std::vector<ShelfItem> members);
// Labels a group by its member count (after members came or went).
void set_group_label(ShelfItem& group);

// Two paths are the same item when they have the same length and are equal
// ignoring ASCII case.
bool same_path(std::string_view a, std::string_view b);
// The key on which same_path's equal paths meet (ASCII lower case), for
// looking paths up in a hash set.
std::string path_key(std::string_view path);

// Paths that can be stored in shelf.txt: not empty, no TAB, CR or LF.
bool storable_path(std::string_view path);

// The number shown on the tab badge: every item counts its members, at least 1.
size_t shelf_count(std::span<const ShelfItem> items);

// Paths an item stands for (a group gives every member's path).
std::vector<std::string> item_paths(const ShelfItem& item);

// The top-level items. Every change goes through here and is counted, so the
// periodic save sees at once that nothing changed since it last wrote.
// Mutable access to an item counts as a change.
class ShelfItems {
public:
    using const_iterator = std::vector<ShelfItem>::const_iterator;

    ShelfItems& operator=(std::vector<ShelfItem> items) {
        items_ = std::move(items);
        ++revision_;
        return *this;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const ShelfItem& operator[](size_t i) const { return items_[i]; }
    ShelfItem& operator[](size_t i) {
        ++revision_;
        return items_[i];
    }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    void push_back(ShelfItem item) {
        items_.push_back(std::move(item));
        ++revision_;
    }
    void erase(size_t index) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        ++revision_;
    }
    void clear() {
        items_.clear();
        ++revision_;
    }
    operator std::span<const ShelfItem>() const { return items_; }
    operator const std::vector<ShelfItem>&() const { return items_; }
    // Counts every change.
    uint64_t revision() const { return revision_; }

private:
    std::vector<ShelfItem> items_;
    uint64_t revision_ = 0;
};

}  // namespace halvane::shelf

namespace halvane::shelf {

// The result buffer of a multi-select open-file dialog: strings separated by
// NUL and ended by a double NUL (or the end of the buffer). One string is a
// full path; several are a directory followed by file names in it.
std::vector<std::string> split_open_file_buffer(std::u16string_view buffer);

}  // namespace halvane::shelf
