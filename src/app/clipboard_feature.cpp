/*
 * Connects the clipboard history to the notch. Platform clipboard messages and the Clipboard
 * page's pointer input go to the history and the clipboard page functions, and the window repaints
 * when they report a change. Without a platform clipboard, the feature owns a NoClipboard that
 * refuses every request and hands it to the page host. The two clipboard settings live in the app
 * state and are written to the data folder when one was given.
 */
#include "app/clipboard_feature.h"

#include <utility>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "app/settings.h"
#include "clipboard/clipboard_page.h"

namespace halvane {

namespace {

// The clipboard of a program without one: nothing can be listened to or run.
class NoClipboard final : public clipboard::ClipboardSystem {
public:
    clipboard::ClipboardFormats register_formats() override { return {}; }
    bool add_listener() override { return false; }
    void remove_listener() override {}
    uint32_t sequence_number() override { return 0; }
    bool own_window_owns_clipboard() override { return false; }
    bool start_job(clipboard::ClipboardJobStart) override { return false; }
};

// Runs in the constructor's initializer list before page_host_ is built; fallback_ is declared
// before page_host_, so it is already constructed when assigned here, and it lives as long as the
// reference the host keeps.
clipboard::ClipboardSystem& system_or(clipboard::ClipboardSystem* system,
                                      std::unique_ptr<clipboard::ClipboardSystem>& fallback) {
    if (system != nullptr) return *system;
    fallback = std::make_unique<NoClipboard>();
    return *fallback;
}

}  // namespace

// --- the page's view of the program ---------------------------------------------------

bool AppClipboardHost::history_setting() { return app_.state().settings.clipboard_history; }
bool AppClipboardHost::images_setting() { return app_.state().settings.clipboard_images; }

void AppClipboardHost::save_settings(bool history_on, bool images_on) {
    Settings& s = app_.state().settings;
    s.clipboard_history = history_on;
    s.clipboard_images = images_on;
    // The new values stay in the app state even without a data folder; they are only not written
    // to disk.
    if (data_ != nullptr) halvane::save_settings(*data_, s);
}

// --- the feature ---------------------------------------------------------------------

ClipboardFeature::ClipboardFeature(NotchApp& app, Host& host,
                                   clipboard::ClipboardHistory& history,
                                   clipboard::ClipboardSystem* system, const DataFolder* data)
    : app_(app),
      window_(host),
      history_(history),
      page_host_(app, host, system_or(system, fallback_), data) {}

ClipboardFeature::~ClipboardFeature() = default;

void ClipboardFeature::start() {
    const Settings& s = app_.state().settings;
    // Only the loaded settings decide the history's mode at start-up.
    history_.set_mode(page_host_.system(), s.clipboard_history, s.clipboard_images);
}

void ClipboardFeature::on_message(bool job_done) {
    bool changed = false;
    if (job_done) {
        // Only a finished job can report a change that leads to a repaint; the result of a
        // clipboard update is not used here.
        changed = history_.on_job_done(page_host_.system());
    } else {
        history_.on_clipboard_update(page_host_.system());
    }
    const AppState& s = app_.state();
    // Repaints only when the change can be seen: the panel is open on one of the two pages that
    // show the history.
    if (changed && s.panel_open &&
        (app_.is_current(Tab::Clipboard) || app_.is_current(Tab::Templates))) {
        window_.invalidate();
    }
}

void ClipboardFeature::shutdown() { history_.shutdown(page_host_.system()); }

void ClipboardFeature::on_hover(std::optional<PointF> dip) {
    std::optional<PointF> page;
    // Leaving the page arrives as nullopt and is passed on as nullopt, so the history can drop its
    // hover target.
    if (dip) page = app_.to_page(*dip);
    if (clipboard::clipboard_hover(history_, page)) window_.invalidate();
}

void ClipboardFeature::on_click(PointF dip) {
    if (clipboard::clipboard_click(history_, page_host_, app_.to_page(dip))) window_.invalidate();
}

void ClipboardFeature::on_wheel(PointF, int delta, bool horizontal) {
    // Horizontal wheel messages are ignored; a vertical delta is passed on unchanged.
    if (horizontal) return;
    if (clipboard::clipboard_wheel(history_, delta)) window_.invalidate();
}

void ClipboardFeature::request_template_copy(std::string text) {
    history_.request_template_copy(page_host_.system(), std::move(text));
}

clipboard::TemplateCopyState ClipboardFeature::take_template_copy_state() {
    return history_.take_template_copy_state();
}

render::PagePainter ClipboardFeature::painter(Tab, const render::TabBarState&) {
    // Set on each call before the painter is handed out, so it always points at this feature's
    // history when it draws.
    painter_.history = &history_;
    return render::PagePainter::of(painter_);
}

void ClipboardFeature::Painter::operator()(render::PaintContext& ctx, float opacity,
                                           float dx) const {
    clipboard::clipboard_paint(ctx, *history, opacity, dx);
}

}  // namespace halvane
