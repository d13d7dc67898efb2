#pragma once
// The Settings page as the notch sees it: the page's view of the window and
// the program (a SettingsHost), the handlers NotchApp routes the page's input
// to, and the page painter. The page's logic lives in src/settings_page.
//
// Points are window coordinates in layout units; the feature converts them
// to page coordinates itself.

#include <functional>

#include "app/page.h"
#include "base/geometry.h"
#include "render/panel.h"
#include "settings_page/settings_input.h"
#include "settings_page/settings_paint.h"
#include "tray/tray_system.h"

namespace halvane {

class DataFolder;
class Host;
class NotchApp;
struct Settings;

// The settings record as the page sees it, and back.
settings_page::PageSettings page_settings(const Settings& s);
void apply_page_settings(const settings_page::PageSettings& values, Settings& s);

// Entries into features that live elsewhere; each may stay empty.
struct SettingsHooks {
    // A switch changed: the focus timer takes its lengths again from the
    // settings (and lowers a stopped timer's remaining time).
    std::function<void()> timer_lengths_changed;
    // "Notifications" was turned on (start the reader) or off (stop it and
    // clear the banners). Not called in smoke-test mode.
    std::function<void(bool on)> notifications_switched;
    // The notification reader runs; while it does not, an enabled
    // "Notifications" row reads "Banners unavailable".
    std::function<bool()> notification_reader_running;
    // "Check for updates".
    std::function<void()> open_update_page;
};

class SettingsFeature;

class AppSettingsHost final : public settings_page::SettingsHost {
public:
    AppSettingsHost(NotchApp& app, Host& host, SettingsFeature& feature)
        : app_(app), window_(host), feature_(feature) {}

    bool smoke_mode() override;
    void invalidate() override;
    void focus_window() override;
    void destroy_window() override;
    bool toggle_autostart(bool enabled) override;
    tray::HotkeyRegistrar& registrar() override;
    void settings_switched() override;
    void notifications_switched(bool on) override;
    void language_switched() override;
    void save_settings() override;
    void store(const settings_page::PageSettings& values) override;
    void open_update_page() override;

private:
    NotchApp& app_;
    Host& window_;
    SettingsFeature& feature_;
};

class SettingsFeature final : public Page {
public:
    // system: none in smoke-test mode; data: none in smoke-test mode.
    SettingsFeature(NotchApp& app, Host& host, tray::TraySystem* system, const DataFolder* data);
    SettingsFeature(const SettingsFeature&) = delete;
    SettingsFeature& operator=(const SettingsFeature&) = delete;

    SettingsHooks hooks;

    // The element under a window point (layout units), or -1.
    int hit(PointF dip) const;
    int on_move(PointF dip, bool in_content) override { return in_content ? hit(dip) : -1; }
    int on_press(PointF dip, KeyMods) override { return hit(dip); }
    // A click at button-up.
    void on_click(PointF dip) override;
    // A key press while capturing; always consumed.
    void on_capture_key(const settings_page::CaptureKey& key);
    // Ends a capture (focus loss, another page); true when anything changed.
    bool cancel_capture();

    // This frame's painter of the page.
    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override;

private:
    friend class AppSettingsHost;

    // Registers nothing: used when there is no system (smoke-test mode).
    struct NoRegistrar final : tray::HotkeyRegistrar {
        bool register_hotkey(int, uint32_t, uint32_t) override { return false; }
        void unregister_hotkey(int) override {}
    };

    struct Painter {
        settings_page::SettingsView view;
        void operator()(render::PaintContext& ctx, float opacity, float dx) const {
            settings_page::paint_settings_page(ctx, view, opacity, dx);
        }
    };

    // The model over page_values_, filled from the settings record.
    settings_page::SettingsModel model();

    NotchApp& app_;
    Host& window_;
    tray::TraySystem* system_;
    const DataFolder* data_;
    AppSettingsHost page_host_;
    NoRegistrar no_registrar_;
    settings_page::PageSettings page_values_;
    Painter painter_;
};

}  // namespace halvane
