#include "fullscreen/fullscreen.h"

#include <gtest/gtest.h>

#include <map>

#include "app/notch_app.h"
#include "support/app_rig.h"
#include "support/fake_screen.h"

namespace halvane {
namespace {

using fullscreen::CoverArea;
using fullscreen::WindowInfo;

using testing::FakeScreen;
using testing::kMonitor;
using testing::window;

TEST(Fullscreen, Classification) {
    struct Case {
        const char* name;
        WindowInfo w;
        std::string cls;
        bool want;
    };
    auto with = [](auto f) {
        WindowInfo w = window(kMonitor);
        f(w);
        return w;
    };
    const Case cases[] = {
        {"exact fit", window(kMonitor), "Chrome", true},
        {"1 px short", window({1, 1, 1919, 1079}), "Chrome", true},
        {"2 px short", window({2, 2, 1918, 1078}), "Chrome", true},
        {"3 px short left", window({3, 0, 1920, 1080}), "Chrome", false},
        {"3 px short bottom", window({0, 0, 1920, 1077}), "Chrome", false},
        {"larger than the monitor", window({-8, -8, 1928, 1088}), "Chrome", true},
        {"another monitor", window({1920, 0, 3840, 1080}), "Chrome", false},
        {"the notch", with([](WindowInfo& w) { w.is_notch = true; }), "", false},
        {"the desktop window", with([](WindowInfo& w) { w.is_desktop = true; }), "#32769", false},
        {"invisible", with([](WindowInfo& w) { w.visible = false; }), "Chrome", false},
        {"minimised", with([](WindowInfo& w) { w.minimised = true; }), "Chrome", false},
        {"cloaked", with([](WindowInfo& w) { w.cloaked = true; }), "Chrome", false},
        {"taskbar", window(kMonitor), "Shell_TrayWnd", false},
        {"second taskbar", window(kMonitor), "Shell_SecondaryTrayWnd", false},
        {"desktop", window(kMonitor), "Progman", false},
        {"worker", window(kMonitor), "WorkerW", false},
        {"maximised with caption",
         with([](WindowInfo& w) { w.maximised = w.caption_or_frame = true; }), "Notepad", false},
        {"maximised borderless", with([](WindowInfo& w) { w.maximised = true; }), "Game", true},
    };
    for (const Case& c : cases) EXPECT_EQ(fullscreen::is_fullscreen(c.w, c.cls, kMonitor), c.want) << c.name;
}

TEST(Covering, AreasAtScaleOneAndOneAndAHalf) {
    struct Case {
        double dpi;
        bool minimal;
        int32_t l, r, h;
        std::vector<RectI> samples;
    } cases[] = {
        {1, false, 860, 1060, 36, {{844, 0, 858, 36}, {1062, 0, 1076, 36}}},
        {1, true, 860, 1060, 36,
         {{844, 0, 858, 36}, {1062, 0, 1076, 36}, {860, 0, 892, 36}, {1028, 0, 1060, 36},
          {892, 8, 1028, 36}}},
        {1.5, false, 810, 1110, 54, {{786, 0, 807, 54}, {1113, 0, 1134, 54}}},
        {1.5, true, 810, 1110, 54,
         {{786, 0, 807, 54}, {1113, 0, 1134, 54}, {810, 0, 858, 54}, {1062, 0, 1110, 54},
          {858, 12, 1062, 54}}},
    };
    for (const Case& c : cases) {
        const CoverArea a = fullscreen::cover_area(200, c.dpi, 1920, c.minimal);
        EXPECT_EQ(a.left, c.l);
        EXPECT_EQ(a.right, c.r);
        EXPECT_EQ(a.height, c.h);
        ASSERT_EQ(a.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) {
            EXPECT_EQ(a.samples[i].left, c.samples[i].left) << c.dpi << " " << i;
            EXPECT_EQ(a.samples[i].top, c.samples[i].top) << c.dpi << " " << i;
            EXPECT_EQ(a.samples[i].right, c.samples[i].right) << c.dpi << " " << i;
            EXPECT_EQ(a.samples[i].bottom, c.samples[i].bottom) << c.dpi << " " << i;
        }
    }
    EXPECT_DOUBLE_EQ(fullscreen::collapsed_width(1, 0, 500, 0.5), 200 + 120 + 90);
}

TEST(Covering, WindowUnderTheNotch) {
    const CoverArea a = fullscreen::cover_area(200, 1, 1920, false);  // L 860, R 1060, h 36
    struct Case {
        RectI r;
        bool want;
    } cases[] = {
        {{0, 0, 860, 500}, false},     // right edge touches L
        {{0, 0, 861, 500}, true},
        {{1060, 0, 1920, 500}, false}, // left edge at R
        {{1059, 0, 1920, 500}, true},
        {{0, 36, 1920, 500}, false},   // starts below the notch
        {{0, 35, 1920, 500}, true},
        {{0, -500, 1920, 0}, false},   // ends above the screen
        {{900, 0, 900, 500}, false},   // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fullscreen::under_notch(c.r, a), c.want)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    }
}

TEST(Covering, NinetySevenPercentRule) {
    auto sample = [](int close, int far, uint32_t near_colour, uint32_t far_colour) {
        std::vector<uint32_t> px(size_t(close), 0x000000u);
        px.insert(px.end(), size_t(far), far_colour);
        if (near_colour) px[0] = near_colour;
        return px;
    };
    EXPECT_FALSE(fullscreen::shows_content(sample(97, 3, 0, 0xFFFFFF)));  // exactly 97 %
    EXPECT_TRUE(fullscreen::shows_content(sample(96, 4, 0, 0xFFFFFF)));
    // Distance on the quantised channels: 3 steps of 16 (48) is close, 4 (64) not.
    EXPECT_FALSE(fullscreen::shows_content(sample(90, 10, 0, 0x101010)));
    EXPECT_TRUE(fullscreen::shows_content(sample(90, 10, 0, 0x201010)));
    // Only the top four bits count.
    EXPECT_FALSE(fullscreen::shows_content(sample(50, 50, 0, 0x0F0F0F)));
    EXPECT_FALSE(fullscreen::shows_content({}));
}

// Large samples are decided early when their first part already rules out
// 97 % near one colour; the answer must stay the one the full count gives.
TEST(Covering, LargeSamplesDecideAsTheFullCountDoes) {
    struct Case {
        const char* what;
        size_t far;          // far pixels, at the start unless spread
        uint32_t far_colour;
        bool spread;         // far pixels every few pixels over the whole sample
        bool want;
    };
    const std::vector<Case> cases{
        {"exactly 97 %, far pixels first", 300, 0x000000, false, false},
        {"one more far pixel", 301, 0x000000, false, true},
        {"near pixels first: three steps away", 2000, 0xCFFFFF, false, false},
        {"far pixels spread, exactly 97 %", 300, 0x000000, true, false},
        {"far pixels spread, one more", 301, 0x000000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> px(10'000, 0xFFFFFFu);
        for (size_t i = 0; i < c.far; ++i) px[c.spread ? i * 33 : i] = c.far_colour;
        EXPECT_EQ(fullscreen::shows_content(px), c.want);
    }
    // Noise: every colour about equally often.
    std::vector<uint32_t> noise(40'000);
    uint32_t seed = 3;
    for (uint32_t& p : noise) p = (seed = seed * 1664525u + 1013904223u) >> 8;
    EXPECT_TRUE(fullscreen::shows_content(noise));
    // Noise in the first eighth only, the rest plain: still far from 97 %.
    std::vector<uint32_t> half(40'000, 0x202020u);
    std::copy(noise.begin(), noise.begin() + 5'000, half.begin());
    EXPECT_TRUE(fullscreen::shows_content(half));
}

TEST(Covering, Hysteresis) {
    fullscreen::CoveringState s;
    double now = 100;
    EXPECT_FALSE(fullscreen::covering_step(s, true, now, 200));
    EXPECT_TRUE(fullscreen::covering_step(s, true, now += 0.25, 320)) << "second covering check";
    EXPECT_TRUE(s.minimal_active);
    EXPECT_EQ(s.wide_width, 320);
    // Eight clear checks, but not before 3 s since the switch.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(fullscreen::covering_step(s, false, now += 0.25, 200));
    EXPECT_TRUE(s.minimal_active);
    now = 103.25 - 0.001;
    EXPECT_FALSE(fullscreen::covering_step(s, false, now, 200));
    EXPECT_TRUE(fullscreen::covering_step(s, false, now += 0.001, 200));
    EXPECT_FALSE(s.minimal_active);
    // A switch back on also waits 3 s; the streak saturates at 255.
    EXPECT_FALSE(fullscreen::covering_step(s, true, now += 0.25, 200));
    EXPECT_FALSE(fullscreen::covering_step(s, true, now += 0.25, 200));
    for (int i = 0; i < 300; ++i) fullscreen::covering_step(s, true, now, 200);
    EXPECT_EQ(s.streak, 255);
    EXPECT_FALSE(s.minimal_active);
    EXPECT_TRUE(fullscreen::covering_step(s, true, now + 3, 200));
    // Seven clear checks are not enough.
    fullscreen::CoveringState t;
    t.minimal_active = true;
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(fullscreen::covering_step(t, false, 1000, 200));
    EXPECT_TRUE(fullscreen::covering_step(t, false, 1000, 200));
}

struct Rig : testing::AppRig {
    FakeScreen screen;
    Sender<notify::Banner> reader;

    Rig() : AppRig(kDeferred) {
        host.screen_host = &screen;
        AppConfig config;
        config.start_notification_reader = [this]() -> std::optional<notify::ReaderHandle> {
            auto [tx, rx] = make_channel<notify::Banner>();
            reader = std::move(tx);
            return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
        };
        start(config);
    }
    ~Rig() { app.reset(); }
};

TEST(FullscreenCheck, HidesAndShowsWithThrottle) {
    Rig r;
    r.app->open_panel();
    r.s().planner.todo.focused = true;
    r.settle(0.5);
    r.screen.fg = window(kMonitor);
    const int reads = r.screen.foreground_reads;
    r.tick();
    r.settle(0.2);
    const int after = r.screen.foreground_reads;
    EXPECT_LE(after - reads, 1) << "at most every 250 ms";
    r.settle(0.1);
    EXPECT_TRUE(r.s().hidden_by_fullscreen);
    EXPECT_TRUE(r.screen.hidden);
    EXPECT_FALSE(r.s().panel_open);
    EXPECT_EQ(r.s().anim.open.value, 0);
    EXPECT_FALSE(r.s().planner.todo.focused);
    EXPECT_GE(r.host.releases, 1);

    r.screen.fg_class = "Shell_TrayWnd";
    r.settle(0.3);
    EXPECT_FALSE(r.s().hidden_by_fullscreen);
    EXPECT_FALSE(r.screen.hidden);
    EXPECT_EQ(r.screen.shows, 1);

    // The option off while hidden shows the notch again.
    r.screen.fg_class = "Chrome";
    r.settle(0.3);
    EXPECT_TRUE(r.screen.hidden);
    r.s().tabs.hide_fullscreen = false;
    r.settle(0.3);
    EXPECT_FALSE(r.screen.hidden);
}

// Each question about another program's window may cost a round trip to the
// window server, four times a second: windows that their rectangle settles
// are never read whole.
TEST(FullscreenCheck, ReadsWindowsWholeOnlyWhenTheirRectangleCounts) {
    Rig r;
    WindowInfo small = window({100, 100, 900, 700});
    small.handle = 9;
    WindowInfo beside = window({0, 200, 1920, 1040});  // below the notch
    beside.handle = 10;
    WindowInfo hidden = window({0, 0, 1920, 1040});
    hidden.handle = 11;
    hidden.visible = false;
    r.screen.fg = small;
    r.screen.windows = {beside};
    r.screen.content = true;
    r.settle(2);
    EXPECT_GT(r.screen.foreground_reads, 4);
    EXPECT_EQ(r.screen.info_reads, 0);
    EXPECT_EQ(r.screen.captures, 0);
    EXPECT_FALSE(r.s().hidden_by_fullscreen);

    // Under the span: read whole, then sampled; a hidden window there is
    // passed over.
    WindowInfo under = window({0, 0, 1920, 1040});
    under.handle = 12;
    r.screen.windows = {hidden, under};
    r.settle(1);
    EXPECT_GT(r.screen.info_reads, 0);
    EXPECT_GT(r.screen.captures, 0);
    EXPECT_TRUE(r.s().covering.minimal_active);

    // A window rectangle that fills the monitor is read whole; its frame
    // bounds 3 px short keep the notch shown.
    WindowInfo framed = window(kMonitor);
    framed.rect = {3, 3, 1917, 1077};
    r.screen.fg = framed;
    const int reads = r.screen.info_reads;
    r.settle(0.6);
    EXPECT_GT(r.screen.info_reads, reads);
    EXPECT_FALSE(r.s().hidden_by_fullscreen);
}

TEST(FullscreenCheck, PreconditionsAndStartUp) {
    struct Case {
        const char* name;
        void (*set)(AppState&);
    } cases[] = {
        {"smoke", [](AppState& s) { s.smoke_mode = true; }},
        {"drag-out", [](AppState& s) { s.drag_out_in_progress = true; }},
        {"shelf drag", [](AppState& s) { s.shelf.dragging = true; }},
        {"tray menu", [](AppState& s) { s.tray_menu_open = true; }},
    };
    for (const Case& c : cases) {
        Rig r;
        r.screen.fg = window(kMonitor);
        c.set(r.s());
        r.settle(0.5);
        EXPECT_FALSE(r.s().hidden_by_fullscreen) << c.name;
        EXPECT_EQ(r.screen.foreground_reads, 0) << c.name;
    }
    Rig r;
    r.screen.fg = window(kMonitor);
    r.tick();  // ran now: the throttle holds the next one
    ASSERT_TRUE(r.s().hidden_by_fullscreen);
    r.screen.fg.reset();
    EXPECT_FALSE(r.app->start_up_fullscreen_check()) << "the start-up form ignores the throttle";
    EXPECT_FALSE(r.s().hidden_by_fullscreen);
}

TEST(FullscreenCheck, DropsTheBannerAndItsQueue) {
    Rig r;
    notify::Banner b;
    b.title = "x";
    b.received = r.clock.now();
    r.reader.send(b);
    r.reader.send(b);
    r.settle(0.5);
    ASSERT_TRUE(r.s().banners.shown());
    r.screen.fg = window(kMonitor);
    r.settle(0.3);
    EXPECT_FALSE(r.s().banners.current);
    EXPECT_TRUE(r.s().banners.queue.empty());
    r.reader.send(b);
    r.settle(0.3);
    EXPECT_TRUE(r.s().banners.queue.empty()) << "discarded while hidden";
}

TEST(CoveringCheck, MinimalModeThroughTheTick) {
    Rig r;
    WindowInfo browser = window({0, 0, 1920, 1040});
    browser.handle = 3;
    r.screen.windows = {browser};
    r.screen.classes[3] = "Chrome_WidgetWin_1";
    r.screen.content = true;
    // Two covering checks in a row, a quarter second apart.
    const double start = r.clock.now();
    while (!r.s().covering.minimal_active && r.clock.now() - start < 5) r.tick();
    const double on = r.clock.now();
    EXPECT_GE(on - start, 0.25);
    EXPECT_LE(on - start, 0.3);
    r.settle(1);
    EXPECT_EQ(r.host.rect.right - r.host.rect.left, 120);
    EXPECT_EQ(r.host.rect.bottom - r.host.rect.top, 6);

    // Plain page: off after eight clear checks, and not within 3 s of the switch.
    r.screen.content = false;
    const double clear = r.clock.now();
    while (r.s().covering.minimal_active && r.clock.now() - clear < 10) r.tick();
    const double off = r.clock.now();
    EXPECT_GE(off - on, 3.0);
    EXPECT_GE(off - clear, 1.75);
    EXPECT_LE(off - clear, 2.3);
    // Right after the switch, content again waits 3 s.
    r.screen.content = true;
    r.settle(2.5);
    EXPECT_FALSE(r.s().covering.minimal_active);
}

TEST(CoveringCheck, NoCaptureForDesktopNothingOrOpenPanelOrBanner) {
    Rig r;
    r.screen.content = true;
    r.settle(1);
    EXPECT_EQ(r.screen.captures, 0) << "no window under the notch";
    WindowInfo desk = window(kMonitor);
    desk.handle = 4;
    r.screen.windows = {desk};
    r.screen.classes[4] = "Progman";
    r.settle(1);
    EXPECT_EQ(r.screen.captures, 0) << "the desktop";
    EXPECT_FALSE(r.s().covering.minimal_active);

    r.screen.classes[4] = "Chrome";
    r.app->open_panel();
    const auto before = r.s().covering;
    const int walks = r.screen.walks;
    r.settle(1);
    EXPECT_EQ(r.screen.walks, walks) << "open: nothing walked";
    EXPECT_EQ(r.s().covering.streak, before.streak);
    EXPECT_EQ(r.s().covering.last, before.last);
    r.app->close_panel();
    r.s().anim.open = notch::Spring{};  // closed at once
    notify::Banner b;
    b.received = r.clock.now();
    r.reader.send(b);
    r.tick();
    ASSERT_TRUE(r.s().banners.shown());
    r.settle(1);
    EXPECT_EQ(r.screen.captures, 0) << "a banner: nothing captured";
    EXPECT_EQ(r.s().covering.streak, before.streak);

    // Setting off: minimal mode ends at once.
    r.s().covering.minimal_active = true;
    r.s().settings.minimal_when_covering = false;
    r.tick();
    EXPECT_FALSE(r.s().covering.minimal_active);
}

// With window events reported, a check runs when events arrived, when its
// inputs changed or when it asked to keep watching, and otherwise only every
// two seconds; never more often than four times a second.
TEST(CheckSchedule, WhenACheckIsDue) {
    using fullscreen::CheckSchedule;
    struct Case {
        const char* name;
        std::optional<uint64_t> events;
        uint64_t inputs;
        bool watching;
        double after;  // seconds since the last check
        bool due;
    } cases[] = {
        {"no events reported: the pace", std::nullopt, 0, false, 0.25, true},
        {"no events reported: not sooner", std::nullopt, 0, false, 0.2, false},
        {"quiet", 5, 0, false, 0.25, false},
        {"quiet, just short of the safety poll", 5, 0, false, 1.99, false},
        {"quiet, the safety poll", 5, 0, false, 2.0, true},
        {"an event", 6, 0, false, 0.25, true},
        {"an event, too soon", 6, 0, false, 0.1, false},
        {"inputs changed", 5, 1, false, 0.25, true},
        {"watching", 5, 0, true, 0.25, true},
        {"watching, too soon", 5, 0, true, 0.2, false},
    };
    for (const Case& c : cases) {
        CheckSchedule s;
        fullscreen::check_ran(s, 5, 0, 100, c.watching);
        EXPECT_EQ(fullscreen::check_due(s, c.events, c.inputs, 100 + c.after), c.due) << c.name;
    }
    CheckSchedule fresh;
    EXPECT_TRUE(fullscreen::check_due(fresh, 0, 0, 0)) << "the first check";
}

// Through the tick: a quiet desktop is asked every two seconds, an event brings
// the next check at once, and a window under the notch is sampled at full pace
// while it is there.
TEST(CheckSchedule, QuietDesktopIsAskedRarely) {
    Rig r;
    r.screen.events = 0;
    r.settle(0.5);
    const int reads = r.screen.foreground_reads;
    const int walks = r.screen.walks;
    r.settle(10);
    EXPECT_LE(r.screen.foreground_reads - reads, 6);
    EXPECT_LE(r.screen.walks - walks, 6);

    // A fullscreen window comes to the front: the event brings the check.
    r.screen.fg = window(kMonitor);
    r.screen.events = 1;
    r.settle(0.3);
    EXPECT_TRUE(r.s().hidden_by_fullscreen);
    // Its end is watched for at full pace, events or not.
    r.screen.fg.reset();
    r.settle(0.3);
    EXPECT_FALSE(r.s().hidden_by_fullscreen);

    // A browser moves under the notch: sampled four times a second without
    // further events, so minimal mode follows what it shows.
    WindowInfo browser = window({0, 0, 1920, 1040});
    browser.handle = 3;
    r.screen.windows = {browser};
    r.screen.classes[3] = "Chrome_WidgetWin_1";
    r.screen.events = 3;
    r.settle(1);
    const int captures = r.screen.captures;
    EXPECT_GE(captures, 3);
    EXPECT_FALSE(r.s().covering.minimal_active);
    r.screen.content = true;
    r.settle(0.6);
    EXPECT_TRUE(r.s().covering.minimal_active);
}

}  // namespace
}  // namespace halvane
