#pragma once
// The File Shelf as the notch sees it: the page's view of the window (a
// ShelfHost over the Host) and the handlers NotchApp routes the window's
// messages to. What the shelf does with a message is decided here and in
// src/shelf; NotchApp only decides which feature gets it.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/page.h"
#include "base/geometry.h"
#include "render/panel.h"
#include "shelf/shelf_page.h"

namespace halvane {

class DataFolder;
class NotchApp;

// The File Shelf page's view of the window.
class AppShelfHost final : public shelf::ShelfHost {
public:
    AppShelfHost(NotchApp& app, Host& host) : app_(app), window_(host) {}

    void set_capture() override;
    void release_capture() override;
    bool cursor_outside_window() override;
    void close_panel() override;
    void request_drag_out(std::vector<std::string> paths) override;
    void open_path(const std::string& path) override;
    void reveal_path(const std::string& path) override;
    std::vector<std::string> choose_files() override;
    void invalidate() override;
    bool shelf_tab_current() override;
    std::optional<PointF> cursor_page_position() override;
    void show_shelf_tab() override;

private:
    NotchApp& app_;
    Host& window_;
};

class ShelfFeature final : public Page {
public:
    // data: the data folder; none in smoke-test mode.
    ShelfFeature(NotchApp& app, Host& host, shelf::ShelfPage& page, const DataFolder* data);
    ShelfFeature(const ShelfFeature&) = delete;
    ShelfFeature& operator=(const ShelfFeature&) = delete;

    shelf::ShelfHost& page_host() { return page_host_; }

    // shelf.txt: loaded at start-up; saved every 30th tick when it changed,
    // and at tick 0 (exit) whatever is unsaved. Nothing without a data folder.
    void load();
    void save_tick(uint64_t tick);

    // Panel state.
    void reset_transient() { page_.reset_transient(page_host_); }
    bool clear_hover() override { return page_.clear_hover(); }
    // A press or drag owns the pointer: the panel stays open.
    bool holds_pointer() const override { return page_.holds_pointer(); }
    bool dragging() const { return page_.dragging; }
    // Input is no longer gated: a pending press ends without acting.
    void on_gate_lost() override;

    // Input while the File Shelf is the current page (gated).
    // Escape: true when it closed the open group (the panel stays open).
    bool on_escape() override;
    // in_content: below the tab bar. In the tab bar the card hover goes, but a
    // held press still follows the pointer.
    int on_move(PointF dip, bool in_content) override;
    int on_press(PointF dip, KeyMods mods) override;
    void on_click(PointF dip) override;
    void on_right_click(PointF dip) override;
    // delta in wheel units (120 a notch).
    void on_wheel(PointF dip, int delta, bool horizontal) override;
    // The tab bar's breadcrumb and clear button.
    void on_breadcrumb() override { page_.close_folder(); }
    void on_header_button() override { page_.clear(); }

    // Pointer events on any page.
    // A press or drag ends at button-up (the page under it may have changed).
    bool on_release_held(PointF dip) override;
    void on_capture_changed() override;

    // Files dropped on the notch or dragged over it.
    void add_paths(const std::vector<std::string>& paths) { page_.add_paths(paths, page_host_); }
    void on_drag_enter() { page_host_.show_shelf_tab(); }
    void on_drop(const std::vector<std::string>& paths);
    void on_drag_over(PointF dip);

    // The tab bar's badge and breadcrumb state.
    void fill_tab_bar(render::TabBarState& tabs) const override;
    // This frame's painter of the page (and the breadcrumb in the tab bar).
    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    // Paints the page body and the opened group's breadcrumb.
    struct Painter {
        const shelf::ShelfPage* page = nullptr;
        float strip_end = 0;
        float panel_width = 0;
        bool breadcrumb_hovered = false;
        bool breadcrumb_pressed = false;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const;
    };

    NotchApp& app_;
    Host& window_;
    shelf::ShelfPage& page_;
    const DataFolder* data_;
    AppShelfHost page_host_;
    Painter painter_;
};

}  // namespace halvane
