#pragma once
// What the Templates page asks of the window and the rest of the program.
// The app implements it over the notch window; tests use a fake.

#include <cstdint>
#include <memory>
#include <string>

#include "base/geometry.h"
#include "templates/template_store.h"
#include "templates/text_metrics.h"

namespace halvane::templates {

// A clipboard job of the editor or the search box.
struct TemplateClipboardJob {
    enum class Kind : uint8_t { Write, Read };
    Kind kind = Kind::Read;
    // Write: the text with CR LF line breaks, placed with the marker that
    // keeps it out of the clipboard history.
    std::string text;
};

// What a finished job gives back.
struct TemplateClipboardResult {
    bool write_ok = false;            // Write
    std::optional<std::string> text;  // Read: UTF-8, nothing when none was obtained
};

class TemplatesHost {
public:
    virtual ~TemplatesHost() = default;

    virtual const TemplateFileAccess& files() = 0;
    virtual TextMetrics& metrics() = 0;

    // Keyboard focus to the notch window (it becomes the foreground window).
    virtual void take_focus() = 0;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    virtual bool cursor_outside_window() = 0;
    virtual void close_panel() = 0;

    // Copies a template's text through the clipboard history's writer; the
    // result arrives as the history's template copy state.
    virtual void copy_template(std::shared_ptr<const std::string> text) = 0;
    // Starts the editor's clipboard job (false: none could be started); its
    // result comes back through TemplatesPage::on_editor_clipboard_done.
    virtual bool start_editor_clipboard(TemplateClipboardJob job) = 0;
    // Starts the search box's paste; the text comes back through
    // TemplatesPage::on_search_paste_done.
    virtual bool start_search_paste() = 0;
};

// A key or character message as the page sees it. Ctrl, Shift and Alt are
// the states when the message was sent; AltGr arrives as Ctrl with Alt.
struct KeyInput {
    enum class Kind : uint8_t { Down, Char };
    Kind kind = Kind::Down;
    uint32_t code = 0;  // virtual key, or one UTF-16 unit
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    // A shortcut: Ctrl held without Alt.
    bool shortcut() const { return ctrl && !alt; }
};

// Virtual-key codes the page reads.
namespace vk {
inline constexpr uint32_t Back = 0x08;
inline constexpr uint32_t Tab = 0x09;
inline constexpr uint32_t Return = 0x0D;
inline constexpr uint32_t Escape = 0x1B;
inline constexpr uint32_t Prior = 0x21;
inline constexpr uint32_t Next = 0x22;
inline constexpr uint32_t End = 0x23;
inline constexpr uint32_t Home = 0x24;
inline constexpr uint32_t Left = 0x25;
inline constexpr uint32_t Up = 0x26;
inline constexpr uint32_t Right = 0x27;
inline constexpr uint32_t Down = 0x28;
inline constexpr uint32_t Delete = 0x2E;
}  // namespace vk

}  // namespace halvane::templates
