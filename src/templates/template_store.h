#pragma once
// Saved phrases: a name and a text the user copies from the Templates page.
// The store keeps them in stored order (newest first), reads templates.json
// once, rewrites it whole after every change and computes the filtered,
// favourites-first view the page shows. Owned by the UI thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::templates {

inline constexpr size_t kMaxTemplates = 128;
inline constexpr size_t kMaxNameUnits = 120;
inline constexpr size_t kMaxTextUnits = 4096;
// templates.json: kMaxTemplates templates of kMaxNameUnits + kMaxTextUnits
// units, each unit at most 6 bytes of JSON, come to about 3.2 MB. A larger
// file is not read: it counts as unreadable (and is never written over).
inline constexpr uint64_t kMaxFileBytes = 4194304;
inline constexpr size_t kMaxQueryChars = 80;
inline constexpr size_t kVisibleRows = 4;
inline constexpr size_t kPreviewWords = 24;
inline constexpr size_t kPreviewChars = 115;

inline constexpr std::string_view kTemplatesFileName = "templates.json";

// Status texts of the Templates page (translated where drawn).
inline constexpr std::string_view kStatusSaved = "Template saved";
inline constexpr std::string_view kStatusDeleted = "Template deleted";
inline constexpr std::string_view kStatusSaveFailed = "Could not save templates";
inline constexpr std::string_view kStatusLimit = "Template limit reached";
inline constexpr std::string_view kStatusReadFailed = "Could not read templates";

struct Template {
    std::string name;        // trimmed
    std::string search_key;  // lower-cased name + "\n" + text
    std::string preview;     // first words of the text on one line
    std::shared_ptr<const std::string> text;  // as saved, CR LF line breaks
    bool favorite = false;
};

// UTF-16 units of a text with every line break (CR LF, lone CR, lone LF)
// counted as two.
size_t text_units(std::string_view text);
// UTF-16 units of a UTF-8 string.
size_t utf16_units(std::string_view text);

// Validates and derives a template; nothing when the name or text is blank,
// too long, holds a NUL or is not UTF-8.
std::optional<Template> make_template(std::string_view name, std::string_view text,
                                      bool favorite);

// The compact templates.json bytes of a list. Never fails.
std::string serialize_templates(const std::vector<Template>& list);
// The list of a templates.json body; nothing when any rule is broken.
std::optional<std::vector<Template>> parse_templates(std::string_view bytes);

// What reading the file found.
struct TemplateFileRead {
    enum class Kind : uint8_t { Missing, Failed, Read };
    Kind kind = Kind::Missing;
    std::string bytes;
};

// How the store reaches its file.
struct TemplateFileAccess {
    // Reads templates.json: Missing only when it does not exist; Failed when
    // it exists but cannot be read or is over kMaxFileBytes.
    std::function<TemplateFileRead()> read;
    // Replaces templates.json whole; true when the new bytes are in place.
    std::function<bool(std::string_view bytes)> write;
};

class TemplateStore {
public:
    std::vector<Template> templates;
    bool loaded = false;
    bool load_failed = false;
    std::string query;
    bool favorites_only = false;
    std::vector<size_t> view;
    size_t scroll = 0;
    std::string status;  // empty: none

    // Reads the file once (the first call only).
    void load(const TemplateFileAccess& files);
    bool save(const TemplateFileAccess& files) const;

    // Each saves; on failure the change is undone and false returned.
    bool add(const TemplateFileAccess& files, Template t);
    bool replace(const TemplateFileAccess& files, size_t index, Template t);
    bool remove(const TemplateFileAccess& files, size_t index);
    // On failure also sets the status "Could not save templates".
    bool toggle_favorite(const TemplateFileAccess& files, size_t index);

    // Recomputes the view for the query and filter, clamps the scroll and
    // drops the labels of rows outside the visible ones.
    void refresh_view();
    // Scroll clamped to the view; drops labels of rows leaving it.
    void set_scroll(size_t first);
    size_t max_scroll() const { return view.size() > kVisibleRows ? view.size() - kVisibleRows : 0; }
};

// The file access over a real templates.json path (nothing: no data folder).
// Reading checks the size before reading; writing replaces the file
// atomically and creates the folder first.
TemplateFileAccess template_file_access(std::optional<std::string> path_utf8);

}  // namespace halvane::templates
