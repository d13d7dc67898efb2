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

templates::TemplateFileAccess files_of(const DataFolder* data) {
    if (data == nullptr) return templates::template_file_access(std::nullopt);
    const auto path = data->path(templates::kTemplatesFileName);
    if (!path) return templates::template_file_access(std::nullopt);
    return templates::template_file_access(path_to_utf8(*path));
}

}  // namespace

// --- the clipboard jobs ---------------------------------------------------------------

bool TemplateClipboardRunner::start(clipboard::ClipboardSystem& system, clipboard::ClipboardJob job) {
    if (wanted_) wanted_->store(false);
    wanted_.reset();
    link_.reset();
    clipboard::register_missing_formats(formats_, system);
    clipboard::ClipboardJobStart start;
    start.job = std::move(job);
    start.formats = formats_;
    start.wanted = std::make_shared<std::atomic<bool>>(true);
    start.link = std::make_shared<clipboard::ClipboardJobLink>();
    start.done_message = done_message_;
    auto wanted = start.wanted;
    auto link = start.link;
    // The link is kept before the start: a worker may finish (and a test's
    // system report) before start_job returns.
    wanted_ = wanted;
    link_ = link;
    if (!system.start_job(std::move(start))) {
        if (link_ == link) {
            wanted_.reset();
            link_.reset();
        }
        return false;
    }
    return true;
}

std::optional<clipboard::ClipboardJobResult> TemplateClipboardRunner::take() {
    if (!link_) return std::nullopt;
    clipboard::ClipboardJobResult result;
    switch (link_->take(result)) {
    case clipboard::ClipboardJobLink::Poll::Waiting:
        return std::nullopt;
    case clipboard::ClipboardJobLink::Poll::Result:
        break;
    case clipboard::ClipboardJobLink::Poll::ClosedEmpty:
        result = {};
        break;
    }
    wanted_.reset();
    link_.reset();
    return result;
}

// --- the page's view of the window ------------------------------------------------------

TemplatesFeature::Window::Window(TemplatesFeature& feature, const DataFolder* data)
    : feature_(feature), files_(files_of(data)) {}

TemplatesFeature::Connections TemplatesFeature::clipboard_connections(ClipboardFeature& clipboard) {
    Connections c;
    c.copy_template = [&clipboard](std::shared_ptr<const std::string> text) {
        clipboard.request_template_copy(text ? *text : std::string());
    };
    c.start_editor_clipboard = [this, &clipboard](templates::TemplateClipboardJob job) {
        if (job.kind == templates::TemplateClipboardJob::Kind::Read)
            return editor_jobs_.start(clipboard.host().system(), clipboard::TextReadJob{});
        clipboard::WriteJob write;
        write.kind = clipboard::WriteJob::Kind::Text;
        write.format = clipboard::kFormatUnicodeText;
        write.text = std::make_shared<const std::string>(std::move(job.text));
        return editor_jobs_.start(clipboard.host().system(), std::move(write));
    };
    c.start_search_paste = [this, &clipboard] {
        return paste_jobs_.start(clipboard.host().system(), clipboard::TextReadJob{});
    };
    return c;
}

templates::TextMetrics& TemplatesFeature::Window::metrics() {
    templates::TextMetrics* m = feature_.host_.text_metrics();
    return m != nullptr ? *m : fallback_metrics_;
}

void TemplatesFeature::Window::take_focus() { feature_.host_.take_keyboard_focus(); }
void TemplatesFeature::Window::set_capture() { feature_.host_.set_capture(); }
void TemplatesFeature::Window::release_capture() { feature_.host_.release_capture(); }
bool TemplatesFeature::Window::cursor_outside_window() { return feature_.app_.cursor_outside_window(); }
void TemplatesFeature::Window::close_panel() { feature_.app_.close_panel(); }

void TemplatesFeature::Window::copy_template(std::shared_ptr<const std::string> text) {
    if (feature_.connections_.copy_template) {
        feature_.connections_.copy_template(std::move(text));
    } else {
        feature_.page_.copy_state = templates::CopyState::Failed;
    }
}

bool TemplatesFeature::Window::start_editor_clipboard(templates::TemplateClipboardJob job) {
    const auto& start = feature_.connections_.start_editor_clipboard;
    return start && start(std::move(job));
}

bool TemplatesFeature::Window::start_search_paste() {
    const auto& start = feature_.connections_.start_search_paste;
    return start && start();
}

// --- the feature -------------------------------------------------------------------------

TemplatesFeature::TemplatesFeature(NotchApp& app, Host& host, templates::TemplatesPage& page,
                                   const DataFolder* data)
    : app_(app),
      host_(host),
      page_(page),
      window_(*this, data),
      editor_jobs_(WM_APP_TEMPLATE_CLIPBOARD_DONE),
      paste_jobs_(WM_APP_TEMPLATE_SEARCH_PASTE) {}

