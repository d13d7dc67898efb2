/*
 * Builds shelf cards from paths. An extension maps to a kind and a colour. A path and its optional
 * metadata give the name, the lower-cased extension and a size label, and the card's title,
 * upper-case extension and Russian size label are computed once up front. Groups are built from
 * plain items and labelled by member count in both languages. Paths compare ignoring ASCII case,
 * and path_key gives the matching hash key. It also splits the NUL-separated result of a
 * multi-select open-file dialog into UTF-8 paths.
 */
#include "shelf/shelf.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/text.h"
#include "shelf/shelf_geometry.h"
#include "text/case_map.h"
#include "text/translate.h"

namespace halvane::shelf {

// --- kinds ----------------------------------------------------------------------

FileKind file_kind(std::string_view ext) {
    // Lookup is exact and case-sensitive, so "JPG" gives Other; the lower-cased text from
    // extension_of_name is what matches these lists.
    static constexpr std::string_view kImage[] = {"png", "jpg", "gif",  "bmp", "svg",
                                                  "ico", "jpeg", "webp", "tiff"};
    static constexpr std::string_view kAudio[] = {"mp3", "wav", "aac", "m4a", "ogg", "wma", "flac"};
    static constexpr std::string_view kCode[] = {
        "h",   "c",   "rs",  "js",  "ts",  "py",  "cs",   "go",   "sh",   "jsx", "tsx",
        "cpp", "hpp", "css", "xml", "bat", "ps1", "sql", "html", "json", "toml", "yaml"};
    static constexpr std::string_view kArchive[] = {"7z", "gz", "xz", "zip", "rar", "tar", "bz2", "iso"};
    static constexpr std::string_view kDocument[] = {"md",  "pdf", "doc", "txt",  "rtf", "xls",
                                                     "ppt", "csv", "docx", "xlsx", "pptx"};
    auto in = [&](const auto& list) {
        return std::find(std::begin(list), std::end(list), ext) != std::end(list);
    };
    // Every listed extension is ASCII of at most 4 characters, so anything
    // longer falls through to Other.
    if (in(kImage)) return FileKind::Image;
    if (in(kAudio)) return FileKind::Audio;
    if (in(kCode)) return FileKind::Code;
    if (in(kArchive)) return FileKind::Archive;
    if (in(kDocument)) return FileKind::Document;
    return FileKind::Other;
}

render::Colour kind_colour(FileKind kind) {
    switch (kind) {
        case FileKind::Image: return render::hex(0xFF375F);
        case FileKind::Audio: return render::hex(0xFF453A);
        case FileKind::Code: return render::hex(0xBF5AF2);
        case FileKind::Document: return render::hex(0x0A84FF);
        case FileKind::Archive:
        case FileKind::Other: break;
    }
    // Archive, Other and any value outside the enum all end here with the same grey.
    return render::hex(0x8E8E93);
}

// --- items ----------------------------------------------------------------------

namespace {
bool is_separator(char c) { return c == '\\' || c == '/'; }
}  // namespace

// The loop strips trailing separators and "." components until a real name is found: "C:\a\.\"
// becomes "C:\a\.", then "C:\a\", then "C:\a", giving "a".
std::string name_of_path(std::string_view path) {
    std::string_view rest = path;
    while (true) {
        while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
        size_t cut = rest.size();
        while (cut > 0 && !is_separator(rest[cut - 1])) --cut;
        const std::string_view last = rest.substr(cut);
        if (last == ".") {  // "a\." names a
            rest = rest.substr(0, cut);
            continue;
        }
        // A root ("C:\", "\\", "/"), a bare drive or a trailing ".." has no
        // name of its own.
        const bool drive = last.size() == 2 && last[1] == ':' && cut == 0;
        // For "C:\" the trailing separator goes, leaving "C:" at cut 0, which is a drive, so "C:\"
        // is returned whole; "/" empties rest and is returned whole too.
        if (last.empty() || last == ".." || drive) return std::string(path);
        return std::string(last);
    }
}

std::string extension_of_name(std::string_view name) {
    if (name == "..") return {};
    const size_t dot = name.rfind('.');
    // A leading dot (".gitignore") gives no extension; "a." gives an empty one; "x.TAR.GZ" gives
    // "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return unicode::to_lower(name.substr(dot + 1));
}

std::string size_label_for(uint64_t n) {
    char buf[48];
    // Bytes up to 1023 stay exact; above that one decimal in binary units, e.g. 1536 gives "1.5
    // KB" and 3221225472 gives "3.0 GB".
    if (n <= 1023) {
        std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(n));
    } else if (n <= 1048575) {
        std::snprintf(buf, sizeof buf, "%.1f KB", static_cast<double>(n) / 1024.0);
    } else if (n <= 1073741823) {
        std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(n) / 1048576.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f GB", static_cast<double>(n) / 1073741824.0);
    }
    return buf;
}

std::string group_label(size_t members) {
    return std::to_string(members) + (members == 1 ? " item" : " items");
}

