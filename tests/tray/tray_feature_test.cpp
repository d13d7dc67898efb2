// The tray menu, its commands, the icon's life and the shortcut press, reached
// the way the window reaches them: through NotchApp's on_* calls.
#include <gtest/gtest.h>

#include "app/edition.h"
#include "tray/tray_menu.h"
#include "tray/tray_rig.h"

namespace halvane {
namespace {

using testing::TrayRig;
using tray::MenuItem;

// Window message numbers the tray callback receives; only the context-menu, left-button-up and
// right-button-up messages should open the menu.
constexpr uint32_t kWmContextMenu = 0x7B, kWmLButtonUp = 0x202, kWmRButtonUp = 0x205;
constexpr uint32_t kWmMouseMove = 0x200, kWmLButtonDown = 0x201;

// Restores the UI language on scope exit, so switching it inside a test does not leak into later
// tests.
struct LanguageGuard {
    bool was = ui_is_english();
    ~LanguageGuard() { set_ui_english(was); }
};

// Tabs in a custom order with only three visible, lyrics on and fullscreen hiding off, so the
// menu's checks and submenu order can be told apart from the defaults.
TabSet user_order_set() {
    TabSet t;
    t.order = {Tab(0), Tab(6), Tab(7), Tab(8), Tab(4), Tab(1), Tab(2), Tab(3), Tab(5)};
    t.visible = tab_bit(Tab::NowPlaying) | tab_bit(Tab::Clipboard) | tab_bit(Tab::Calendar);
    t.online_lyrics = true;
    t.hide_fullscreen = false;
    return t;
}

TEST(TrayMenu, ModelInBothLanguagesFollowsTheUserOrder) {
    LanguageGuard guard;
    struct Lang {
        bool english;
        std::vector<std::string> top;  // texts of the seven items
        std::string now_playing;
    };
    const std::vector<Lang> langs = {
        {true,
         {"Settings…", "Visible tabs", "Online lyrics", "Hide in fullscreen apps",
          "Screenshot settings…", "", "Exit"},
         "Now Playing"},
        {false,
         {"Настройки…", "Видимые вкладки", "Тексты песен из интернета",
          "Скрывать в полноэкранных приложениях", "Настройки скриншотов…", "", "Выход"},
         "Плеер"},
    };
    for (const Lang& lang : langs) {
        SCOPED_TRACE(lang.english ? "English" : "Russian");
        set_ui_english(lang.english);
        TrayRig rig;
        rig.state().tabs = user_order_set();
        rig.app->on_tray(kWmRButtonUp);
        const std::vector<MenuItem>& m = rig.sys.last_menu;
        ASSERT_EQ(m.size(), 7u);
        // Expected command ids: 2 opens Settings, 17 toggles lyrics, 18 toggles fullscreen hiding,
        // 19 opens screenshot settings and 1 exits; the submenu and the separator carry id 0.
        const std::vector<int> ids = {2, 0, 17, 18, 19, 0, 1};
        // Only the lyrics item is checked, matching online_lyrics = true and hide_fullscreen =
        // false in user_order_set.
        const std::vector<bool> checks = {false, false, true, false, false, false, false};
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].id, ids[i]) << i;
            EXPECT_EQ(m[i].text, lang.top[i]) << i;
            EXPECT_EQ(m[i].checked, checks[i]) << i;
        }
        EXPECT_EQ(m[1].kind, MenuItem::Kind::Submenu);
        EXPECT_EQ(m[5].kind, MenuItem::Kind::Separator);
        // Each tab item's id is 30 plus the tab number, listed in the user order: Tab(6) comes
        // second and gives 36, and each check follows the visible mask.
        const std::vector<int> sub_ids = {30, 36, 37, 38, 34, 31, 32, 33, 35};
        ASSERT_EQ(m[1].items.size(), sub_ids.size());
        for (size_t i = 0; i < sub_ids.size(); ++i) {
            const MenuItem& item = m[1].items[i];
            const Tab tab = Tab(sub_ids[i] - 30);
            EXPECT_EQ(item.id, sub_ids[i]);
            EXPECT_EQ(item.checked, rig.state().tabs.is_visible(tab)) << item.id;
            EXPECT_EQ(item.text, std::string(translate(tab_label(tab))));
        }
        EXPECT_EQ(m[1].items[0].text, lang.now_playing);
    }
}

