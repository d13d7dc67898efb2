/*
 * Turns template names and texts into validated Template records and keeps them in an ordered
 * list, saved as one JSON array. make_template applies the limits on both paths: parse_templates
 * runs every loaded element through it, and the editor's saves pass through it before add or
 * replace. Each change to the store is written at once through the TemplateFileAccess callbacks
 * and is undone in memory when the write fails. refresh_view rebuilds the filtered list of indices
 * after loading and after store changes. template_file_access builds the callbacks that read and
 * write one file.
 */
#include "templates/template_store.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/text.h"
#include "clipboard/clipboard_payload.h"
#include "text/case_map.h"

namespace halvane::templates {

namespace {

// Deepest array or object nesting accepted before parsing; a well-formed file needs only two
// levels.
constexpr int kMaxNesting = 64;

bool is_space(char32_t cp) { return clipboard::is_unicode_white_space(cp); }

// The text without Unicode white space at both ends.
std::string_view trim_space(std::string_view s) {
    // Moves begin past leading white space, then end to just after the last non-space code point.
    // For example, "  ab \n" gives "ab", and text that is all white space gives an empty view.
    size_t begin = 0;
    while (begin < s.size()) {
        size_t i = begin;
        if (!is_space(next_code_point(s, i))) break;
        begin = i;
    }
    size_t end = begin;
    size_t i = begin;
    while (i < s.size()) {
        if (!is_space(next_code_point(s, i))) end = i;
    }
    return s.substr(begin, end - begin);
}

// Splits at white space into non-empty words.
template <class F>
void for_each_word(std::string_view s, F&& f) {
    // word holds the start of the current word, or npos between words; a false return from f stops
    // the walk early.
    size_t i = 0;
    size_t word = std::string_view::npos;
    while (i < s.size()) {
        const size_t at = i;
        const bool space = is_space(next_code_point(s, i));
        if (space) {
            if (word != std::string_view::npos && !f(s.substr(word, at - word))) return;
            word = std::string_view::npos;
        } else if (word == std::string_view::npos) {
            word = at;
        }
    }
    if (word != std::string_view::npos) f(s.substr(word));
}

// The first kPreviewWords words joined by single spaces, cut to
// kPreviewChars characters; stops reading as soon as either limit is met.
std::string make_preview(std::string_view text) {
    // chars counts code points written, joining spaces included. The white-space run that ends the
    // kPreviewWords-th word stops the walk. A run of white space becomes one space, written only
    // when another word follows, so "a \n b" gives "a b" when both limits leave room.
    std::string out;
    size_t chars = 0;
    size_t words = 0;
    bool in_word = false;
    size_t i = 0;
    while (i < text.size() && chars < kPreviewChars) {
        const size_t at = i;
        const char32_t cp = next_code_point(text, i);
        if (is_space(cp)) {
            if (in_word && ++words == kPreviewWords) break;
            in_word = false;
            continue;
        }
        if (!in_word && words > 0) {
            out += ' ';
            if (++chars == kPreviewChars) break;
        }
        in_word = true;
        out.append(text.substr(at, i - at));
        ++chars;
    }
    return out;
}

bool has_non_space(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (!is_space(next_code_point(s, i))) return true;
    }
    return false;
}

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Only well-formed UTF-8 is written; anything else becomes U+FFFD.
            const size_t start = i;
            const char32_t cp = next_code_point(s, i);
            // A decoded U+FFFD that is not spelled by its own three bytes marks a malformed
            // sequence; a real U+FFFD in the input is copied as it is.
            if (cp == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s.substr(start, i - start));
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Deepest nesting of arrays and objects, stopping once past `limit`. The
// file's own shape is two levels; extra members may nest further, but not
// without bound: such input is refused before the parser sees it.
int nesting_depth(std::string_view s, int limit) {
    // Brackets inside quotes are skipped, and backslash escapes are stepped over, so ["[["] counts
    // 1.
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// Length in UTF-16 units: code points above U+FFFF count two.
size_t utf16_units(std::string_view text) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) units += next_code_point(text, i) > 0xFFFF ? 2 : 1;
    return units;
}