namespace {

// The Russian text of an interface text, whatever the current language.
std::string_view russian(std::string_view english) {
    // Linear scan of the table; an unlisted text comes back in English.
    for (const TextPair& p : translation_table())
        if (p.english == english) return p.russian;
    return english;
}

// A size label ("1.5 KB", "Folder", "--") as the Russian interface shows it.
std::string russian_size_label(const std::string& label) {
    if (label == "Folder") return std::string(russian("Folder"));
    // Only the unit after the last space is swapped, by its index in B, KB, MB, GB into
    // kSizeUnitsRussian. "--" has no space, and a unit outside the list (such as "items") is left
    // as is.
    const size_t space = label.rfind(' ');
    if (space == std::string::npos) return label;
    const std::string_view unit = std::string_view(label).substr(space + 1);
    static constexpr std::string_view kUnits[] = {"B", "KB", "MB", "GB"};
    for (size_t i = 0; i < std::size(kUnits); ++i) {
        if (unit == kUnits[i]) return label.substr(0, space + 1) + std::string(kSizeUnitsRussian[i]);
    }
    return label;
}

// Derives everything from name, extension and size_label, so it must run after those are final.
void set_card_texts(ShelfItem& item) {
    item.title = shorten_name(item.name);
    item.extension_label = unicode::to_upper(item.extension);
    item.size_label_ru = russian_size_label(item.size_label);
}

}  // namespace

ShelfItem item_from_meta(std::string_view path, const std::optional<FileMeta>& m) {
    ShelfItem item;
    item.path = std::string(path);
    item.name = name_of_path(path);
    item.extension = extension_of_name(item.name);
    if (!m) {
        item.size_label = "--";
    } else if (m->is_directory && !m->name_surrogate) {
        item.size_label = "Folder";
        item.folder = true;
    } else {
        item.size_label = size_label_for(m->size);
    }
    set_card_texts(item);
    return item;
}

ShelfItem make_item(std::string_view path, const MetadataFn& meta) {
    // An empty MetadataFn counts as unreadable metadata, so the card shows "--".
    return item_from_meta(path, meta ? meta(path) : std::nullopt);
}

ShelfItem make_group(std::vector<ShelfItem> members) {
    // Path and extension stay empty; set_card_texts is not called, so extension_label stays empty
    // too.
    ShelfItem g;
    g.name = "Folder";
    g.folder = true;
    g.members = std::move(members);
    g.title = shorten_name(g.name);
    set_group_label(g);
    return g;
}

void set_group_label(ShelfItem& group) {
    const size_t n = group.members.size();
    group.size_label = group_label(n);
    // The noun form comes from plural_form for n; the English side uses group_label.
    group.size_label_ru =
        std::to_string(n) + " " + std::string(plural_form(n, "файл", "файла", "файлов"));
}

bool same_path(std::string_view a, std::string_view b) {
    // The size check is a cheap early exit before the case-insensitive comparison.
    return a.size() == b.size() && ascii_iequals(a, b);
}

std::string path_key(std::string_view path) { return ascii_lower(path); }

bool storable_path(std::string_view path) {
    // TAB separates fields and CR or LF end lines in shelf.txt, so such a path could not be read
    // back.
    return !path.empty() && path.find_first_of("\t\r\n") == std::string_view::npos;
}

size_t shelf_count(std::span<const ShelfItem> items) {
    size_t n = 0;
    // A plain item has no members and counts 1, and a group counts its members: a file plus a
    // group of 3 gives 4.
    for (const ShelfItem& it : items) n += std::max<size_t>(1, it.members.size());
    return n;
}

std::vector<std::string> item_paths(const ShelfItem& item) {
    if (!item.is_group()) return {item.path};
    std::vector<std::string> out;
    out.reserve(item.members.size());
    for (const ShelfItem& m : item.members) out.push_back(m.path);
    return out;
}

// --- open-file dialog result ----------------------------------------------------

std::vector<std::string> split_open_file_buffer(std::u16string_view buffer) {
    std::vector<std::u16string_view> parts;
    size_t i = 0;
    // The loop stops at an empty string (the double NUL) or at the buffer end. For
    // u"C:\dir\0a.txt\0b.txt\0\0" it yields "C:\dir", "a.txt" and "b.txt".
    while (i < buffer.size() && buffer[i] != u'\0') {
        size_t end = buffer.find(u'\0', i);
        // With no closing NUL the last string runs to the end, and i moves past size, which ends
        // the loop.
        if (end == std::u16string_view::npos) end = buffer.size();
        parts.push_back(buffer.substr(i, end - i));
        i = end + 1;
    }
    // Names UTF-8 cannot carry (unpaired surrogates) are left out.
    std::vector<std::string> out;
    if (parts.empty()) return out;
    if (parts.size() == 1) {
        if (auto path = utf16_to_utf8_exact(parts.front())) out.push_back(std::move(*path));
        return out;
    }
    std::optional<std::string> dir = utf16_to_utf8_exact(parts.front());
    // If the directory cannot be converted, none of its names can be joined, so nothing is
    // returned.
    if (!dir) return out;
    // A directory that already ends in a separator (a root such as "C:\") gets no second one.
    if (!dir->empty() && !is_separator(dir->back())) *dir += '\\';
    for (size_t k = 1; k < parts.size(); ++k) {
        if (auto name = utf16_to_utf8_exact(parts[k])) out.push_back(*dir + *name);
    }
    return out;
}

}  // namespace halvane::shelf
