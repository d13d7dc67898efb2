#include "shelf/shelf_file.h"

#include "base/text.h"
#include "shelf/shelf_page.h"

namespace halvane::shelf {

// --- shelf.txt ------------------------------------------------------------------

std::string format_shelf(std::span<const ShelfItem> items) {
    std::string out;
    for (const ShelfItem& it : items) {
        if (it.is_group()) {
            out += 'G';
            for (const ShelfItem& m : it.members) {
                out += '\t';
                out += m.path;
            }
        } else {
            out += "F\t";
            out += it.path;
        }
        out += '\n';
    }
    return out;
}

std::vector<ShelfItem> parse_shelf(std::string_view text, const MetadataFn& meta) {
    std::vector<ShelfItem> items;
    // A file edited by hand on Windows may end its lines with CR LF; a path
    // never ends with CR, so the CR is taken as part of the break.
    for_each_line(text, [&](std::string_view line) {
        std::vector<std::string_view> fields;
        size_t f = 0;
        while (true) {
            const size_t tab = line.find('\t', f);
            fields.push_back(line.substr(f, tab == std::string_view::npos ? line.npos : tab - f));
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        const bool group = fields[0] == "G";
        if (!group && !(fields[0] == "F" && fields.size() == 2)) return;

        std::vector<ShelfItem> found;
        for (size_t i = 1; i < fields.size(); ++i) {
            // A path the file could not hold again (a CR left at its end by a
            // line ending in several) is not taken either.
            if (!storable_path(fields[i]) || !meta) continue;
            const std::optional<FileMeta> m = meta(fields[i]);
            if (!m) continue;  // the file is gone
            found.push_back(item_from_meta(fields[i], m));
        }
        if (found.empty()) return;
        if (found.size() == 1) {
            items.push_back(std::move(found.front()));
        } else {
            items.push_back(make_group(std::move(found)));
        }
    });
    return items;
}

// --- load and periodic save -----------------------------------------------------

void ShelfPage::load(const ReadDataFn& read) {
    const std::optional<std::string> text =
        read ? read(kShelfFileName, kMaxShelfFileBytes) : std::nullopt;
    items = text ? parse_shelf(*text, meta_) : std::vector<ShelfItem>{};
    saved_text = format_shelf(items);
    saved_revision_ = items.revision();
}

bool ShelfPage::save_tick(uint64_t tick, const WriteDataFn& write) {
    if (tick % kSaveEveryTicks != 0 || !write) return false;
    const uint64_t revision = items.revision();
    if (revision == saved_revision_) return false;  // nothing touched since
    std::string text = format_shelf(items);
    if (text == saved_text) {
        saved_revision_ = revision;
        return false;
    }
    if (!write(kShelfFileName, text)) return false;  // stays unsaved: retried next time
    saved_text = std::move(text);
    saved_revision_ = revision;
    return true;
}

}  // namespace halvane::shelf
