/*
 * Connects the Settings page to the rest of the app. page_settings and apply_page_settings copy
 * the switches, language and shortcut between the Settings record and the page's PageSettings
 * through the kSettingsSwitches table. AppSettingsHost carries out the page's requests against the
 * window, the app state, the tray system and the hooks, and each request copes with a null system,
 * a null data folder or an empty hook. SettingsFeature rebuilds the page model from the stored
 * record before each click, captured key or cancelled capture, and refills the painter's view from
 * the app state whenever a painter is asked for.
 */
#include "app/settings_feature.h"

#include "app/data_folder.h"
#include "app/host.h"
#include "app/notch_app.h"
#include "app/settings_switches.h"
#include "tray/autostart.h"

namespace halvane {

// Only the fields the page shows are copied; timer lengths, clipboard flags and display are not
// part of PageSettings.
settings_page::PageSettings page_settings(const Settings& s) {
    settings_page::PageSettings p;
    for (const SettingsSwitch& sw : kSettingsSwitches) p.switches[sw.knob] = s.*(sw.field);
    p.english = s.language == Language::English;
    p.shortcut_enabled = s.snip_hotkey_enabled;
    p.shortcut_modifiers = s.snip_hotkey_modifiers;
    p.shortcut_key = s.snip_hotkey_key;
    return p;
}

// Writes into the existing record, so the fields the page does not show keep their values.
void apply_page_settings(const settings_page::PageSettings& p, Settings& s) {
    for (const SettingsSwitch& sw : kSettingsSwitches) s.*(sw.field) = p.switches[sw.knob];
    s.language = p.english ? Language::English : Language::Russian;
    s.snip_hotkey_enabled = p.shortcut_enabled;
    s.snip_hotkey_modifiers = p.shortcut_modifiers;
    s.snip_hotkey_key = p.shortcut_key;
}

// --- the page's view of the window ---------------------------------------------------

bool AppSettingsHost::smoke_mode() { return app_.state().smoke_mode; }
void AppSettingsHost::invalidate() { window_.invalidate(); }

void AppSettingsHost::focus_window() {
    if (feature_.system_ != nullptr) feature_.system_->focus_window();
}

void AppSettingsHost::destroy_window() { window_.destroy_window(); }

bool AppSettingsHost::toggle_autostart(bool enabled) {
    // Without a system the requested state is returned unchanged and nothing is touched.
    if (feature_.system_ == nullptr) return enabled;
    return tray::set_autostart(*feature_.system_, enabled);
}

tray::HotkeyRegistrar& AppSettingsHost::registrar() {
    // NoRegistrar refuses every registration, so the page sees the shortcut as not registered.
    if (feature_.system_ == nullptr) return feature_.no_registrar_;
    return *feature_.system_;
}

// Recomputed on every switch change, not only the animations one. Motion is reduced only when
// following Windows animations, a system exists and it reports animations off; with no system or
// no answer, reduced_motion is false.
void AppSettingsHost::settings_switched() {
    AppState& s = app_.state();
    std::optional<bool> animations;
    if (s.settings.follow_windows_animations && feature_.system_ != nullptr) {
        animations = feature_.system_->client_area_animation();
    }
    s.reduced_motion =
        s.settings.follow_windows_animations && animations.has_value() && !*animations;
    if (feature_.hooks.timer_lengths_changed) feature_.hooks.timer_lengths_changed();
}

void AppSettingsHost::notifications_switched(bool on) {
    AppState& s = app_.state();
    // In smoke-test mode neither the hook nor the pacer wake-up happens.
    if (s.smoke_mode) return;
    if (feature_.hooks.notifications_switched) feature_.hooks.notifications_switched(on);
    if (!on && wake_for_input(*s.pacer)) s.pacer->parker.unpark();
}

void AppSettingsHost::language_switched() { window_.invalidate(); }

void AppSettingsHost::save_settings() {
    // Skipped in smoke-test mode or without a data folder; a failed write is not reported.
    if (app_.state().smoke_mode || feature_.data_ == nullptr) return;
    halvane::save_settings(*feature_.data_, app_.state().settings);
}

// Changes only the in-memory record; writing the file is the separate save_settings request.
void AppSettingsHost::store(const settings_page::PageSettings& values) {
    apply_page_settings(values, app_.state().settings);
}

void AppSettingsHost::open_update_page() {
    if (feature_.hooks.open_update_page) feature_.hooks.open_update_page();
}

// --- the feature ---------------------------------------------------------------------

SettingsFeature::SettingsFeature(NotchApp& app, Host& host, tray::TraySystem* system,
                                 const DataFolder* data)
    : app_(app), window_(host), system_(system), data_(data), page_host_(app, host, *this) {}

// page_values_ is refilled from the record on every call, so an edit left in it and not stored is
// lost on the next model.
settings_page::SettingsModel SettingsFeature::model() {
    AppState& s = app_.state();
    page_values_ = page_settings(s.settings);
    return settings_page::SettingsModel{page_values_, s.hotkey, s.autostart_enabled,
                                        s.shortcut_capturing, s.shortcut_message};
}

// The window point is converted to page coordinates before the hit test.
int SettingsFeature::hit(PointF dip) const { return settings_page::hit_settings(app_.to_page(dip)); }

void SettingsFeature::on_click(PointF dip) {
    settings_page::SettingsModel m = model();
    settings_page::settings_click(m, page_host_, hit(dip));
}

void SettingsFeature::on_capture_key(const settings_page::CaptureKey& key) {
    settings_page::SettingsModel m = model();
    settings_page::settings_capture_key(m, page_host_, key);
}

bool SettingsFeature::cancel_capture() {
    settings_page::SettingsModel m = model();
    return settings_page::end_capture(m);
}

// The view is rebuilt from the app state each time; knob positions come from the knob animation,
// not the settings, so a drawn knob can trail its value.
render::PagePainter SettingsFeature::painter(Tab, const render::TabBarState&) {
    const AppState& s = app_.state();
    settings_page::SettingsView& v = painter_.view;
    v.settings = page_settings(s.settings);
    for (int i = 0; i < settings_page::kSwitchCount; ++i) {
        v.knobs[static_cast<size_t>(i)] = s.anim.knobs[static_cast<size_t>(i)].value;
    }
    for (const SettingsSwitch& sw : kSettingsSwitches) v.switch_labels[sw.knob] = sw.label;
    v.hover = s.hover_element;
    v.pressed = s.pressed_element;
    v.capturing = s.shortcut_capturing;
    v.message = s.shortcut_message;
    // The warning shows only outside smoke mode, when the shortcut is enabled but its registration
    // did not succeed.
    v.shortcut_unavailable =
        !s.smoke_mode && s.settings.snip_hotkey_enabled && !s.hotkey.registered;
    // An empty hook counts as a reader that is not running, so an enabled "Notifications" row
    // shows banners as unavailable.
    const bool reader_running =
        hooks.notification_reader_running && hooks.notification_reader_running();
    v.banners_unavailable = !s.smoke_mode && s.settings.notifications && !reader_running;
    return render::PagePainter::of(painter_);
}

}  // namespace halvane
