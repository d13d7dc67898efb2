#pragma once
// One page of the panel as the router sees it. NotchApp keeps one Page per
// tab and sends it the input of its tab; a page answers only what it uses,
// every other call does nothing.
//
// Points are window layout units (the page converts them to its own
// coordinates). Calls marked "gated" arrive only while the page's input is
// gated (the panel open and settled on it); the others reach every page.
//
// Adding a page: one row in base/tabs.h, one feature folder with a class
// that implements Page, one line in NotchApp's constructor that registers it.

#include <cstdint>

#include "base/geometry.h"
#include "base/tabs.h"
#include "render/panel.h"

namespace halvane {

namespace render {
struct TabBarState;
}

struct KeyMods {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class Page {
public:
    virtual ~Page() = default;

    // --- gated: the current page ---
    // The pointer moved; in_content is false over the tab bar. Returns the
    // element under it for the shared hover index (-1: the page keeps its own
    // hover, or none).
    virtual int on_move(PointF dip, bool in_content) {
        (void)dip;
        (void)in_content;
        return -1;
    }
    // Left press in the content; returns the pressed element (-1: none).
    virtual int on_press(PointF dip, KeyMods mods) {
        (void)dip;
        (void)mods;
        return -1;
    }
    // Left release in the content (the page held no pointer).
    virtual void on_click(PointF dip) { (void)dip; }
    virtual void on_right_click(PointF dip) { (void)dip; }
    // delta in wheel units (120 a notch).
    virtual void on_wheel(PointF dip, int delta, bool horizontal) {
        (void)dip;
        (void)delta;
        (void)horizontal;
    }
    // Keys and characters the page takes before the window does; true when
    // taken.
    virtual bool on_key(uint32_t virtual_key, KeyMods mods) {
        (void)virtual_key;
        (void)mods;
        return false;
    }
    virtual bool on_page_char(char16_t unit) {
        (void)unit;
        return false;
    }
    // Ctrl+A; true when taken.
    virtual bool on_select_all() { return false; }
    // The tab bar's header button (the page's clear action) and breadcrumb.
    virtual void on_header_button() {}
    virtual void on_breadcrumb() {}

    // --- the current page, not gated ---
    // A character for a focused text field (WM_CHAR); true when a field has
    // the focus (it may still drop the character).
    virtual bool on_char(char16_t unit) {
        (void)unit;
        return false;
    }
    // Escape: true when the page used it (the panel then stays open).
    virtual bool on_escape() { return false; }
    // The pointer left the window.
    virtual void on_mouse_leave() {}

    // --- every page ---
    // A press, drag or selection of the page owns the pointer.
    virtual bool holds_pointer() const { return false; }
    // The move while it does (before gating).
    virtual void on_held_move(PointF dip) { (void)dip; }
    // The button went up while it does; true when the panel is then to close
    // if the cursor is outside the window.
    virtual bool on_release_held(PointF dip) {
        (void)dip;
        return false;
    }
    // A text field of the page has the keyboard focus: the panel stays open
    // when the pointer leaves.
    virtual bool keeps_panel_open() const { return false; }
    // Drop the page's own hover; true when it changed.
    virtual bool clear_hover() { return false; }
    // Input is no longer gated: a pending press ends without acting.
    virtual void on_gate_lost() {}
    virtual void on_capture_changed() {}
    // The window lost the keyboard focus; true when a text field of the page
    // had it (it has not now).
    virtual bool on_kill_focus() { return false; }
    // Fields of the tab bar the page owns (badges, the breadcrumb).
    virtual void fill_tab_bar(render::TabBarState& tabs) const { (void)tabs; }
    // This frame's painter of the page for tab.
    virtual render::PagePainter painter(Tab tab, const render::TabBarState& tabs) = 0;
};

}  // namespace halvane
