// The Settings page reached the way the user reaches it: clicks and key
// presses through NotchApp, with a fake tray system and a temporary data
// folder.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "app/settings.h"
#include "base/channel.h"
#include "notifications/reader_thread.h"
#include "settings_page/settings_input.h"
#include "settings_page/settings_layout.h"
#include "tray/tray_rig.h"

namespace halvane {
namespace {

using settings_page::CaptureKey;
using testing::FakeTraySystem;
using testing::TempData;
using testing::TrayRig;
using Call = FakeTraySystem::Call;

// The global UI language is saved when the guard is built and restored when it is destroyed, so a
// test that switches language does not change the language seen by later tests.
struct LanguageGuard {
    bool was = ui_is_english();
    ~LanguageGuard() { set_ui_english(was); }
};

// Page points of the elements.
PointF centre(int element) {
    using namespace settings_page;
    // Switches and the language row are clicked at the middle of their layout rows. The other
    // elements use fixed page points inside their buttons, for example (200, 188) inside the
    // shortcut row {24, 174, 392, 28}.
    if (is_switch(element) || element == kElemLanguage) {
        const RectF r = element_row(element);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    if (element == kElemShortcut) return {200, 188};
    if (element == kElemExit) return {370, 220};
    // Every other element, in practice the updates button, lands here. (220, 220) lies inside that
    // button's span from 130 to 313.9 across and 208 to 233.9 down.
    return {220, 220};  // updates
}

void click(TrayRig& rig, int element) {
    const PointF p = centre(element);
    rig.click_page(p.x, p.y);
}

// Each case starts from a fresh data folder and a rig whose hotkey 0x5140 is already registered.
// The recorded calls are cleared so only the calls caused by the one captured key are compared.
// The case may mark its combination as taken, then clicks the shortcut row and feeds the key.
TEST(SettingsCapture, KeyTable) {
    // Modifiers use 1 for Alt, 2 for Ctrl and 4 for Shift, as the case names show, and every
    // register call adds 0x4000. A new combination is registered under 0x5141 before 0x5140 is
    // unregistered. So when registration is refused, no unregister follows and the old hotkey
    // stays, as the last case shows.
    const Call reg_5141_ctrl_shift_f5{true, 0x5141, 6 | 0x4000, 116};
    const Call unreg_5140{false, 0x5140, 0, 0};
    struct Case {
        const char* name;
        CaptureKey key;
        bool registrar_refuses;
        bool capturing;
        std::string notice;
        std::string stored;  // the snip_hotkey line in settings.txt; "" = not written
        std::vector<Call> calls;
        int registered_id;  // 0: none
    };
    const std::string use = std::string(settings_page::kUseCtrlOrAlt);
    const std::string unavailable = std::string(settings_page::kShortcutUnavailable);
    // Ignored keys keep capture running and write nothing. Refused combinations, such as no Ctrl
    // or Alt, the Windows key, Space or Backspace with a modifier, keep capture running and show
    // kUseCtrlOrAlt. Backspace alone unregisters and stores "off". Escape ends capture without
    // writing. Pressing the combination already registered, Ctrl+Alt+S as "3,83", ends capture and
    // writes the file without any register call.
    const std::vector<Case> cases = {
        {"Ctrl+Shift+F5", {116, false, 6, false}, false, false, "", "6,116",
         {reg_5141_ctrl_shift_f5, unreg_5140}, 0x5141},
        {"Alt+PrtSc", {44, false, 1, false}, false, false, "", "1,44",
         {{true, 0x5141, 1 | 0x4000, 44}, unreg_5140}, 0x5141},
        {"Ctrl+Alt+Shift+0", {'0', false, 7, false}, false, false, "", "7,48",
         {{true, 0x5141, 7 | 0x4000, '0'}, unreg_5140}, 0x5141},
        {"auto-repeat ignored", {116, true, 6, false}, false, true, "", "", {}, 0x5140},
        {"Shift alone ignored", {0x10, false, 4, false}, false, true, "", "", {}, 0x5140},
        {"Ctrl alone ignored", {0x11, false, 2, false}, false, true, "", "", {}, 0x5140},
        {"Windows key ignored", {0x5C, false, 0, true}, false, true, "", "", {}, 0x5140},
        {"Shift+F5 refused", {116, false, 4, false}, false, true, use, "", {}, 0x5140},
        {"Ctrl+F12 refused", {123, false, 2, false}, false, true, use, "", {}, 0x5140},
        {"Ctrl+Space refused", {0x20, false, 2, false}, false, true, use, "", {}, 0x5140},
        {"Win+Ctrl+S refused", {'S', false, 2, true}, false, true, use, "", {}, 0x5140},
        {"Ctrl+Backspace refused", {8, false, 2, false}, false, true, use, "", {}, 0x5140},
        {"Backspace turns it off", {8, false, 0, false}, false, false, "", "off", {unreg_5140},
         0},
        {"Escape ends", {0x1B, false, 0, false}, false, false, "", "", {}, 0x5140},
        {"the registered one ends", {'S', false, 3, false}, false, false, "", "3,83", {},
         0x5140},
        {"a held combination keeps the old one", {116, false, 6, false}, true, true,
         unavailable, "", {reg_5141_ctrl_shift_f5}, 0x5140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempData temp("halvane-capture-test");
        TrayRig rig({}, &temp.data);
        ASSERT_EQ(rig.state().hotkey.id, 0x5140);
        rig.sys.calls.clear();
        // The fake registrar refuses any (modifiers, vk) pair in taken, yet still records the
        // attempted register call.
        if (c.registrar_refuses) rig.sys.taken.insert({c.key.modifiers, c.key.vk});
        rig.open_settings();
        click(rig, settings_page::kElemShortcut);
        ASSERT_TRUE(rig.state().shortcut_capturing);
        EXPECT_EQ(rig.sys.focus_calls, 1);
        const int before = rig.host.invalidations;
        rig.app->on_capture_key(c.key);
        // Every key repaints, including keys that are ignored or refused.
        EXPECT_GT(rig.host.invalidations, before);
        EXPECT_EQ(rig.state().shortcut_capturing, c.capturing);
        EXPECT_EQ(rig.state().shortcut_message, c.notice);
        EXPECT_EQ(rig.sys.calls, c.calls);
        EXPECT_EQ(rig.state().hotkey.registered ? rig.state().hotkey.id : 0, c.registered_id);
        const auto file = temp.data.read("settings.txt");
        // When nothing is stored, the file must not exist and the settings stay at their defaults.
        // Otherwise the file must contain the snip_hotkey line, and parsing the whole file must
        // reproduce the in-memory settings.
        if (c.stored.empty()) {
            EXPECT_FALSE(file.has_value());
            EXPECT_EQ(rig.state().settings, Settings{});
        } else {
            ASSERT_TRUE(file.has_value());
            EXPECT_NE(file->find("snip_hotkey=" + c.stored + "\n"), std::string::npos) << *file;
            EXPECT_EQ(parse_settings(*file), rig.state().settings);
        }
    }
}

TEST(SettingsCapture, EndsOnClickFocusLossPageChangeAndNotInSmokeMode) {
    TrayRig rig;
    rig.open_settings();
    click(rig, settings_page::kElemShortcut);
    // Shift+F5 is refused and leaves a notice. Each way of ending capture below must also clear
    // that notice.
    rig.app->on_capture_key(CaptureKey{116, false, 4, false});
    EXPECT_FALSE(rig.state().shortcut_message.empty());
    click(rig, settings_page::kElemShortcut);  // the row again ends it
    EXPECT_FALSE(rig.state().shortcut_capturing);
    EXPECT_TRUE(rig.state().shortcut_message.empty());

    click(rig, settings_page::kElemShortcut);
    rig.app->on_capture_key(CaptureKey{116, false, 4, false});
    click(rig, settings_page::kElemClock24h);  // any other click ends it
    EXPECT_FALSE(rig.state().shortcut_capturing);
    EXPECT_TRUE(rig.state().shortcut_message.empty());

    click(rig, settings_page::kElemShortcut);
    rig.app->on_kill_focus();
    EXPECT_FALSE(rig.state().shortcut_capturing);

    click(rig, settings_page::kElemShortcut);
    rig.host.cursor = rig.px(100, 100);
    rig.app->on_mouse_leave();  // capturing keeps the panel open
    EXPECT_TRUE(rig.state().panel_open);
    // Capture outlasts the mouse leaving the panel, but switching tabs ends it once a tick has
    // run.
    rig.app->select_tab(Tab::Clipboard);
    rig.tick();
    EXPECT_FALSE(rig.state().shortcut_capturing);

    // In smoke mode, clicking the shortcut row does not start capture at all.
    AppConfig smoke;
    smoke.smoke_mode = true;
    TrayRig s(smoke);
    s.open_settings();
    click(s, settings_page::kElemShortcut);
    EXPECT_FALSE(s.state().shortcut_capturing);
}

// Elements 5000 to 5005 read fields of Settings. The default branch covers 5006, Start with
// Windows, which comes from autostart_enabled and not from the settings file.
bool switch_value(const AppState& s, int element) {
    const Settings& st = s.settings;
    switch (element) {
        case settings_page::kElemOpenOnHover: return st.open_on_hover;
        case settings_page::kElemShrinkOverContent: return st.minimal_when_covering;
        case settings_page::kElemCollapsedLyrics: return st.collapsed_lyrics;
        case settings_page::kElemNotifications: return st.notifications;
        case settings_page::kElemClock24h: return st.clock_24h;
        case settings_page::kElemFollowWindowsMotion: return st.follow_windows_animations;
        default: return s.autostart_enabled;
    }
}

TEST(SettingsSwitches, EachClickInvertsSavesAndSurvivesARestart) {
    // A notification reader that runs, so that the Notifications switch
    // shows its setting.
    std::vector<Sender<notify::Banner>> readers;
    AppConfig config;
    config.start_notification_reader = [&readers]() -> std::optional<notify::ReaderHandle> {
        auto [tx, rx] = make_channel<notify::Banner>();
        // Each reader's sender is kept in readers so its channel stays open for the whole test.
        readers.push_back(std::move(tx));
        return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
    };
    for (int element = 5000; element <= 5006; ++element) {
        SCOPED_TRACE(element);
        TempData temp("halvane-switch-test");
        FakeTraySystem registry;  // the Run value outlives the program
        bool before = false;
        {
            TrayRig rig(config, &temp.data);
            // The Run value is copied into the rig and copied back out afterwards, so the
            // autostart state survives the rebuild below the way a registry value would.
            rig.sys.run_value = registry.run_value;
            rig.open_settings();
            before = switch_value(rig.state(), element);
            // The knob index is element minus 5000, for example Notifications 5003 uses knobs[3].
            const double knob_before = rig.state().anim.knobs[size_t(element - 5000)].value;
            click(rig, element);
            EXPECT_EQ(switch_value(rig.state(), element), !before);
            // The setting changes at once, the knob follows over the next frames.
            rig.tick();
            const double knob = rig.state().anim.knobs[size_t(element - 5000)].value;
            EXPECT_NE(knob, knob_before);
            // After one tick the knob must lie strictly between 0 and 1, which proves it animates
            // instead of jumping.
            EXPECT_GT(knob, 0.0);
            EXPECT_LT(knob, 1.0);
            registry.run_value = rig.sys.run_value;
            if (element == 5006) EXPECT_EQ(rig.sys.run_value.has_value(), !before);
        }
        // The rig's scope has closed, so the file is read only after the first app is gone.
        const auto file = temp.data.read("settings.txt");
        ASSERT_TRUE(file.has_value());
        AppConfig again = config;
        again.settings = parse_settings(*file);
        // kDeferred builds the rig without starting it, so the Run value can be set before start
        // reads it.
        TrayRig rebuilt(TrayRig::kDeferred);
        rebuilt.sys.run_value = registry.run_value;
        rebuilt.start(again, &temp.data);
        EXPECT_EQ(switch_value(rebuilt.state(), element), !before);
        // After a restart every knob sits exactly at 0 or 1 to match its setting, with zero
        // velocity, so nothing animates at startup.
        for (size_t k = 0; k < 7; ++k) {
            const double v = rebuilt.state().anim.knobs[k].value;
            EXPECT_EQ(v, switch_value(rebuilt.state(), int(5000 + k)) ? 1.0 : 0.0) << k;
            EXPECT_EQ(rebuilt.state().anim.knobs[k].velocity, 0.0);
        }
    }
}

TEST(SettingsSwitches, AfterStepsLanguageUpdatesAndExit) {
    LanguageGuard guard;
    set_ui_english(false);
    TempData temp("halvane-settings-after-test");
    TrayRig rig({}, &temp.data);
    int timer = 0, updates = 0;
    std::vector<bool> notifications;
    rig.app->settings().hooks.timer_lengths_changed = [&] { ++timer; };
    rig.app->settings().hooks.notifications_switched = [&](bool on) {
        notifications.push_back(on);
    };
    rig.app->settings().hooks.open_update_page = [&] { ++updates; };
    rig.open_settings();

    // Matching Windows motion with animations off in the system: reduced motion.
    rig.sys.animations = false;
    click(rig, settings_page::kElemFollowWindowsMotion);
    EXPECT_TRUE(rig.state().reduced_motion);
    click(rig, settings_page::kElemFollowWindowsMotion);
    EXPECT_FALSE(rig.state().reduced_motion);
    EXPECT_EQ(timer, 2);

    // Notifications start on, so the first click reports false and the second reports true.
    click(rig, settings_page::kElemNotifications);
    click(rig, settings_page::kElemNotifications);
    EXPECT_EQ(notifications, (std::vector<bool>{false, true}));

    // Starting from Russian, one click on the language row switches the UI to English and writes
    // "language=en" to the file.
    click(rig, settings_page::kElemLanguage);
    EXPECT_TRUE(ui_is_english());
    EXPECT_EQ(rig.state().settings.language, Language::English);
    EXPECT_NE(temp.data.read("settings.txt")->find("language=en\n"), std::string::npos);

    // The updates button only calls its hook. Exit is the only click here that destroys the host
    // window.
    click(rig, settings_page::kElemUpdates);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(rig.host.destroyed);
    click(rig, settings_page::kElemExit);
    EXPECT_TRUE(rig.host.destroyed);
}

TEST(SettingsSwitches, HoverAndPressComeFromTheSameHitTest) {
    TrayRig rig;
    rig.open_settings();
    const PointF p = centre(settings_page::kElemClock24h);
    rig.app->on_mouse_move(rig.page_px(p.x, p.y));
    EXPECT_EQ(rig.state().hover_element, settings_page::kElemClock24h);
    // (220, 100) falls in the gap between the two cards, where the hit test gives no element (-1).
    rig.app->on_mouse_move(rig.page_px(220, 100));  // between the cards
    EXPECT_EQ(rig.state().hover_element, -1);
    rig.app->on_left_down(rig.page_px(p.x, p.y));
    EXPECT_EQ(rig.state().pressed_element, settings_page::kElemClock24h);
}

}  // namespace
}  // namespace halvane