// Like utf16_units, but each line break counts two, as it will once written as CRLF. CR, LF and CR
// LF each add 2, so "a\nb" and "a\r\nb" both count 4.
size_t text_units(std::string_view text) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = next_code_point(text, i);
        if (cp == U'\r') {
            if (i < text.size() && text[i] == '\n') ++i;
            units += 2;
        } else if (cp == U'\n') {
            units += 2;
        } else {
            units += cp > 0xFFFF ? 2 : 1;
        }
    }
    return units;
}

std::optional<Template> make_template(std::string_view name, std::string_view text,
                                      bool favorite) {
    // The checks run in this order: valid UTF-8, a name that is not blank after trimming, text
    // that is not blank, the length limits, and no NUL byte. Any failure gives nullopt.
    if (!is_valid_utf8(name) || !is_valid_utf8(text)) return std::nullopt;
    const std::string_view trimmed = trim_space(name);
    if (trimmed.empty() || !has_non_space(text)) return std::nullopt;
    if (utf16_units(trimmed) > kMaxNameUnits || text_units(text) > kMaxTextUnits) {
        return std::nullopt;
    }
    if (trimmed.find('\0') != std::string_view::npos || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    Template t;
    t.name = std::string(trimmed);
    t.preview = make_preview(text);
    // The search key is the lower-cased name, a newline, then the text, so one substring search
    // covers both.
    std::string key;
    key.reserve(trimmed.size() + 1 + text.size());
    key.append(trimmed);
    key += '\n';
    key.append(text);
    t.search_key = unicode::to_lower(key);
    // The text is held in a shared const string, so copies of the Template share it.
    t.text = std::make_shared<const std::string>(text);
    t.favorite = favorite;
    return t;
}

// Keys are written in the fixed order favorite, name, text. A template with no text pointer writes
// an empty string.
std::string serialize_templates(const std::vector<Template>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const Template& t = list[i];
        if (i > 0) out += ',';
        out += "{\"favorite\":";
        out += t.favorite ? "true" : "false";
        out += ",\"name\":";
        append_json_string(out, t.name);
        out += ",\"text\":";
        append_json_string(out, t.text ? std::string_view(*t.text) : std::string_view());
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<std::vector<Template>> parse_templates(std::string_view bytes) {
    using nlohmann::json;
    // Size, encoding and nesting are checked before the parser sees the bytes. With exceptions
    // turned off, a parse error yields a discarded value.
    if (bytes.size() > kMaxFileBytes || !is_valid_utf8(bytes)) return std::nullopt;
    if (nesting_depth(bytes, kMaxNesting) > kMaxNesting) return std::nullopt;
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array() || doc.size() > kMaxTemplates) return std::nullopt;
    std::vector<Template> list;
    list.reserve(doc.size());
    for (const json& element : doc) {
        // The whole file fails if any element is not an object with a string name, string text and
        // boolean favorite, or if make_template refuses it. Other members are ignored.
        if (!element.is_object()) return std::nullopt;
        const auto name = element.find("name");
        const auto text = element.find("text");
        const auto favorite = element.find("favorite");
        if (name == element.end() || text == element.end() || favorite == element.end() ||
            !name->is_string() || !text->is_string() || !favorite->is_boolean()) {
            return std::nullopt;
        }
        auto t = make_template(name->get_ref<const std::string&>(),
                               text->get_ref<const std::string&>(), favorite->get<bool>());
        if (!t) return std::nullopt;
        list.push_back(std::move(*t));
    }
    return list;
}

// --- the store ------------------------------------------------------------------------

void TemplateStore::load(const TemplateFileAccess& files) {
    // Loads only once. A missing file gives an empty list that can still be saved; an unreadable
    // or unparsable file sets load_failed and leaves the list empty.
    if (loaded) return;
    loaded = true;
    load_failed = false;
    templates.clear();
    const TemplateFileRead r = files.read ? files.read() : TemplateFileRead{};
    if (r.kind == TemplateFileRead::Kind::Failed) {
        load_failed = true;
    } else if (r.kind == TemplateFileRead::Kind::Read) {
        if (auto list = parse_templates(r.bytes)) {
            templates = std::move(*list);
        } else {
            load_failed = true;
        }
    }
    refresh_view();
}

// Returns false when there is no writer; otherwise the whole list is rewritten on each save.
bool TemplateStore::save(const TemplateFileAccess& files) const {
    if (!files.write) return false;
    return files.write(serialize_templates(templates));
}

bool TemplateStore::add(const TemplateFileAccess& files, Template t) {
    // New templates go to the front. After a failed load, add is refused, so the file is not
    // overwritten by a list holding only the new template.
    if (load_failed || templates.size() >= kMaxTemplates) return false;
    templates.insert(templates.begin(), std::move(t));
    if (save(files)) return true;
    templates.erase(templates.begin());
    return false;
}

bool TemplateStore::replace(const TemplateFileAccess& files, size_t index, Template t) {
    if (index >= templates.size()) return false;
    // The new template is swapped in, and swapped back if the write fails, so memory matches the
    // file.
    std::swap(templates[index], t);
    if (save(files)) return true;
    std::swap(templates[index], t);
    return false;
}

bool TemplateStore::remove(const TemplateFileAccess& files, size_t index) {
    if (index >= templates.size()) return false;
    // The removed template is kept so it can be put back at the same index when the write fails.
    Template old = std::move(templates[index]);
    templates.erase(templates.begin() + std::ptrdiff_t(index));
    if (save(files)) return true;
    templates.insert(templates.begin() + std::ptrdiff_t(index), std::move(old));
    return false;
}

bool TemplateStore::toggle_favorite(const TemplateFileAccess& files, size_t index) {
    if (index >= templates.size()) return false;
    templates[index].favorite = !templates[index].favorite;
    if (save(files)) return true;
    templates[index].favorite = !templates[index].favorite;
    // Unlike add, replace and remove, a failed toggle sets the store status itself.
    status = std::string(kStatusSaveFailed);
    return false;
}

void TemplateStore::refresh_view() {
    // The query is lower-cased and split into words. A template matches only when its search key
    // contains every word; for example, "Foo bar" needs both "foo" and "bar". With no words, every
    // template matches.
    std::vector<std::string> terms;
    const std::string lowered = unicode::to_lower(query);
    for_each_word(lowered, [&](std::string_view w) {
        terms.emplace_back(w);
        return true;
    });
    view.clear();
    for (size_t i = 0; i < templates.size(); ++i) {
        const Template& t = templates[i];
        if (favorites_only && !t.favorite) continue;
        bool match = true;
        for (const std::string& term : terms) {
            if (t.search_key.find(term) == std::string::npos) {
                match = false;
                break;
            }
        }
        if (match) view.push_back(i);
    }
    // Favorites move to the front, and each group keeps its list order. Scroll is clamped because
    // the view may have shrunk.
    std::stable_partition(view.begin(), view.end(),
                          [this](size_t i) { return templates[i].favorite; });
    scroll = std::min(scroll, max_scroll());
}

void TemplateStore::set_scroll(size_t first) {
    scroll = std::min(first, max_scroll());
}

// --- the file -------------------------------------------------------------------------

TemplateFileAccess template_file_access(std::optional<std::string> path_utf8) {
    // Without a path, reads return a default result and writes fail.
    TemplateFileAccess files;
    if (!path_utf8) {
        files.read = [] { return TemplateFileRead{}; };
        files.write = [](std::string_view) { return false; };
        return files;
    }
    const std::filesystem::path path = path_from_utf8(*path_utf8);
    files.read = [path] {
        TemplateFileRead r;
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        // A status error other than not-found counts as a failure; not-found means the file is
        // missing.
        if (ec && status.type() != std::filesystem::file_type::not_found) {
            r.kind = TemplateFileRead::Kind::Failed;
            return r;
        }
        if (status.type() == std::filesystem::file_type::not_found) {
            r.kind = TemplateFileRead::Kind::Missing;
            return r;
        }
        const auto info = path_info(path);
        // Directories and files over kMaxFileBytes fail before any read, and the read itself is
        // capped at the same limit.
        if (!info || info->is_directory || info->size > kMaxFileBytes) {
            r.kind = TemplateFileRead::Kind::Failed;
            return r;
        }
        auto bytes = read_file_bytes(path, kMaxFileBytes);
        if (!bytes) {
            r.kind = TemplateFileRead::Kind::Failed;
            return r;
        }
        r.kind = TemplateFileRead::Kind::Read;
        r.bytes = std::move(*bytes);
        return r;
    };
    files.write = [path](std::string_view bytes) {
        // Parent directories are created before the file is written.
        if (path.has_parent_path() && !make_directories(path.parent_path())) return false;
        return write_file_atomic(path, bytes);
    };
    return files;
}

}  // namespace halvane::templates
