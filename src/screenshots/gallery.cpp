/*
 * Implements the screenshot gallery page: a horizontal strip of cards, a selection kept by path,
 * background folder scans, mouse input, menus and commands. Scans run on a worker and report back
 * through a channel. A result that arrives while a press, a menu or a modal command is active is
 * held in pending, and apply_pending applies it once none is left; the handlers that end such
 * states call it last. A scan asked for while one is running is remembered in rescan_requested.
 * Changes to the folder, the limit or the hidden set reset or update state and then start a scan.
 */
#include "screenshots/gallery.h"
#include "screenshots/screenshots_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/text.h"
#include "text/translate.h"

namespace halvane::screenshots {

namespace {

// Sets a flag for as long as it lives.
class ModalScope {
public:
    // The destructor clears the flag on every way out of the scope, including an exception.
    explicit ModalScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~ModalScope() { flag_ = false; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

namespace {

std::string noun(size_t n) {
    // English uses the singular only for 1; otherwise plural_form chooses among three word forms
    // by n.
    if (ui_is_english()) return n == 1 ? "screenshot" : "screenshots";
    return std::string(plural_form(n, "скриншот", "скриншота", "скриншотов"));
}

// A matching path is not enough: size, modification time and identity must match too, so a file
// replaced under the same name loses its selection.
bool same_file(const ScreenshotItem& a, const ScreenshotItem& b) {
    return a.path == b.path && a.size == b.size && a.modified == b.modified &&
           a.identity == b.identity;
}

}  // namespace

// For example, 3 gives "3 screenshots" in English.
std::string selection_footer(size_t n) { return std::to_string(n) + " " + noun(n); }

std::string recycle_question(size_t n) {
    return std::string(translate("Move to the Recycle Bin")) + " " + std::to_string(n) + " " +
           noun(n) + "?";
}

// --- settings and geometry ------------------------------------------------------

void ScreenshotGallery::load_settings(const ScreenshotSettings& s) {
    folder_setting = s.folder;
    limit = s.limit;
}

float ScreenshotGallery::strip_width() const {
    const float n = float(items.size());
    // n cards with n - 1 gaps, each gap being the pitch minus the card width; so 3 cards span 2 x
    // kCardPitch + kCardWidth.
    return n == 0 ? 0 : n * kCardWidth + (n - 1) * (kCardPitch - kCardWidth);
}

float ScreenshotGallery::card_x(size_t i) const {
    const float w = strip_width();
    // A strip no wider than the view is centred on the page and ignores scroll_x. A wider strip
    // starts at 12 and is shifted left by scroll_x.
    const float first = w <= kStripView ? (kPageWidth - w) / 2 : 12 - scroll_x;
    return first + float(i) * kCardPitch;
}

int ScreenshotGallery::hit_card(PointF p, HoverPart* part) const {
    // The vertical band is checked first; then the first card whose horizontal span contains p.x
    // wins.
    if (p.y < kCardTop || p.y >= kCardTop + kCardHeight) return -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const float x = card_x(i);
        if (p.x < x || p.x >= x + kCardWidth) continue;
        if (part != nullptr) {
            // The hide button is a circle of radius 9 (81 = 9²), centred 16 units right of the
            // card's left edge at y = 76.
            const float dx = p.x - (x + 16), dy = p.y - 76;
            *part = dx * dx + dy * dy <= 81 ? HoverPart::Hide : HoverPart::Body;
        }
        return int(i);
    }
    return -1;
}

size_t ScreenshotGallery::selected_count() const {
    size_t n = 0;
    for (size_t i = 0; i < items.size(); ++i) n += is_selected(i);
    return n;
}

std::vector<ScreenshotItem> ScreenshotGallery::selected_items() const {
    std::vector<ScreenshotItem> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (is_selected(i)) out.push_back(items[i]);
    return out;
}

void ScreenshotGallery::clamp_scroll() {
    // Clamps scroll_x to [0, strip_width - kStripView]. The max with 0 makes the upper bound 0 for
    // a narrow strip, and the second line keeps the result from going negative.
    scroll_x = std::min(scroll_x, std::max(strip_width() - kStripView, 0.0f));
    scroll_x = std::max(scroll_x, 0.0f);
}

// --- scans -------------------------------------------------------------------------

void ScreenshotGallery::set_visible(bool now_visible, ScreenshotsHost& host) {
    // Only a change does work, so repeated calls with the same value cost nothing.
    if (now_visible == visible) return;
    visible = now_visible;
    if (visible) {
        // Becoming visible starts a scan unless one is already running; start_scan would otherwise
        // only set rescan_requested.
        if (!scanning()) start_scan(host);
        return;
    }
    // holds_pointer is asked before the press state below is cleared, and capture is released only
    // if it said so.
    const bool held = holds_pointer();
    hover_index = -1;
    options_hover = false;
    options_pressed = false;
    pressed = -1;
    hide_pressed = -1;
    select_on_release = false;
    if (held) host.release_capture();
    // Hiding ends every press, so a deferred result can be applied now.
    apply_pending(host);
}

void ScreenshotGallery::start_scan(ScreenshotsHost& host) {
    if (scanning()) {
        // Any number of requests made during a scan fold into one rescan, which on_scan_done
        // starts once the current scan reports.
        rescan_requested = true;
        return;
    }
    auto [tx, rx] = make_channel<ScanResult>();
    ScanRequest request{folder_setting, limit, hidden, items};
    scan.emplace(std::move(rx));
    // If the worker cannot start, scan is emptied, so the gallery does not wait for a result that
    // will never come.
    if (!host.system().start_scan_worker(std::move(request), std::move(tx))) scan.reset();
    host.invalidate();
}

bool ScreenshotGallery::defers_results() const {
    return pressed >= 0 || hide_pressed >= 0 || options_pressed || menu_open || modal_open;
}

void ScreenshotGallery::on_scan_done(ScreenshotsHost& host) {
    if (!scan) return;
    std::optional<ScanResult> result = scan->try_recv();
    if (!result) {
        // The worker ended without an answer.
        if (scan->closed()) {
            scan.reset();
            host.invalidate();
        }
        return;
    }
    scan.reset();
    // A rescan asked for during the scan throws this result away and starts a new scan, so the
    // list shows the latest folder, limit and hidden set.
    if (rescan_requested) {
        rescan_requested = false;
        start_scan(host);
        return;
    }
    // A newer deferred result replaces any older one still pending.
    if (defers_results()) {
        pending = std::move(result);
        result_pending = true;
        return;
    }
    apply_result(std::move(*result), host);
}

void ScreenshotGallery::apply_pending(ScreenshotsHost& host) {
    if (!result_pending || defers_results()) return;
    result_pending = false;
    ScanResult r = std::move(*pending);
    pending.reset();
    apply_result(std::move(r), host);
}

void ScreenshotGallery::apply_result(ScanResult result, ScreenshotsHost& host) {
    // A selected path stays selected only while its file is unchanged.
    std::unordered_map<std::string, const ScreenshotItem*> fresh;
    for (const ScreenshotItem& item : result.items) fresh.emplace(item.path, &item);
    std::unordered_set<std::string> kept;
    for (const ScreenshotItem& old : items) {
        if (!selection.count(old.path)) continue;
        const auto it = fresh.find(old.path);
        if (it != fresh.end() && same_file(*it->second, old)) kept.insert(old.path);
    }
    selection = std::move(kept);
    // The anchor needs only its path to still be present, even if the file changed; the selection
    // also needs an unchanged file.
    if (anchor && !fresh.count(*anchor)) anchor.reset();
    items = std::move(result.items);
    folder_unavailable = result.folder_unavailable;
    // Indices may now point at other cards, so hover starts over.
    hover_index = -1;
    clamp_scroll();
    host.invalidate();
}

// --- input ---------------------------------------------------------------------------

void ScreenshotGallery::on_move(PointF p, ScreenshotsHost& host) {
    if (pressed >= 0) {
        const PointF d = host.drag_distance();
        // The system's drag rectangle is centred on the press point.
        if (std::fabs(p.x - press_point.x) > d.x / 2 || std::fabs(p.y - press_point.y) > d.y / 2) {
            // The whole selection is dragged, not only the pressed card; on_left_down sets pressed
            // only on a selected card.
            std::vector<std::string> paths;
            for (size_t i = 0; i < items.size(); ++i)
                if (is_selected(i)) paths.push_back(items[i].path);
            pressed = -1;
            select_on_release = false;
            host.release_capture();
            // With nothing selected no drag starts, but the press still ends and capture is still
            // released.
            if (!paths.empty()) host.request_drag_out(std::move(paths));
            host.invalidate();
        }
        return;
    }
    HoverPart part = HoverPart::Body;
    const int card = hit_card(p, &part);
    const bool on_options = p.x >= kOptionsButton.x && p.x < kOptionsButton.x + kOptionsButton.w &&
                            p.y >= kOptionsButton.y && p.y < kOptionsButton.y + kOptionsButton.h;
    // Repaints only when something changes; the hover part counts only while over a card.
    if (card != hover_index || (card >= 0 && part != hover_part) || on_options != options_hover) {
        hover_index = card;
        hover_part = part;
        options_hover = on_options;
        host.invalidate();
    }
}

void ScreenshotGallery::select_card(size_t i, Modifiers mods) {
    const std::string& path = items[i].path;
    int anchor_index = -1;
    // The anchor's index is found by path; if that path is no longer in items it stays -1.
    if (anchor) {
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].path == *anchor) anchor_index = int(k);
    }
    // Shift with a known anchor selects the inclusive range and leaves the anchor as it is. With
    // the anchor at 2, shift-clicking 5 selects 2 to 5, and without ctrl everything else is
    // deselected. Shift with no anchor falls through to the plain click, even with ctrl.
    if (mods.shift && anchor_index >= 0) {
        if (!mods.ctrl) selection.clear();
        const size_t lo = std::min(size_t(anchor_index), i), hi = std::max(size_t(anchor_index), i);
        for (size_t k = lo; k <= hi; ++k) selection.insert(items[k].path);
    } else if (mods.ctrl && !mods.shift) {
        // erase returns 0 for a path that is not selected, so a ctrl-click toggles that card.
        if (!selection.erase(path)) selection.insert(path);
        anchor = path;
    } else {
        selection.clear();
        selection.insert(path);
        anchor = path;
    }
}

void ScreenshotGallery::on_left_down(PointF p, Modifiers mods, ScreenshotsHost& host) {
    // Presses above y = 40 are ignored by the gallery.
    if (p.y < 40) return;
    host.system().take_focus();
    HoverPart part = HoverPart::Body;
    const int card = hit_card(p, &part);
    if (card < 0) {
        if (p.x >= kOptionsButton.x && p.x < kOptionsButton.x + kOptionsButton.w &&
            p.y >= kOptionsButton.y && p.y < kOptionsButton.y + kOptionsButton.h) {
            options_pressed = true;
            host.set_capture();
        } else {
            // A press on empty space clears both the selection and the anchor.
            selection.clear();
            anchor.reset();
        }
        host.invalidate();
        return;
    }
    // The hide button shows only on a hovered card.
    if (part == HoverPart::Hide && hover_index == card) {
        hide_pressed = card;
        host.set_capture();
        host.invalidate();
        return;
    }
    const size_t i = size_t(card);
    // A plain press on a selected card keeps the selection until release, so a drag carries every
    // selected card; on_left_up then narrows the selection to this card.
    if (!mods.ctrl && !mods.shift && is_selected(i)) {
        select_on_release = true;
    } else {
        select_on_release = false;
        select_card(i, mods);
    }
    // A ctrl-click that deselects the card leaves it unarmed, with no capture and no drag.
    if (is_selected(i)) {
        pressed = card;
        press_point = p;
        host.set_capture();
    }
    host.invalidate();
}

void ScreenshotGallery::on_left_up(PointF p, ScreenshotsHost& host) {
    HoverPart part = HoverPart::Body;
    const int card = hit_card(p, &part);
    // Read before the press state below is cleared.
    const bool was_held = holds_pointer();
    if (pressed >= 0) {
        // The selection narrows only on release over the same card's body; a drag has already set
        // pressed to -1 in on_move.
        if (select_on_release && card == pressed && part == HoverPart::Body) {
            selection.clear();
            selection.insert(items[size_t(pressed)].path);
            anchor = items[size_t(pressed)].path;
        }
        pressed = -1;
        select_on_release = false;
    }
    if (hide_pressed >= 0) {
        const int h = hide_pressed;
        hide_pressed = -1;
        // h is still a valid index: defers_results covers hide_pressed, so items cannot change
        // while the hide button is held.
        if (card == h && part == HoverPart::Hide) hide_paths({items[size_t(h)].path}, host);
    }
    bool open_options = false;
    if (options_pressed) {
        options_pressed = false;
        open_options = p.x >= kOptionsButton.x && p.x < kOptionsButton.x + kOptionsButton.w &&
                       p.y >= kOptionsButton.y && p.y < kOptionsButton.y + kOptionsButton.h;
    }
    // Capture is released before the options menu opens.
    if (was_held) host.release_capture();
    host.invalidate();
    if (open_options) show_options_menu(host);
    // Runs after every press field is cleared, so defers_results can now be false.
    apply_pending(host);
}

void ScreenshotGallery::on_right_up(PointF p, ScreenshotsHost& host) {
    if (p.y < 40) return;
    const int card = hit_card(p);
    if (card >= 0)
        show_card_menu(size_t(card), host);
    else
        show_options_menu(host);
}

void ScreenshotGallery::on_wheel(PointF p, int delta) {
    const float w = strip_width();
    // Wheel input is ignored above the cards, when the strip fits the view, and during a card
    // press.
    if (p.y < kCardTop || w <= kStripView || pressed >= 0) return;
    // Half the delta: a wheel notch of 120 moves the strip 60 units, and a positive delta scrolls
    // towards the start.
    scroll_x = std::clamp(scroll_x - float(delta) / 2, 0.0f, w - kStripView);
}

void ScreenshotGallery::on_mouse_leave(ScreenshotsHost& host) {
    // pressed is left alone here, so a card press and its capture last past the pointer leaving
    // the window.
    const bool changed = hover_index >= 0 || hide_pressed >= 0 || options_pressed || options_hover;
    hover_index = -1;
    options_hover = false;
    if (hide_pressed >= 0 || options_pressed) host.release_capture();
    hide_pressed = -1;
    options_pressed = false;
    if (changed) host.invalidate();
    apply_pending(host);
}

void ScreenshotGallery::on_select_all() {
    for (const ScreenshotItem& item : items) selection.insert(item.path);
    // The anchor is set to the first item only when there is none.
    if (!anchor && !items.empty()) anchor = items.front().path;
}

bool ScreenshotGallery::on_escape(ScreenshotsHost& host) {
    // Escape is handled only during a card press; otherwise the caller gets false.
    if (pressed < 0) return false;
    cancel_press(host);
    return true;
}

void ScreenshotGallery::cancel_press(ScreenshotsHost& host) {
    const bool held = holds_pointer();
    pressed = -1;
    select_on_release = false;
    hide_pressed = -1;
    options_pressed = false;
    if (held) host.release_capture();
    host.invalidate();
    apply_pending(host);
}

void ScreenshotGallery::on_drag_out_finished(ScreenshotsHost& host) {
    pressed = -1;
    select_on_release = false;
    // A rescan asked for during the drag starts now, unless a scan is still running.
    if (rescan_requested && !scanning()) {
        rescan_requested = false;
        start_scan(host);
    }
    apply_pending(host);
}

// --- commands --------------------------------------------------------------------

void ScreenshotGallery::show_options_menu(ScreenshotsHost& host) {
    std::vector<MenuEntry> menu;
    menu.push_back({kCmdRefresh, std::string(translate("Refresh screenshots"))});
    menu.push_back({kCmdChooseFolder, std::string(translate("Choose folder…"))});
    // The third field checks this entry when no custom folder is set.
    menu.push_back({kCmdSystemFolder, std::string(translate("Use system folder")),
                    !folder_setting.has_value()});
    if (!hidden.empty())
        menu.push_back({kCmdRestoreHidden, std::string(translate("Restore hidden screenshots"))});
    // A separator entry with id 0.
    menu.push_back({0, {}, false, true});
    for (const int choice : kLimitChoices) {
        // The whole label, "Limit: " plus the number, is what gets translated.
        const std::string label = "Limit: " + std::to_string(choice);
        menu.push_back({kCmdLimitBase + uint32_t(choice), std::string(translate(label)),
                        choice == limit});
    }
    // menu_open is set for the length of track_menu, so scan results that arrive while the menu is
    // open are deferred.
    menu_open = true;
    const uint32_t id = host.system().track_menu(menu);
    menu_open = false;
    {
        // A command may show a dialog or message box: scan results wait.
        const ModalScope modal(modal_open);
        run_options_command(id, host);
    }
    apply_pending(host);
}

void ScreenshotGallery::change_settings(ScreenshotSettings s, ScreenshotsHost& host) {
    folder_setting = s.folder;
    limit = s.limit;
    // The new settings are saved first, then every piece of state tied to the old folder and limit
    // is dropped.
    host.save_settings(serialize_screenshot_settings(s));
    selection.clear();
    anchor.reset();
    items.clear();
    scroll_x = 0;
    hover_index = -1;
    // If a scan is already running, this only sets rescan_requested.
    start_scan(host);
}

void ScreenshotGallery::run_options_command(uint32_t id, ScreenshotsHost& host) {
    switch (id) {
        // Id 0, the dismissed-menu value and the separator's id, does nothing.
        case 0: return;
        case kCmdRefresh: start_scan(host); return;
        case kCmdChooseFolder: {
            const auto chosen = host.system().choose_folder();
            // A cancelled choice, a relative path or invalid UTF-8 leaves the settings as they
            // are.
            if (!chosen || !absolute_folder_path(*chosen) || !is_valid_utf8(*chosen)) return;
            change_settings({*chosen, limit}, host);
            return;
        }
        case kCmdSystemFolder:
            // Does nothing, and starts no scan, when the system folder is already in use.
            if (folder_setting) change_settings({std::nullopt, limit}, host);
            return;
        case kCmdRestoreHidden:
            hidden.clear();
            start_scan(host);
            return;
        default:
            for (const int choice : kLimitChoices) {
                // Picking the limit already in use does nothing.
                if (id == kCmdLimitBase + uint32_t(choice) && choice != limit)
                    change_settings({folder_setting, choice}, host);
            }
            return;
    }
}

void ScreenshotGallery::show_card_menu(size_t index, ScreenshotsHost& host) {
    if (index >= items.size()) return;
    // A right-click on an unselected card makes it the only selection; on a selected card the
    // selection stays, so Copy, Hide and Recycle act on all of it.
    if (!is_selected(index)) {
        selection.clear();
        selection.insert(items[index].path);
        anchor = items[index].path;
        host.invalidate();
    }
    const std::vector<MenuEntry> menu{
        {kCmdOpen, std::string(translate("Open"))},
        {kCmdReveal, std::string(translate("Show in File Explorer"))},
        {kCmdCopy, std::string(translate("Copy"))},
        {kCmdHide, std::string(translate("Hide from list"))},
        {0, {}, false, true},
        {kCmdRecycle, std::string(translate("Move to Recycle Bin…"))},
    };
    // The clicked item is kept by value: a scan result cannot arrive while
    // the menu is open, but the command must act on what was clicked.
    const ScreenshotItem clicked = items[index];
    menu_open = true;
    const uint32_t id = host.system().track_menu(menu);
    menu_open = false;
    // A command may show a message box: scan results wait until it is gone.
    const ModalScope modal(modal_open);
    switch (id) {
        case kCmdOpen:
        case kCmdReveal:
            // Open and Reveal act only on the clicked item, and only after still_valid confirms
            // it.
            if (!host.system().still_valid(clicked)) {
                host.system().warning_box(translate("The file has changed or is unavailable."));
            } else if (id == kCmdOpen) {
                host.open_path(clicked.path);
            } else {
                host.reveal_path(clicked.path);
            }
            break;
        case kCmdCopy: {
            const auto selected = selected_items();
            // An empty selection is reported as a failed copy.
            if (selected.empty() || !host.system().copy_files(selected))
                host.system().warning_box(translate("Could not copy the selected files."));
            break;
        }
        case kCmdHide: {
            std::vector<std::string> paths;
            for (const auto& item : selected_items()) paths.push_back(item.path);
            hide_paths(paths, host);
            break;
        }
        case kCmdRecycle: recycle_selected(host); break;
        default: break;
    }
    // The flag is cleared by hand because the ModalScope would clear it only on return, after
    // apply_pending. Until then defers_results stays true and the pending result would never be
    // applied.
    modal_open = false;
    apply_pending(host);
}

void ScreenshotGallery::hide_paths(const std::vector<std::string>& paths, ScreenshotsHost& host) {
    // An empty list changes nothing and starts no scan.
    if (paths.empty()) return;
    for (const std::string& p : paths) {
        hidden.insert(p);
        selection.erase(p);
    }
    // The cards vanish at once, before the rescan reports.
    std::erase_if(items, [this](const ScreenshotItem& item) { return hidden.count(item.path) != 0; });
    hover_index = -1;
    clamp_scroll();
    host.invalidate();
    start_scan(host);
}

void ScreenshotGallery::recycle_selected(ScreenshotsHost& host) {
    const std::vector<ScreenshotItem> selected = selected_items();
    if (selected.empty()) return;
    // If the user declines, nothing changes.
    if (!host.system().ask_yes_no(recycle_question(selected.size()))) return;
    const std::vector<std::string> confirmed = host.system().recycle(selected);
    // Hiding starts the scan; with nothing confirmed the scan starts here.
    if (confirmed.size() != selected.size()) {
        host.system().warning_box(std::string(translate("Recycle Bin confirmed:")) + " " +
                         std::to_string(confirmed.size()) + "/" + std::to_string(selected.size()) +
                         ".");
    }
    // Either way a scan starts, so the list is refreshed even when nothing was recycled.
    if (!confirmed.empty())
        hide_paths(confirmed, host);
    else
        start_scan(host);
}

}  // namespace halvane::screenshots
