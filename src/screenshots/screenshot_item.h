#pragma once
// One file of the Screenshots strip, and what the file system tells about it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shelf/shelf.h"

namespace halvane::screenshots {

// Volume serial number and file index (GetFileInformationByHandle).
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// File attribute bits, with the values Windows gives them.
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrReparsePoint = 0x400;
inline constexpr uint32_t kAttrOffline = 0x1000;
inline constexpr uint32_t kAttrRecallOnOpen = 0x40000;
inline constexpr uint32_t kAttrRecallOnDataAccess = 0x400000;

// Directories, reparse points and cloud placeholders are never shown or opened.
inline bool attributes_qualify(uint32_t attributes) {
    return (attributes & (kAttrDirectory | kAttrReparsePoint | kAttrOffline | kAttrRecallOnOpen |
                          kAttrRecallOnDataAccess)) == 0;
}

// Metadata of one path (links not followed).
struct FileFacts {
    uint32_t attributes = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // last-write time, 100 ns units since 1601
};

// Width and height at most 192; pixels premultiplied 0xAARRGGBB, rows top first.
struct Thumbnail {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

struct ScreenshotItem {
    std::string path;  // absolute, UTF-8
    shelf::ShelfItem card;  // name, extension and the card's texts
    uint64_t size = 0;
    int64_t modified = 0;
    std::optional<FileIdentity> identity;
    std::shared_ptr<const Thumbnail> thumbnail;

    const std::string& name() const { return card.name; }
    const std::string& extension() const { return card.extension; }
};

}  // namespace halvane::screenshots
