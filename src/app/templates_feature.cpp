/*
 * Adapts NotchApp and the window Host to the Templates page. PageHost forwards focus, capture,
 * panel closing, file access and text metrics to them. The input handlers convert window points to
 * page points and invalidate the window only when the page reports a change. Clipboard work leaves
 * through the Connections functions. The two job runners each finish with their own window
 * message; the matching handler takes the result and hands it to the page.
 */
#include "app/templates_feature.h"

#include <utility>

#include "app/clipboard_feature.h"
#include "app/data_folder.h"
#include "app/messages.h"
#include "app/notch_app.h"
#include <algorithm>
#include <vector>

#include "base/file_io.h"
#include "base/text.h"
#include "templates/templates_paint.h"

namespace halvane {

namespace {

// Without a data folder, or without a path for the templates file, the page gets file access built
// from nullopt.
templates::TemplateFileAccess files_of(const DataFolder* data) {
    if (data == nullptr) return templates::template_file_access(std::nullopt);
    const auto path = data->path(templates::kTemplatesFileName);
    if (!path) return templates::template_file_access(std::nullopt);
    return templates::template_file_access(path_to_utf8(*path));
}

}  // namespace

// --- the page's view of the window ------------------------------------------------------

TemplatesFeature::PageHost::PageHost(TemplatesFeature& feature, const DataFolder* data)
    : feature_(feature), files_(files_of(data)) {}

// The lambdas keep references to this feature and to clipboard, so both must outlive the installed
// connections. Results return through the runners' messages: WM_APP_TEMPLATE_CLIPBOARD_DONE and
// WM_APP_TEMPLATE_SEARCH_PASTE.
TemplatesFeature::Connections TemplatesFeature::clipboard_connections(ClipboardFeature& clipboard) {
    Connections c;
    c.copy_template = [&clipboard](std::shared_ptr<const std::string> text) {
        // A null text is copied as an empty string.
        clipboard.request_template_copy(text ? *text : std::string());
    };
    c.start_editor_clipboard = [this, &clipboard](templates::TemplateClipboardJob job) {
        if (job.kind == templates::TemplateClipboardJob::Kind::Read)
            return editor_jobs_.start(clipboard.page_host().system(), clipboard::TextReadJob{});
        // Any kind other than Read becomes a Unicode-text write of the job's text.
        clipboard::WriteJob write;
        write.kind = clipboard::WriteJob::Kind::Text;
        write.format = clipboard::kFormatUnicodeText;
        write.text = std::make_shared<const std::string>(std::move(job.text));
        return editor_jobs_.start(clipboard.page_host().system(), std::move(write));
    };
    c.start_search_paste = [this, &clipboard] {
        return paste_jobs_.start(clipboard.page_host().system(), clipboard::TextReadJob{});
    };
    return c;
}

// When the window offers no text metrics, uniform fallback metrics are used.
templates::TextMetrics& TemplatesFeature::PageHost::metrics() {
    templates::TextMetrics* m = feature_.window_.text_metrics();
    return m != nullptr ? *m : fallback_metrics_;
}

void TemplatesFeature::PageHost::take_focus() { feature_.window_.take_keyboard_focus(); }
void TemplatesFeature::PageHost::set_capture() { feature_.window_.set_capture(); }
void TemplatesFeature::PageHost::release_capture() { feature_.window_.release_capture(); }
bool TemplatesFeature::PageHost::cursor_outside_window() { return feature_.app_.cursor_outside_window(); }
void TemplatesFeature::PageHost::close_panel() { feature_.app_.close_panel(); }

void TemplatesFeature::PageHost::copy_template(std::shared_ptr<const std::string> text) {
    // With no copy connection installed, the copy is marked Failed at once instead of waiting for
    // a result.
    if (feature_.connections_.copy_template) {
        feature_.connections_.copy_template(std::move(text));
    } else {
        feature_.page_.copy_state = templates::CopyState::Failed;
    }
}

bool TemplatesFeature::PageHost::start_editor_clipboard(templates::TemplateClipboardJob job) {
    const auto& start = feature_.connections_.start_editor_clipboard;
    // An unset connection reports that the job did not start.
    return start && start(std::move(job));
}

bool TemplatesFeature::PageHost::start_search_paste() {
    const auto& start = feature_.connections_.start_search_paste;
    return start && start();
}

// --- the feature -------------------------------------------------------------------------

TemplatesFeature::TemplatesFeature(NotchApp& app, Host& host, templates::TemplatesPage& page,
                                   const DataFolder* data)
    : app_(app),
      window_(host),
      page_(page),
      page_host_(*this, data),
      editor_jobs_(WM_APP_TEMPLATE_CLIPBOARD_DONE),
      paste_jobs_(WM_APP_TEMPLATE_SEARCH_PASTE) {}

bool TemplatesFeature::visible() const {
    return app_.shows_page(Tab::Templates);
}

PointF TemplatesFeature::to_page(PointF dip) const { return app_.to_page(dip); }

void TemplatesFeature::repaint_if(bool changed) {
    if (changed) window_.invalidate();
}

bool TemplatesFeature::on_key(uint32_t virtual_key, KeyMods mods) {
    if (!visible()) return false;
    templates::KeyInput key{templates::KeyInput::Kind::Down, virtual_key, mods.ctrl, mods.shift, mods.alt};
    // Ctrl+F style shortcuts load the store first, so the search has templates to work on.
    if (key.shortcut() && virtual_key == 'F') page_.ensure_loaded(page_host_);
    const bool taken = page_.on_key(key, page_host_);
    if (taken) window_.invalidate();
    return taken;
}

bool TemplatesFeature::on_page_char(char16_t unit) {
    if (!visible()) return false;
    templates::KeyInput key{templates::KeyInput::Kind::Char, unit};
    // Focus is sampled before the page handles the character, so the return reflects who held the
    // keyboard when it arrived.
    const bool focused = page_.search_focused || (page_.editor && page_.editor->focused);
    const bool changed = page_.on_key(key, page_host_);
    repaint_if(changed);
    // Characters belong to the page while it holds the keyboard, even those
    // it drops (control characters, a surrogate's first half).
    return focused;
}

int TemplatesFeature::on_move(PointF dip, bool in_content) {
    // Outside the content area, with no editor drag, the pointer only clears the hover.
    if (!in_content && !holds_pointer()) {
        repaint_if(page_.clear_hover());
        return -1;
    }
    repaint_if(page_.on_move(to_page(dip), page_host_));
    return -1;
}

int TemplatesFeature::on_press(PointF dip, KeyMods) {
    // Shift is read from the window, not from mods.
    repaint_if(page_.on_press(to_page(dip), window_.shift_down(), page_host_));
    return -1;
}

void TemplatesFeature::on_click(PointF dip) {
    repaint_if(page_.on_release(to_page(dip), page_host_));
}

bool TemplatesFeature::on_release_held(PointF dip) {
    // The editor always gets a button-up. The release is never reported as consumed.
    repaint_if(page_.editor_mouse(templates::MouseMessage::Up, to_page(dip), false, page_host_));
    return false;
}

void TemplatesFeature::on_wheel(PointF dip, int delta, bool horizontal) {
    // Horizontal wheel input is ignored.
    if (horizontal) return;
    repaint_if(page_.on_wheel(delta, to_page(dip), page_host_));
}

void TemplatesFeature::on_capture_changed() { repaint_if(page_.on_capture_lost()); }

// Runs each tick. Away from this page, focus is dropped repeatedly, and a repaint happens only
// when something was actually given up.
void TemplatesFeature::on_tick() {
    if (visible()) return;
    repaint_if(page_.lose_focus(page_host_));
}

bool TemplatesFeature::on_kill_focus() {
    // Sampled before lose_focus, which may clear what keeps the panel open.
    const bool had = page_.keeps_panel_open();
    repaint_if(page_.lose_focus(page_host_));
    return had;
}

std::optional<RectF> TemplatesFeature::caret_in_window() {
    if (!visible()) return std::nullopt;
    std::optional<RectF> caret = page_.caret_rect(page_host_.metrics());
    if (!caret) return std::nullopt;
    // Page to window: the inverse of NotchApp::to_page, which only shifts.
    const PointF origin = app_.to_page(PointF{0, 0});
    caret->x -= origin.x;
    caret->y -= origin.y;
    return caret;
}

void TemplatesFeature::on_editor_clipboard_done(const templates::TemplateClipboardResult& result) {
    repaint_if(page_.on_editor_clipboard_done(result, page_host_));
}

void TemplatesFeature::on_search_paste_done(std::optional<std::string> text) {
    repaint_if(page_.on_search_paste_done(std::move(text)));
}

void TemplatesFeature::on_editor_clipboard_message() {
    auto result = editor_jobs_.take();
    // No finished result means there is nothing to deliver.
    if (!result) return;
    templates::TemplateClipboardResult out;
    // write_ok holds only for a completed write. Text is passed on only from a read.
    out.write_ok = result->kind == clipboard::ClipboardJobResult::Kind::Written && result->write_ok;
    if (result->kind == clipboard::ClipboardJobResult::Kind::Text) out.text = std::move(result->text);
    on_editor_clipboard_done(out);
}

void TemplatesFeature::on_search_paste_message() {
    auto result = paste_jobs_.take();
    if (!result) return;
    on_search_paste_done(std::move(result->text));
}

void TemplatesFeature::on_template_copy_state(templates::CopyState state) {
    // Nothing leaves the copy state and the display unchanged.
    if (state == templates::CopyState::Nothing) return;
    page_.copy_state = state;
    window_.invalidate();
}

render::PagePainter TemplatesFeature::painter(Tab, const render::TabBarState&) {
    // The store is loaded only when the page will actually be shown.
    if (visible()) page_.ensure_loaded(page_host_);
    painter_.page = &page_;
    return render::PagePainter::of(painter_);
}

void TemplatesFeature::Painter::operator()(render::PaintContext& ctx, float opacity,
                                           float dx) const {
    templates::paint_templates(ctx, *page, opacity, dx);
}

}  // namespace halvane
