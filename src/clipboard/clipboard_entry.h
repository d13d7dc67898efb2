#pragma once
// One item of the clipboard history and its content.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace halvane::clipboard {

struct ClipboardText {
    std::string preview;                      // at most 120 code points, one line
    std::shared_ptr<const std::string> text;  // the whole text as read, UTF-8
    bool is_link = false;
};

struct ClipboardImage {
    std::vector<uint32_t> thumbnail;  // 0xAARRGGBB, top row first
    uint64_t thumb_width = 0;
    uint64_t thumb_height = 0;
    std::shared_ptr<const std::vector<uint8_t>> raw;  // a whole DIB, header first
    uint32_t format = 0;                              // kFormatDib or kFormatDibV5
};

using ClipboardContent = std::variant<ClipboardText, ClipboardImage>;

struct ClipboardEntry {
    ClipboardContent content;
    uint64_t id = 0;
    bool pinned = false;

    bool is_image() const { return std::holds_alternative<ClipboardImage>(content); }
};

// Same kind and equal content, as the duplicate rule compares them.
bool same_content(const ClipboardContent& a, const ClipboardContent& b);

// Bytes an entry counts against the history's memory limit.
uint64_t entry_memory(const ClipboardContent& content);

}  // namespace halvane::clipboard
