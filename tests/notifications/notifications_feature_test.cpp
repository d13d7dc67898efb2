// Banners reached the way the user meets them: through NotchApp's tick and
// pointer messages, with a reader that is a channel the test feeds.
#include <gtest/gtest.h>

#include "app/notch_app.h"
#include "notifications/banner_paint.h"
#include "render/recording_canvas.h"
#include "support/app_rig.h"

namespace halvane {
namespace {

using notify::Banner;
using render::OpKind;

// Test rig that installs its own reader starter before the app starts. Each call counts itself in
// starts and, unless reader_available is false, makes a fresh channel, keeps the sending end in
// reader and a new stop flag in stop, and hands the app the receiving end with that flag. The test
// then pushes banners just as a reader thread would, and reader and stop always belong to the
// latest start.
struct Rig : testing::AppRig {
    Sender<Banner> reader;
    // Counts every starter call, including calls that return nothing.
    int starts = 0;
    // Read at each starter call, so changing it affects only later starts.
    bool reader_available = true;
    std::shared_ptr<std::atomic<bool>> stop;

    // The starter must be in config before start(config), because the app calls it during start
    // when notifications are on. A fresh rig shows starts == 1; one built with false shows 0.
    explicit Rig(bool notifications_on = true) : AppRig(kDeferred) {
        AppConfig config;
        config.settings.notifications = notifications_on;
        config.settings.open_on_hover = true;
        config.start_notification_reader = [this]() -> std::optional<notify::ReaderHandle> {
            ++starts;
            if (!reader_available) return std::nullopt;
            auto [tx, rx] = make_channel<Banner>();
            reader = std::move(tx);
            stop = std::make_shared<std::atomic<bool>>(false);
            return notify::ReaderHandle{std::move(rx), stop};
        };
        start(config);
    }
    // Stamps the banner with the rig clock's now, so its lifetime runs on the same clock that
    // settle advances. With icon true it fills kIconPixels opaque pixels, so the host receives a
    // banner icon.
    void send(std::string title, std::string body = "", std::string app_name = "Mail",
              bool icon = false) {
        Banner b;
        b.app_id = "microsoft.windowscommunicationsapps_8wekyb3d8bbwe!microsoft.windowslive.mail";
        b.app_name = std::move(app_name);
        b.title = std::move(title);
        b.body = std::move(body);
        b.received = clock.now();
        if (icon) b.icon.assign(notify::kIconPixels, 0xFF204060u);
        reader.send(std::move(b));
    }
};

// Timing: the banner shows after 1 s at 380 x 78 and no longer shows at 5.1 s. current is checked
// empty only a second later, once the notch is back to its 200 width.
TEST(NotificationsFeature, ABannerGrowsTheNotchAndEndsAfterFiveSeconds) {
    Rig r;
    r.send("Hello", "world");
    r.settle(1);
    ASSERT_TRUE(r.s().banners.shown());
    EXPECT_EQ(r.host.rect.right - r.host.rect.left, 380);
    EXPECT_EQ(r.host.rect.bottom - r.host.rect.top, 78);
    r.settle(4.1);
    EXPECT_FALSE(r.s().banners.shown());
    r.settle(1);
    EXPECT_FALSE(r.s().banners.current);
    EXPECT_EQ(r.host.rect.right - r.host.rect.left, 200);
}

TEST(NotificationsFeature, HoverHoldsTheBannerWithoutOpeningThePanelAndLeaveAddsGrace) {
    Rig r;
    r.send("Hello");
    r.settle(1);
    r.app->on_mouse_move(r.px(100, 40));
    EXPECT_FALSE(r.s().panel_open) << "a banner under the pointer does not open the panel";
    EXPECT_TRUE(r.s().banners.hovered);
    r.settle(10);
    EXPECT_TRUE(r.s().banners.shown());
    r.app->on_mouse_leave();
    r.settle(1.15);
    EXPECT_TRUE(r.s().banners.shown());
    r.settle(0.1);
    EXPECT_FALSE(r.s().banners.shown());
}

// Each case gets a fresh rig with one banner. A click ends the banner only when press and release
// land on the same element. The body also opens the sender's app, the close button does not, and
// neither opens the panel. The move before the press sets the hover state that the press relies
// on.
TEST(NotificationsFeature, Clicks) {
    struct Case {
        PointF down, up;
        bool ended;
        bool opened;
    } cases[] = {
        {{100, 40}, {100, 40}, true, true},    // body
        {{350, 20}, {350, 20}, true, false},   // close button
        {{100, 40}, {350, 20}, false, false},  // moved off the pressed element
    };
    for (const Case& c : cases) {
        Rig r;
        r.send("Hello");
        r.settle(1);
        r.app->on_mouse_move(c.down);
        r.app->on_left_down(c.down);
        r.app->on_left_up(c.up);
        EXPECT_EQ(!r.s().banners.shown(), c.ended);
        EXPECT_FALSE(r.s().panel_open);
        if (c.opened) {
            ASSERT_EQ(r.host.apps_opened.size(), 1u);
            // The launched string is the app_id from send, placed behind the shell apps-folder
            // prefix and wrapped in quotes.
            EXPECT_EQ(r.host.apps_opened[0],
                      "\"shell:AppsFolder\\microsoft.windowscommunicationsapps_8wekyb3d8bbwe!"
                      "microsoft.windowslive.mail\"");
        } else {
            EXPECT_TRUE(r.host.apps_opened.empty());
        }
    }
}

// Both banners arrive together, so "second" waits in the queue. Opening the panel ends "first" on
// the next tick, and nothing shows during the 3 s the panel stays open. After closing, the queued
// "second" shows rather than "first" again.
TEST(NotificationsFeature, OpeningThePanelEndsTheBannerAndNothingShowsWhileOpen) {
    Rig r;
    r.send("first");
    r.send("second");
    r.settle(1);
    r.app->open_panel();
    r.tick();
    EXPECT_FALSE(r.s().banners.shown());
    r.settle(3);
    EXPECT_FALSE(r.s().banners.shown()) << "nothing new while the panel is open";
    r.app->close_panel();
    r.settle(2);
    ASSERT_TRUE(r.s().banners.shown());
    EXPECT_EQ(r.s().banners.current->title, "second");
}

// The first banner carries an icon, so the host holds one until drop_all clears it along with
// current and the queue. The fullscreen flag stays set, so "during" is dropped too and the banner
// animation stays at 0.
TEST(NotificationsFeature, FullscreenDropsEverything) {
    Rig r;
    r.send("a", "", "Mail", true);
    r.send("b");
    r.settle(1);
    EXPECT_TRUE(r.host.banner_icon);
    r.app->state().hidden_by_fullscreen = true;
    r.app->notifications().drop_all();
    EXPECT_FALSE(r.host.banner_icon);
    r.send("during");
    r.settle(1);
    EXPECT_FALSE(r.s().banners.current);
    EXPECT_TRUE(r.s().banners.queue.empty());
    EXPECT_EQ(r.s().anim.banner.value, 0);
}

// No query is made while nothing arrives. Two banners taken in the same tick cost one presentation
// query, and both are discarded rather than queued. Ending presentation therefore brings neither
// back; only a later banner shows.
TEST(NotificationsFeature, PresentationModeSkipsBannersAndAsksOnlyWhenOneArrives) {
    Rig r;
    r.settle(1);
    EXPECT_EQ(r.host.presentation_queries, 0);
    r.host.presenting = true;
    r.send("a");
    r.send("b");
    r.tick();
    EXPECT_EQ(r.host.presentation_queries, 1);
    EXPECT_FALSE(r.s().banners.current);
    EXPECT_TRUE(r.s().banners.queue.empty());
    r.host.presenting = false;
    r.settle(1);
    EXPECT_FALSE(r.s().banners.current) << "skipped, not kept for later";
    r.send("after");
    r.tick();
    EXPECT_TRUE(r.s().banners.shown());
}

// The Notifications switch shows what takes effect: on while the reader
// runs, off once banners are unavailable (the setting itself stays on).
TEST(NotificationsFeature, SwitchShowsOffWhileBannersAreUnavailable) {
    Rig r;
    // Index of the Notifications switch among the animated knobs. Values are compared with a
    // tolerance because they ease towards their targets.
    const size_t knob = notch::KnobNotifications;
    r.settle(1);
    EXPECT_NEAR(r.s().anim.knobs[knob].value, 1.0, 1e-3);
    // Closing the sender ends the channel, which the app reads as the reader having ended.
    r.reader.close();
    r.settle(1);
    ASSERT_TRUE(r.app->notifications().unavailable());
    EXPECT_TRUE(r.s().settings.notifications);
    EXPECT_NEAR(r.s().anim.knobs[knob].value, 0.0, 1e-3);
}

// Covers the reader's life: the start during construction, the end of the channel, the setting
// turned off and on, and the stop flag.
TEST(NotificationsFeature, ReaderStateFollowsTheSettingAndTheReader) {
    Rig r;
    EXPECT_EQ(r.starts, 1);
    EXPECT_FALSE(r.app->notifications().unavailable());
    // The reader ends (no database): unavailable, once the channel is drained.
    r.send("last");
    // "last" is sent before the close, so one tick both drains it into current and then marks the
    // reader unavailable.
    r.reader.close();
    r.tick();
    EXPECT_TRUE(r.app->notifications().unavailable());
    EXPECT_TRUE(r.s().banners.current) << "what it sent before still shows";
    // Off: not unavailable, just off. On again: a new reader.
    r.app->state().settings.notifications = false;
    r.app->notifications().apply_setting(false);
    EXPECT_FALSE(r.app->notifications().unavailable());
    r.app->state().settings.notifications = true;
    r.app->notifications().apply_setting(true);
    EXPECT_EQ(r.starts, 2);
    EXPECT_FALSE(r.app->notifications().unavailable());
    // Turning it off sets the reader's stop flag.
    r.app->notifications().apply_setting(false);
    EXPECT_TRUE(r.stop->load());

    Rig off(false);
    EXPECT_EQ(off.starts, 0);
    // From here on the starter returns nothing. The test only expects apply_setting(true) and the
    // next tick to return.
    Rig none;
    none.reader_available = false;
    none.app->notifications().apply_setting(true);
    none.tick();
}

// The painted banner, through the app's painters on a recording canvas.
struct PaintCase {
    const char* name;
    bool logo, circle, icon;
    std::string app_name;
    std::string body;
};

// Each case builds a rig and sends its banner through reader directly, so logo and circle can be
// set. It lets the banner show, then paints into a recording canvas that is told whether the host
// holds a banner icon.
TEST(NotificationsFeature, Painting) {
    const PaintCase cases[] = {
        {"round logo", true, true, true, "Mail", "body"},
        {"square logo", true, false, true, "Mail", ""},
        {"app icon", false, false, true, "Mail", "body"},
        {"cyrillic letter", false, false, false, "\xD0\xBF\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0", ""},
        {"no name", false, false, false, "", "body"},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        Banner b;
        b.app_id = "x";
        b.app_name = c.app_name;
        b.title = "Title";
        b.body = c.body;
        b.logo = c.logo;
        b.circle = c.circle;
        if (c.icon) b.icon.assign(notify::kIconPixels, 0xFF000000u);
        b.received = r.clock.now();
        r.reader.send(std::move(b));
        r.settle(1);
        render::RecordingCanvas canvas;
        canvas.has_banner_icon = r.host.banner_icon;
        r.app->paint(canvas);
        const auto images = canvas.of_kind(OpKind::ImageRounded);
        const auto squares = canvas.of_kind(OpKind::FillRoundRect);
        // A logo is drawn as the single rounded image in the 38 x 38 slot at (18, 20). A circle
        // crop uses radius 19, half the side; otherwise the radius is 10.
        if (c.logo) {
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].rect, (RectF{18, 20, 38, 38}));
            EXPECT_EQ(images[0].radius, c.circle ? 19 : 10);
        } else {
            bool square = false;
            for (const auto& op : squares) square |= op.rect == RectF{18, 20, 38, 38} && op.radius == 10;
            EXPECT_TRUE(square);
            if (c.icon) {
                ASSERT_EQ(images.size(), 1u);
                EXPECT_EQ(images[0].rect, (RectF{23, 25, 28, 28}));
                EXPECT_EQ(images[0].radius, 0);
            } else {
                EXPECT_TRUE(images.empty());
                // Without icon or logo, the slot holds a letter in Font15m. It is the placeholder
                // expected for the name, or a fixed mark when the name is empty.
                const char* letter = c.app_name.empty() ? "\xE2\x80\xA2" : "\xD0\x9F";
                const render::DrawOp* t = canvas.find_text(letter);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->font, render::FontSlot::Font15m);
                EXPECT_EQ(t->rect, (RectF{18, 20, 38, 38}));
            }
        }
        // Text rows start lower when there is no body. With a body, the name sits at 10, the title
        // at 27 and the body at 49. Without one, the name sits at 19 and the title at 36. The name
        // row is 270 wide and the body 294.
        const float y0 = c.body.empty() ? 19 : 10;
        // An empty app name is painted as the fixed fallback name.
        const char* name = c.app_name.empty() ? "Уведомление" : c.app_name.c_str();
        const render::DrawOp* n = canvas.find_text(name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->rect.y, y0);
        EXPECT_EQ(n->rect.w, 380 - 110);
        const render::DrawOp* t = canvas.find_text("Title");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rect.y, y0 + 17);
        if (!c.body.empty()) {
            const render::DrawOp* bd = canvas.find_text("body");
            ASSERT_NE(bd, nullptr);
            EXPECT_EQ(bd->rect.y, y0 + 39);
            EXPECT_EQ(bd->rect.w, 380 - 86);
        }
        EXPECT_TRUE(canvas.of_kind(OpKind::FillEllipse).empty()) << "no close button unhovered";

        // Hovered: the close button; pressed: its darker fill.
        r.app->on_mouse_move({100, 40});
        r.app->on_left_down({350, 20});
        canvas.clear();
        r.app->paint(canvas);
        const auto circles = canvas.of_kind(OpKind::FillEllipse);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].rect, (RectF{344, 9, 24, 24}));
        EXPECT_EQ(circles[0].colour, render::ControlFillActive);
        EXPECT_EQ(canvas.of_kind(OpKind::StrokePolyline).size(), 2u);
    }
}

// banner_opacity is checked only at the ends of these arguments. placeholder_letter upper-cases an
// ASCII first letter, turns a two-byte first character into another two-byte sequence, and returns
// a four-byte first character whole.
TEST(BannerPaint, OpacityAndLetter) {
    EXPECT_EQ(notify::banner_opacity(0, 0.55), 0);
    EXPECT_EQ(notify::banner_opacity(0, 1), 1);
    EXPECT_EQ(notify::banner_opacity(1, 1), 0);
    EXPECT_EQ(notify::placeholder_letter("mail"), "M");
    EXPECT_EQ(notify::placeholder_letter("\xC3\xA9t\xC3\xA9"), "\xC3\x89");
    EXPECT_EQ(notify::placeholder_letter("\xF0\x9F\x93\xA7x"), "\xF0\x9F\x93\xA7");
}

}  // namespace
}  // namespace halvane