bool TemplatesFeature::visible() const {
    const AppState& s = app_.state();
    return s.panel_open && s.current_tab == Tab::Templates;
}

PointF TemplatesFeature::to_page(PointF dip) const { return app_.to_page(dip); }

void TemplatesFeature::repaint_if(bool changed) {
    if (changed) host_.invalidate();
}

bool TemplatesFeature::on_key(uint32_t virtual_key, bool ctrl, bool shift, bool alt) {
    if (!visible()) return false;
    templates::KeyInput key{templates::KeyInput::Kind::Down, virtual_key, ctrl, shift, alt};
    if (key.shortcut() && virtual_key == 'F') page_.ensure_loaded(window_);
    const bool taken = page_.on_key(key, window_);
    if (taken) host_.invalidate();
    return taken;
}

bool TemplatesFeature::on_char(char16_t unit) {
    if (!visible()) return false;
    templates::KeyInput key{templates::KeyInput::Kind::Char, unit};
    const bool focused = page_.search_focused || (page_.editor && page_.editor->focused);
    const bool changed = page_.on_key(key, window_);
    repaint_if(changed);
    // Characters belong to the page while it holds the keyboard, even those
    // it drops (control characters, a surrogate's first half).
    return focused;
}

void TemplatesFeature::on_move(PointF dip, bool in_content) {
    if (!in_content && !holds_pointer()) {
        repaint_if(page_.clear_hover());
        return;
    }
    repaint_if(page_.on_move(to_page(dip), window_));
}

void TemplatesFeature::on_press(PointF dip, bool shift) {
    repaint_if(page_.on_press(to_page(dip), shift, window_));
}

void TemplatesFeature::on_click(PointF dip) {
    repaint_if(page_.on_release(to_page(dip), window_));
}

void TemplatesFeature::on_release_held(PointF dip) {
    repaint_if(page_.editor_mouse(templates::MouseMessage::Up, to_page(dip), false, window_));
}

void TemplatesFeature::on_wheel(PointF dip, int delta) {
    repaint_if(page_.on_wheel(delta, to_page(dip), window_));
}

void TemplatesFeature::on_capture_changed() { repaint_if(page_.on_capture_lost()); }

void TemplatesFeature::on_tick() {
    if (visible()) return;
    repaint_if(page_.lose_focus(window_));
}

bool TemplatesFeature::on_kill_focus() {
    const bool had = page_.keeps_panel_open();
    repaint_if(page_.lose_focus(window_));
    return had;
}

std::optional<RectF> TemplatesFeature::caret_in_window() {
    if (!visible()) return std::nullopt;
    std::optional<RectF> caret;
    if (page_.editor && page_.editor->focused) {
        const templates::TemplateEditor& e = *page_.editor;
        const templates::TextField& f = e.field(e.active);
        if (!f.multiline()) {
            caret = RectF{templates::kFieldTextX + f.caret_x() - f.scroll_x, 75, 1, 22};
        } else {
            const size_t line = f.caret_line();
            const float rows = float(line) - float(f.first_line);
            caret = RectF{templates::kFieldTextX + f.caret_x(), 116 + 18 * rows + 3, 1, 12};
        }
    } else if (!page_.editor && page_.search_focused) {
        float width = 0;
        if (!page_.store.query.empty()) {
            std::vector<float> extents;
            window_.metrics().measure(utf8_to_utf16(page_.store.query), extents);
            if (!extents.empty()) width = std::min(extents.back(), 200.0f);
        }
        caret = RectF{51 + width, 60, 1, 12};
    }
    if (!caret) return std::nullopt;
    // Page to window: the inverse of NotchApp::to_page, which only shifts.
    const PointF origin = app_.to_page(PointF{0, 0});
    caret->x -= origin.x;
    caret->y -= origin.y;
    return caret;
}

void TemplatesFeature::on_editor_clipboard_done(const templates::TemplateClipboardResult& result) {
    repaint_if(page_.on_editor_clipboard_done(result, window_));
}

void TemplatesFeature::on_search_paste_done(std::optional<std::string> text) {
    repaint_if(page_.on_search_paste_done(std::move(text)));
}

void TemplatesFeature::on_editor_clipboard_message() {
    auto result = editor_jobs_.take();
    if (!result) return;
    templates::TemplateClipboardResult out;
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
    if (state == templates::CopyState::Nothing) return;
    page_.copy_state = state;
    host_.invalidate();
}

render::PagePainter TemplatesFeature::page_painter() {
    if (visible()) page_.ensure_loaded(window_);
    painter_.page = &page_;
    return render::PagePainter::of(painter_);
}

void TemplatesFeature::Painter::operator()(render::PaintContext& ctx, float opacity,
                                           float dx) const {
    templates::paint_templates(ctx, *page, opacity, dx);
}

}  // namespace halvane
