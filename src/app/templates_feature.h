#pragma once
// The Templates page as the notch sees it: the page's view of the window (a
// TemplatesHost over the Host and the data folder) and the handlers NotchApp
// routes the window's messages to while the page is current. What the page
// does with them is decided in src/templates.
//
// The clipboard side is connected from outside (see Connections): copying a
// template goes through the clipboard history's writer, and the editor's
// copy, cut and paste and the search box's paste run as clipboard jobs whose
// results come back through on_editor_clipboard_done / on_search_paste_done.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/host.h"
#include "app/page.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/job_runner.h"
#include "base/geometry.h"
#include "render/panel.h"
#include "templates/templates_page.h"

namespace halvane {

class ClipboardFeature;
class DataFolder;
class NotchApp;

class TemplatesFeature final : public Page {
public:
    // How the page reaches the clipboard. Unset members act as failures.
    struct Connections {
        // ClipboardHistory::request_template_copy with the template's text.
        std::function<void(std::shared_ptr<const std::string>)> copy_template;
        // Starts an editor job; its result goes to on_editor_clipboard_done.
        std::function<bool(templates::TemplateClipboardJob)> start_editor_clipboard;
        // Starts the search box's paste; its text goes to on_search_paste_done.
        std::function<bool()> start_search_paste;
    };

    TemplatesFeature(NotchApp& app, Host& host, templates::TemplatesPage& page,
                     const DataFolder* data);
    TemplatesFeature(const TemplatesFeature&) = delete;
    TemplatesFeature& operator=(const TemplatesFeature&) = delete;

    void connect(Connections connections) { connections_ = std::move(connections); }
    // The connections over the clipboard history's writer and the
    // clipboard's workers.
    Connections clipboard_connections(ClipboardFeature& clipboard);
    templates::TemplatesHost& page_host() { return page_host_; }

    // The page is current in the open panel (keys go to it first).
    bool visible() const;
    // The search box or the focused editor keeps the panel open.
    bool keeps_panel_open() const override { return page_.keeps_panel_open(); }
    // A mouse drag in the editor owns the pointer.
    bool holds_pointer() const override { return page_.editor && page_.editor->dragging; }

    // Keys and characters while visible; true when the page took them.
    bool on_key(uint32_t virtual_key, KeyMods mods) override;
    bool on_page_char(char16_t unit) override;

    // Pointer input while the page is current (gated); points in window
    // layout units.
    int on_move(PointF dip, bool in_content) override;
    int on_press(PointF dip, KeyMods mods) override;
    void on_click(PointF dip) override;
    bool on_release_held(PointF dip) override;
    void on_wheel(PointF dip, int delta, bool horizontal) override;
    void on_capture_changed() override;
    bool clear_hover() override {
        const bool changed = page_.clear_hover();
        repaint_if(changed);
        return changed;
    }

    // The tick: away from this page the search box and editor give up the
    // focus. WM_KILLFOCUS does the same; true when the page had it.
    void on_tick();
    bool on_kill_focus() override;
    // Another tab is chosen: the search box's focus, the editor's drag and
    // a clipboard result under way end.
    void end_transient() { repaint_if(page_.lose_focus(page_host_)); }

    // The caret of the focused text field or search box in window layout
    // units (x, top, height), for placing the input method's windows.
    std::optional<RectF> caret_in_window();

    // Results of the clipboard work.
    void on_editor_clipboard_done(const templates::TemplateClipboardResult& result);
    void on_search_paste_done(std::optional<std::string> text);
    void on_template_copy_state(templates::CopyState state);
    // WM_APP_TEMPLATE_CLIPBOARD_DONE and WM_APP_TEMPLATE_SEARCH_PASTE: the
    // finished job's result goes to the page.
    void on_editor_clipboard_message();
    void on_search_paste_message();

    // Loads the store when the page is about to be drawn, and gives the
    // frame's painter.
    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    class PageHost final : public templates::TemplatesHost {
    public:
        PageHost(TemplatesFeature& feature, const DataFolder* data);
        const templates::TemplateFileAccess& files() override { return files_; }
        templates::TextMetrics& metrics() override;
        void take_focus() override;
        void set_capture() override;
        void release_capture() override;
        bool cursor_outside_window() override;
        void close_panel() override;
        void copy_template(std::shared_ptr<const std::string> text) override;
        bool start_editor_clipboard(templates::TemplateClipboardJob job) override;
        bool start_search_paste() override;

    private:
        TemplatesFeature& feature_;
        templates::TemplateFileAccess files_;
        templates::UniformTextMetrics fallback_metrics_;
    };

    struct Painter {
        const templates::TemplatesPage* page = nullptr;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };

    PointF to_page(PointF dip) const;
    void repaint_if(bool changed);

    NotchApp& app_;
    Host& window_;
    templates::TemplatesPage& page_;
    PageHost page_host_;
    Connections connections_;
    Painter painter_;
    clipboard::TemplateClipboardRunner editor_jobs_;
    clipboard::TemplateClipboardRunner paste_jobs_;
};

}  // namespace halvane
