#pragma once
// The clipboard history as the notch sees it: the page's view of the program
// (a ClipboardHost over the Host and the settings), the handlers NotchApp
// routes the clipboard messages and the Clipboard page's input to, and the
// page painter. What the history does is decided in src/clipboard.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <memory>
#include <optional>
#include <string>

#include "app/host.h"
#include "app/page.h"
#include "base/geometry.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_host.h"
#include "render/panel.h"

namespace halvane {

class DataFolder;
class NotchApp;

// The Clipboard page's view of the program.
class AppClipboardHost final : public clipboard::ClipboardHost {
public:
    AppClipboardHost(NotchApp& app, Host& host, clipboard::ClipboardSystem& system,
                     const DataFolder* data)
        : app_(app), window_(host), system_(system), data_(data) {}

    clipboard::ClipboardSystem& system() override { return system_; }
    bool history_setting() override;
    bool images_setting() override;
    void save_settings(bool history_on, bool images_on) override;
    void invalidate() override { window_.invalidate(); }

private:
    NotchApp& app_;
    Host& window_;
    clipboard::ClipboardSystem& system_;
    const DataFolder* data_;
};

class ClipboardFeature final : public Page {
public:
    // `system` is the platform's clipboard (none: the history stays off and
    // reports itself unavailable when turned on).
    ClipboardFeature(NotchApp& app, Host& host, clipboard::ClipboardHistory& history,
                     clipboard::ClipboardSystem* system, const DataFolder* data);
    ~ClipboardFeature();
    ClipboardFeature(const ClipboardFeature&) = delete;
    ClipboardFeature& operator=(const ClipboardFeature&) = delete;

    clipboard::ClipboardHost& page_host() { return page_host_; }

    // Start-up: applies the stored settings.
    void start();
    // WM_CLIPBOARDUPDATE (job_done false) and WM_APP_CLIPBOARD_DONE (true);
    // repaints while the panel is open on the Clipboard or Templates page.
    void on_message(bool job_done);
    // WM_DESTROY: the listener goes and the history is emptied.
    void shutdown();

    // Hover of the Clipboard page: a window point while it is the gated
    // current page, nullopt otherwise. Repaints when the target changed.
    void on_hover(std::optional<PointF> dip);
    bool clear_hover() override {
        on_hover(std::nullopt);
        return false;
    }
    int on_move(PointF dip, bool) override {
        on_hover(dip);
        return -1;
    }
    void on_click(PointF dip) override;
    // delta in wheel units; one row per message.
    void on_wheel(PointF dip, int delta, bool horizontal) override;

    // The single clipboard writer of the Templates page.
    void request_template_copy(std::string text);
    clipboard::TemplateCopyState take_template_copy_state();

    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    struct Painter {
        const clipboard::ClipboardHistory* history = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };

    NotchApp& app_;
    Host& window_;
    clipboard::ClipboardHistory& history_;
    std::unique_ptr<clipboard::ClipboardSystem> fallback_;
    AppClipboardHost page_host_;
    Painter painter_;
};

}  // namespace halvane
