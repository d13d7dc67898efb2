#pragma once
// The template editor's state: the page that replaces the template list
// while a template is written or changed. Its behaviour (keys, mouse,
// clipboard, saving) is in TemplatesPage, which owns it; see
// template_editor.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "templates/text_field.h"

namespace halvane::templates {

// Hover codes of the editor.
inline constexpr int kEditorHoverName = 0;
inline constexpr int kEditorHoverText = 1;
inline constexpr int kEditorHoverNone = 2;
inline constexpr int kEditorHoverSave = 4;
inline constexpr int kEditorHoverCancel = 5;
inline constexpr int kEditorHoverDelete = 6;

// Editor status texts (translated where drawn).
inline constexpr std::string_view kEditorConfirmDelete = "Delete this template?";
inline constexpr std::string_view kEditorCopied = "Copied";
inline constexpr std::string_view kEditorCopyFailed = "Could not copy";
inline constexpr std::string_view kEditorPasteFailed = "Could not paste text";

struct TemplateEditor {
    enum class Mode : uint8_t { New, Edit };
    enum class Field : uint8_t { Name, Text };
    enum class Action : uint8_t { Save, Delete, Cancel };

    // The clipboard job under way and what its result may touch.
    struct ClipboardJob {
        enum class Kind : uint8_t { Copy, Cut, Paste };
        Kind kind = Kind::Copy;
        uint64_t generation = 0;
        Field field = Field::Name;
        // Cut: the range written, valid while the field's revision is unchanged.
        size_t start = 0;
        size_t end = 0;
        uint64_t revision = 0;
    };

    Mode mode = Mode::New;
    size_t index = 0;  // Edit: the template being edited
    TextField name_field{TextField::Kind::Name};
    TextField text_field{TextField::Kind::Text};
    Field active = Field::Name;
    bool focused = false;
    bool dragging = false;
    bool delete_armed = false;
    int hover = kEditorHoverNone;
    std::string status;
    uint64_t generation = 0;
    std::optional<ClipboardJob> clipboard_job;
    // The high half of a surrogate pair whose low half is still to come.
    char16_t pending_high = 0;
    // Enter in the name field moved to the text field; its character
    // message is not typed there.
    bool swallow_return = false;

    TextField& field(Field f) { return f == Field::Name ? name_field : text_field; }
    const TextField& field(Field f) const { return f == Field::Name ? name_field : text_field; }
    TextField& active_field() { return field(active); }
    // Both fields hold something besides white space.
    bool save_enabled() const;
};

// Button geometry of the editor (page units; y 208, height 24).
inline constexpr float kEditorButtonTop = 208;
inline constexpr float kEditorButtonHeight = 24;
inline constexpr float kDeleteX = 24, kDeleteW = 166;
inline constexpr float kCancelX = 315, kCancelW = 92;
inline constexpr float kSaveX = 413, kSaveW = 103;

}  // namespace halvane::templates
