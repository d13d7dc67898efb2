// Input of the Clipboard page: hit rules, hover, clicks and the wheel.
#include <cmath>

#include "clipboard/clipboard_page.h"

namespace halvane::clipboard {

ClipboardHit clipboard_hit_test(const ClipboardHistory& history, PointF page) {
    const float x = page.x;
    const float y = page.y;
    // The footer band is checked first. The images toggle and Clear react only while they are
    // drawn, that is while listening and while entries exist.
    if (y >= kFooterTop && y < kFooterTop + kFooterHeight) {
        if (x >= 24 && x < 144) return {kTargetHistoryToggle, 0};
        if (history.listening() && x >= 150 && x < 270) return {kTargetImagesToggle, 0};
        if (!history.entries().empty() && x >= 440 && x < 516) return {kTargetClear, 0};
        return {};
    }
    if (!(x >= kListLeft && x < kListRight && y >= kListTop && y < kListBottom)) return {};
    const float offset = y - kListTop;
    // Rows are 26 high on a 29 pitch. For example, y = 134 gives offset 80, r = 2 and a remainder
    // of 22, so a row; y = 138 gives a remainder of 26, which falls in the 3-unit gap.
    const auto r = static_cast<size_t>(std::floor(offset / kRowPitch));
    // The row's entry index counts from the scroll position, matching the rows the painter draws.
    const size_t index = history.scroll() + r;
    if (index >= history.entries().size()) return {};
    if (offset - kRowPitch * static_cast<float>(r) >= kRowHeight) return {};  // the gap
    // Delete is tested before pin: pin covers x 460 to 488, delete 488 to 516.
    if (x >= kDeleteX) return {kTargetDelete, index};
    if (x >= kPinX) return {kTargetPin, index};
    return {kTargetRow, index};
}

bool clipboard_hover(ClipboardHistory& history, std::optional<PointF> page) {
    // With no point, the hover is cleared to kTargetNone and row 0.
    const ClipboardHit hit = page ? clipboard_hit_test(history, *page) : ClipboardHit{};
    const ClipboardHit old{history.hover, history.hover_row};
    history.hover = hit.target;
    history.hover_row = hit.row;
    return !(hit == old);
}

bool clipboard_click(ClipboardHistory& history, ClipboardHost& host, PointF page) {
    const ClipboardHit hit = clipboard_hit_test(history, page);
    history.hover = hit.target;
    history.hover_row = hit.row;
    ClipboardSystem& system = host.system();
    switch (hit.target) {
    case kTargetHistoryToggle: {
        const bool images = host.images_setting();
        // The current image setting is passed through unchanged; only recording flips.
        history.set_mode(system, !history.listening(), images);
        // A registration that failed leaves the setting off.
        if (history.listening() != host.history_setting())
            host.save_settings(history.listening(), images);
        break;
    }
    case kTargetImagesToggle: {
        const bool images = !host.images_setting();
        const bool on = host.history_setting();
        // The new image setting is saved before set_mode applies it, with recording kept as
        // stored.
        host.save_settings(on, images);
        history.set_mode(system, on, images);
        break;
    }
    case kTargetClear:
        history.clear(system);
        break;
    case kTargetRow:
        history.request_copy(system, hit.row);
        break;
    case kTargetPin:
        history.toggle_pin(hit.row);
        break;
    case kTargetDelete:
        history.delete_entry(hit.row);
        break;
    default:
        return false;
    }
    return true;
}

bool clipboard_wheel(ClipboardHistory& history, int delta) {
    if (delta == 0) return false;
    const size_t before = history.scroll();
    // Each message moves exactly one row. If scroll_by leaves the position unchanged, for example
    // at an end, false is returned and nothing is repainted.
    history.scroll_by(delta < 0 ? 1 : -1);
    return history.scroll() != before;
}

std::string_view clipboard_status_text(const ClipboardHistory& history) {
    switch (history.status()) {
    case ClipboardStatus::Copied: return "Copied";
    case ClipboardStatus::CopyFailed: return "Could not copy";
    case ClipboardStatus::Unavailable: return "History unavailable";
    case ClipboardStatus::ImageSkipped: return "Image skipped";
    case ClipboardStatus::LimitReached: return "History limit reached";
    case ClipboardStatus::None: break;
    }
    const auto& entries = history.entries();
    // hover_row can point past the end after a delete or clear, so the hints go blank instead of
    // indexing out of range.
    const bool row_exists = history.hover_row < entries.size();
    switch (history.hover) {
    case kTargetRow: return row_exists ? "Click to copy" : "";
    case kTargetPin:
        if (!row_exists) return "";
        return entries[history.hover_row].pinned ? "Unpin entry" : "Pin entry";
    case kTargetDelete: return row_exists ? "Delete entry" : "";
    default: return "";
    }
}

}  // namespace halvane::clipboard
