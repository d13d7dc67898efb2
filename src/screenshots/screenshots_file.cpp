/*
 * Reads and writes screenshots.json. load_screenshot_settings fetches the text through the
 * caller's read function and passes it to parse_screenshot_settings, which checks "folder" and
 * "limit" separately, so a bad field falls back to its default while the other still counts.
 * serialize_screenshot_settings writes the same two keys back, and no input makes parsing throw.
 */
#include "screenshots/screenshots_file.h"

#include <nlohmann/json.hpp>

#include "base/text.h"

namespace halvane::screenshots {

bool absolute_folder_path(std::string_view p) {
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    // A drive form needs its separator: "C:\Shots" passes, while "C:" and "C:Shots" fail.
    if (p.size() >= 3 && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) &&
        p[1] == ':' && sep(p[2]))
        return true;
    // A UNC start is two separators and then a name, so "\\server" passes and "\\\x" fails.
    if (p.size() >= 3 && sep(p[0]) && sep(p[1]) && !sep(p[2])) return true;
#if !defined(_WIN32)
    if (!p.empty() && p[0] == '/') return true;
#endif
    return false;
}

ScreenshotSettings parse_screenshot_settings(const std::optional<std::string>& text) {
    ScreenshotSettings s;
    if (!text) return s;
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;
    if (const auto f = doc.find("folder"); f != doc.end() && f->is_string()) {
        const std::string& folder = f->get_ref<const std::string&>();
        if (is_valid_utf8(folder) && absolute_folder_path(folder)) s.folder = folder;
    }
    if (const auto l = doc.find("limit"); l != doc.end() && l->is_number_integer()) {
        // Unsigned values are read as uint64_t so that large ones never wrap negative; 40 or -1
        // leaves the default of 6, and 5.0 is no integer and is ignored.
        const bool negative = l->is_number_unsigned() ? false : l->get<int64_t>() < 0;
        if (!negative) {
            const uint64_t v = l->is_number_unsigned() ? l->get<uint64_t>()
                                                       : uint64_t(l->get<int64_t>());
            if (v >= uint64_t(kMinLimit) && v <= uint64_t(kMaxLimit)) s.limit = int(v);
        }
    }
    return s;
}

ScreenshotSettings load_screenshot_settings(const ReadDataFn& read) {
    if (!read) return ScreenshotSettings{};
    return parse_screenshot_settings(read(kScreenshotsFileName, kMaxScreenshotsFileBytes));
}

std::string serialize_screenshot_settings(const ScreenshotSettings& s) {
    std::string out = "{\"folder\":";
    // The replace handler turns invalid UTF-8 in the folder into U+FFFD instead of throwing; an
    // absent folder is written as null, which parsing reads back as no folder.
    out += s.folder ? nlohmann::json(*s.folder).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace)
                    : std::string("null");
    out += ",\"limit\":" + std::to_string(s.limit) + "}";
    return out;
}

}  // namespace halvane::screenshots