TEST(TrayMenu, OpensOnlyForTheThreeMouseMessagesWhileTheIconIsPresent) {
    TrayRig rig;
    int open_during_menu = 0;
    // Counts the menus shown while tray_menu_open is set, proving the flag is raised for the whole
    // time the menu is up and lowered afterwards.
    rig.sys.during_menu = [&] { open_during_menu += rig.state().tray_menu_open ? 1 : 0; };
    for (uint32_t msg : {kWmContextMenu, kWmLButtonUp, kWmRButtonUp, kWmMouseMove, kWmLButtonDown}) {
        rig.app->on_tray(msg);
    }
    EXPECT_EQ(rig.sys.menus_shown, 3);
    EXPECT_EQ(open_during_menu, 3);
    EXPECT_FALSE(rig.state().tray_menu_open);

    // An icon that could not be drawn is not present: no menu, no re-add.
    TrayRig none(TrayRig::kDeferred);
    none.sys.icon_drawable = false;
    none.start();
    EXPECT_FALSE(none.state().tray_icon_present);
    none.app->on_tray(kWmRButtonUp);
    none.app->on_taskbar_created();
    EXPECT_EQ(none.sys.menus_shown, 0);
    EXPECT_EQ(none.sys.readds, 0);
}

TEST(TrayMenu, IconLifeAcrossTaskbarThemeAndDestroy) {
    TrayRig rig;
    EXPECT_EQ(rig.sys.adds, 1);
    EXPECT_TRUE(rig.state().tray_icon_present);
    // The TaskbarCreated message id comes from the fake, which always answers 0xC123.
    EXPECT_EQ(rig.state().taskbar_created_message, 0xC123u);
    rig.app->on_taskbar_created();
    EXPECT_EQ(rig.sys.readds, 1);
    // A setting change with no section name redraws the icon once.
    rig.app->on_setting_change(std::nullopt);
    EXPECT_EQ(rig.sys.redraws, 1);
    // Start-up registered the default shortcut; destroy releases it and the icon.
    EXPECT_TRUE(rig.state().hotkey.registered);
    rig.app->on_destroy();
    EXPECT_EQ(rig.sys.removes, 1);
    EXPECT_FALSE(rig.state().tray_icon_present);
    EXPECT_FALSE(rig.state().hotkey.registered);
    EXPECT_EQ(rig.sys.calls.back(), (testing::FakeTraySystem::Call{false, 0x5140, 0, 0}));
    // After destroy the icon is gone, so a later TaskbarCreated must not add it back; readds stays
    // at 1.
    rig.app->on_taskbar_created();
    EXPECT_EQ(rig.sys.readds, 1);

    // Smoke-test mode has none of it.
    AppConfig smoke;
    smoke.smoke_mode = true;
    TrayRig s(smoke);
    EXPECT_EQ(s.sys.adds, 0);
    EXPECT_TRUE(s.sys.calls.empty());
    EXPECT_FALSE(s.state().tray_icon_present);
}

TEST(TrayMenu, TabCommandsKeepOneVisibleTabAndSave) {
    testing::TempData temp("halvane-tray-tabs-test");
    TrayRig rig({}, &temp.data);
    TabSet only;
    only.visible = tab_bit(Tab::Clipboard);
    rig.state().tabs = only;
    rig.sys.menu_answer = 30 + tab_id(Tab::Clipboard);
    // Hiding the only visible tab is refused: the mask is unchanged and no edition.txt is written.
    rig.app->on_tray(kWmRButtonUp);  // the last visible tab stays
    EXPECT_EQ(rig.state().tabs.visible, tab_bit(Tab::Clipboard));
    EXPECT_FALSE(temp.data.read("edition.txt"));

    rig.sys.menu_answer = 30 + tab_id(Tab::Calendar);
    rig.app->on_tray(kWmLButtonUp);
    EXPECT_TRUE(rig.state().tabs.is_visible(Tab::Calendar));
    const auto saved = temp.data.read("edition.txt");
    ASSERT_TRUE(saved);
    EXPECT_EQ(parse_edition(*saved).visible, rig.state().tabs.visible);

    // Hiding the current page moves the panel to a visible one.
    rig.app->select_tab(Tab::Calendar);
    rig.sys.menu_answer = 30 + tab_id(Tab::Calendar);
    rig.app->on_tray(kWmRButtonUp);
    EXPECT_FALSE(rig.state().tabs.is_visible(Tab::Calendar));
    EXPECT_EQ(rig.state().current_tab, Tab::Clipboard);
}

TEST(TrayMenu, LyricsFullscreenScreenshotAndExitCommands) {
    testing::TempData temp("halvane-tray-commands-test");
    TrayRig rig({}, &temp.data);
    int checks = 0, options = 0;
    std::optional<bool> lyrics;
    rig.app->tray().hooks.check_fullscreen = [&] { ++checks; };
    rig.app->tray().hooks.show_screenshot_options = [&] { ++options; };

    // Without the lyrics entry the flag is switched and saved here.
    rig.app->tray().run_command(17);
    EXPECT_TRUE(rig.state().tabs.online_lyrics);
    EXPECT_TRUE(parse_edition(*temp.data.read("edition.txt")).online_lyrics);
    // Once the hook is set, command 17 hands it the inverted value instead; lyrics was on, so the
    // hook receives false.
    rig.app->tray().hooks.set_online_lyrics = [&](bool on) { lyrics = on; };
    rig.app->tray().run_command(17);
    EXPECT_EQ(lyrics, false);

    const bool hide = rig.state().tabs.hide_fullscreen;
    rig.app->tray().run_command(18);
    EXPECT_EQ(rig.state().tabs.hide_fullscreen, !hide);
    EXPECT_EQ(parse_edition(*temp.data.read("edition.txt")).hide_fullscreen, !hide);
    // Toggling fullscreen hiding also asks for a fresh fullscreen check exactly once.
    EXPECT_EQ(checks, 1);

    rig.app->tray().run_command(19);
    EXPECT_EQ(options, 1);
    EXPECT_FALSE(rig.host.destroyed);
    // Only the Exit command destroys the host; the screenshot command leaves it standing.
    rig.app->tray().run_command(1);
    EXPECT_TRUE(rig.host.destroyed);
}

TEST(TrayMenu, SettingsOpensThePageAndClosesAfterEightSecondsOnlyWithThePointerOutside) {
    struct Case {
        bool hidden;       // the notch is hidden over a fullscreen window
        bool pointer_out;  // the pointer stays outside the window
        bool open_at_7s, open_at_9s;
    };
    // The panel should close between 7 and 9 seconds only when the pointer is outside; over a
    // fullscreen window the panel never opens at all.
    const std::vector<Case> cases = {
        {false, true, true, false},
        {false, false, true, true},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hidden=" << c.hidden << " out=" << c.pointer_out);
        TrayRig rig;
        rig.app->tray().hooks.fullscreen_hidden = [&] { return c.hidden; };
        // The Run value is set behind the app's back, so autostart_enabled being true afterwards
        // shows the Settings command re-reads it.
        rig.sys.run_value = "\"" + rig.sys.exe + "\"";  // changed behind the program's back
        rig.host.cursor = c.pointer_out ? PointF{-50, 400} : PointF{20, 20};
        rig.sys.menu_answer = 2;
        rig.app->on_tray(kWmRButtonUp);
        EXPECT_EQ(rig.state().panel_open, !c.hidden);
        if (!c.hidden) {
            EXPECT_EQ(rig.state().current_tab, Tab::Settings);
            EXPECT_TRUE(rig.state().autostart_enabled);  // re-read
        }
        // Moving the pointer inside the panel after it opens keeps it open past the eight seconds.
        if (!c.pointer_out) rig.host.cursor = rig.px(100, 100);
        rig.settle(7);
        EXPECT_EQ(rig.state().panel_open, c.open_at_7s);
        rig.settle(2);
        EXPECT_EQ(rig.state().panel_open, c.open_at_9s);
    }
}

TEST(TrayMenu, ShortcutPressStartsTheCaptureUnlessBlocked) {
    TrayRig rig;
    int captures = 0;
    rig.app->tray().hooks.start_area_capture = [&] { ++captures; };
    const int id = rig.state().hotkey.id;
    ASSERT_EQ(id, 0x5140);
    // A press with an id other than the registered one is ignored.
    rig.app->on_hotkey(0x5141);  // not the registered id
    EXPECT_EQ(captures, 0);
    rig.app->on_hotkey(id);
    EXPECT_EQ(captures, 1);

    // While the Settings page is capturing a new shortcut, a press of the current one ends the
    // capture and clears its message instead of starting an area capture.
    rig.state().shortcut_capturing = true;  // the user tries the shortcut
    rig.state().shortcut_message = "Shortcut is unavailable";
    rig.app->on_hotkey(id);
    EXPECT_FALSE(rig.state().shortcut_capturing);
    EXPECT_TRUE(rig.state().shortcut_message.empty());
    EXPECT_EQ(captures, 1);

    // Each of the three blocking states, an open tray menu, a drag-out and a page holding the
    // pointer, stops the press from starting a capture.
    rig.state().tray_menu_open = true;
    rig.app->on_hotkey(id);
    rig.state().tray_menu_open = false;
    rig.state().drag_out_in_progress = true;
    rig.app->on_hotkey(id);
    rig.state().drag_out_in_progress = false;
    rig.state().media.volume_dragging = true;  // a page holds the pointer
    rig.app->on_hotkey(id);
    rig.state().media.volume_dragging = false;
    EXPECT_EQ(captures, 1);
}

}  // namespace
}  // namespace halvane
