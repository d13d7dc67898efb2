// The notch on the display the user chooses, reached the way the window
// reaches it: the `display` setting, the choice placed and placed again as
// displays come and go, the pointer follow and what stands it down, the
// tray's "Display" submenu, and scale changes in every state of the notch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/notch_app.h"
#include "app/settings.h"
#include "notch/geometry.h"
#include "render/recording_canvas.h"
#include "support/app_rig.h"
#include "tray/tray_fakes.h"
#include "tray/tray_menu.h"

namespace halvane {
namespace {

using notch::Display;
using notch::DisplayChoice;
using Kind = DisplayChoice::Kind;
using testing::AppRig;
using testing::kFrame;

// The two screens of the end-to-end run: 1920 x 1080 and 1280 x 1024 to its
// right.
Display screen_a(uint32_t dpi = 96) { return {"\\\\.\\DISPLAY1", "Screen A", {0, 0, 1920, 1080}, dpi, true}; }
Display screen_b(uint32_t dpi = 96) { return {"\\\\.\\DISPLAY2", "Screen B", {1920, 0, 3200, 1024}, dpi, false}; }

const DisplayChoice kOnB{Kind::Named, "\\\\.\\DISPLAY2"};
const DisplayChoice kPointer{Kind::Pointer, {}};

// An app over two displays, with a tray, a selection window that opens and a
// notification reader the test feeds.
struct DisplayRig {
    testing::FakeTraySystem tray;
    Sender<notify::Banner> reader;
    std::unique_ptr<AppRig> rig;

    explicit DisplayRig(DisplayChoice choice = {}, double scale = 1.0, uint32_t dpi = 96,
                        std::optional<Host::ScreenPoint> pointer = Host::ScreenPoint{100, 500}) {
        AppConfig c;
        c.dpi_scale = scale;
        c.settings.display = std::move(choice);
        c.tray_system = &tray;
        c.start_area_capture = [](capture::CaptureRequest) { return true; };
        c.start_notification_reader = [this]() -> std::optional<notify::ReaderHandle> {
            auto [tx, rx] = make_channel<notify::Banner>();
            reader = std::move(tx);
            return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
        };
        rig = std::make_unique<AppRig>(AppRig::kDeferred);
        rig->host.display_list = {screen_a(dpi), screen_b(dpi)};
        rig->host.pointer = pointer;
        rig->start(c);
    }
    NotchApp& app() { return *rig->app; }
    AppState& s() { return rig->s(); }
    RectI rect() const { return rig->host.rect; }
    void pointer_at(int32_t x, int32_t y) { rig->host.pointer = Host::ScreenPoint{x, y}; }
    void banner(const char* title) {
        notify::Banner b;
        b.title = title;
        b.received = rig->clock.now();
        reader.send(b);
    }
    // Plugging or unplugging: the system's list, then its message.
    void connect(std::vector<Display> list) {
        rig->host.display_list = std::move(list);
        app().on_display_change();
    }
};

constexpr RectI kCollapsedOnA{860, 0, 1060, 36};
constexpr RectI kCollapsedOnB{2460, 0, 2660, 36};

TEST(DisplaySetting, OlderFilesReadAsBeforeAndTheKeyRoundTrips) {
    const std::string older = format_settings(Settings{});
    EXPECT_EQ(older.find("display"), std::string::npos);
    EXPECT_EQ(parse_settings(older).display, DisplayChoice{});
    EXPECT_EQ(format_settings(parse_settings(older)), older);

    struct Case {
        const char* line;
        DisplayChoice want;
        const char* written;  // the line written back; "" for none
    };
    const Case cases[] = {
        {"display=primary\n", {}, ""},
        {"display=pointer\n", kPointer, "display=pointer\n"},
        {"display=\\\\.\\DISPLAY2\n", kOnB, "display=\\\\.\\DISPLAY2\n"},
        {"display=\n", {}, ""},
        {"display = pointer \r\n", kPointer, "display=pointer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Settings s = parse_settings(older + c.line);
        EXPECT_EQ(s.display, c.want);
        EXPECT_EQ(format_settings(s), older + c.written);
        EXPECT_EQ(parse_settings(format_settings(s)), s);
    }
}

TEST(DisplayChoiceInApp, EachChoiceAtTheTopCentreOfItsDisplayThroughPluggingAndUnplugging) {
    DisplayRig primary;
    EXPECT_EQ(primary.rect(), kCollapsedOnA);

    DisplayRig named(kOnB);
    EXPECT_EQ(named.rect(), kCollapsedOnB);
    named.connect({screen_a()});
    EXPECT_EQ(named.rect(), kCollapsedOnA);
    named.connect({screen_b(), screen_a()});
    EXPECT_EQ(named.rect(), kCollapsedOnB);
    // The monitor comes back elsewhere (rearranged to the left).
    Display left = screen_b();
    left.bounds = {-1280, 0, 0, 1024};
    named.connect({screen_a(), left});
    EXPECT_EQ(named.rect(), (RectI{-740, 0, -540, 36}));

    // No display known (the host cannot tell): the primary screen's width.
    DisplayRig unknown(kOnB);
    unknown.connect({});
    EXPECT_EQ(unknown.rect(), kCollapsedOnA);

    // The pointer starts on B: shown there from the start.
    DisplayRig pointer(kPointer, 1.0, 96, Host::ScreenPoint{2000, 10});
    EXPECT_EQ(pointer.rect(), kCollapsedOnB);
}

TEST(DisplayChoiceInApp, ThePointerFollowMovesTheCollapsedNotchAfterASecond) {
    DisplayRig r(kPointer);
    EXPECT_EQ(r.rect(), kCollapsedOnA);
    r.pointer_at(2500, 600);
    const double start = r.rig->clock.now();
    while (r.rig->clock.now() - start < 0.95) r.rig->tick(0.1);
    EXPECT_EQ(r.rect(), kCollapsedOnA);
    r.rig->tick(0.1);
    r.rig->tick(0.1);
    EXPECT_EQ(r.rect(), kCollapsedOnB);
    // The follow rests there; unplugging B brings the notch to A, and the
    // pointer (now on A) keeps it there.
    r.pointer_at(100, 100);
    r.connect({screen_a()});
    EXPECT_EQ(r.rect(), kCollapsedOnA);
    r.rig->settle(2);
    EXPECT_EQ(r.rect(), kCollapsedOnA);
}

TEST(DisplayChoiceInApp, ThePointerFollowStandsDownWhileTheNotchIsHeld) {
    struct Row {
        const char* state;
        std::function<void(DisplayRig&)> enter;
        std::function<void(DisplayRig&)> leave;
    };
    const std::vector<Row> rows = {
        {"panel open", [](DisplayRig& r) { r.app().open_panel(); }, [](DisplayRig& r) { r.app().close_panel(); }},
        {"banner",
         [](DisplayRig& r) {
             r.banner("Mail");
             r.rig->settle(0.5);
             ASSERT_TRUE(r.s().banners.shown());
         },
         [](DisplayRig& r) { r.app().notifications().drop_all(); }},
        {"tray menu", [](DisplayRig& r) { r.s().tray_menu_open = true; },
         [](DisplayRig& r) { r.s().tray_menu_open = false; }},
        {"drag-out", [](DisplayRig& r) { r.s().drag_out_in_progress = true; },
         [](DisplayRig& r) { r.s().drag_out_in_progress = false; }},
        {"shelf drag", [](DisplayRig& r) { r.s().shelf.dragging = true; },
         [](DisplayRig& r) { r.s().shelf.dragging = false; }},
        {"tab drag", [](DisplayRig& r) { r.s().tab_drag.state = TabDragState::Pressed; },
         [](DisplayRig& r) { r.s().tab_drag = TabDrag{}; }},
        {"area capture", [](DisplayRig& r) { r.app().capture().start(); },
         [](DisplayRig& r) { r.app().on_screenshot_saved(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        DisplayRig r(kPointer);
        row.enter(r);
        r.pointer_at(2500, 600);
        r.rig->settle(2);
        EXPECT_EQ(r.rect().left >= 1920, false) << "moved while held";
        row.leave(r);
        // Once free (and closed, for the panel) it moves without another
        // whole second.
        r.rig->settle(0.6);
        EXPECT_EQ(r.rect(), kCollapsedOnB);
    }
}

TEST(DisplayChoiceInApp, APanelOrBannerOnADisplayThatGoesAwayEndsOnTheNewOne) {
    DisplayRig open(kOnB);
    open.rig->open_on(Tab::Todo);
    EXPECT_EQ(open.rect(), (RectI{2290, 0, 2830, 244}));
    open.rig->host.cursor = {-50, -50};  // B went, and the pointer with it
    open.connect({screen_a()});
    EXPECT_FALSE(open.s().panel_open);
    open.rig->settle();
    EXPECT_EQ(open.rect(), kCollapsedOnA);

    DisplayRig banner(kOnB);
    banner.banner("Mail");
    banner.rig->settle(0.5);
    ASSERT_TRUE(banner.s().banners.shown());
    banner.connect({screen_a()});
    EXPECT_EQ(banner.rect(), (RectI{770, 0, 1150, 78}));
    // It ends there as any banner ends.
    banner.rig->settle(10);
    EXPECT_FALSE(banner.s().banners.shown());
    EXPECT_EQ(banner.rect(), kCollapsedOnA);
}

TEST(DisplayChoiceInApp, TheTraySubmenuListsTheDisplaysAndChoosesOne) {
    for (const bool english : {true, false}) {
        set_ui_english(english);
        DisplayRig r;
        r.app().on_tray(0x205);
        const std::vector<tray::MenuItem>& m = r.tray.last_menu;
        ASSERT_EQ(m.size(), 8u);
        const tray::MenuItem& sub = m[2];
        EXPECT_EQ(sub.kind, tray::MenuItem::Kind::Submenu);
        EXPECT_EQ(sub.text, english ? "Display" : "Дисплей");
        ASSERT_EQ(sub.items.size(), 5u);
        EXPECT_EQ(sub.items[0].text, english ? "Primary display" : "Основной дисплей");
        EXPECT_EQ(sub.items[1].text, english ? "Display with the pointer" : "Дисплей с указателем");
        EXPECT_EQ(sub.items[2].kind, tray::MenuItem::Kind::Separator);
        EXPECT_EQ(sub.items[3].text, "Screen A");
        EXPECT_EQ(sub.items[4].text, "Screen B");
        const std::vector<bool> checks = {true, false, false, false, false};
        for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(sub.items[i].checked, checks[i]) << i;
    }
    set_ui_english(false);

    DisplayRig r;
    // The displays change while the menu is open: the command still names
    // the display the user saw.
    r.tray.during_menu = [&] { r.connect({screen_b(), screen_a()}); };
    r.tray.menu_answer = tray::kCmdDisplayFirst + 1;
    r.app().on_tray(0x205);
    EXPECT_EQ(r.s().settings.display, kOnB);
    EXPECT_EQ(r.rect(), kCollapsedOnB);
    r.tray.during_menu = nullptr;
    r.app().on_tray(0x205);
    EXPECT_TRUE(r.tray.last_menu[2].items[3].checked);  // B, first in the new list

    r.tray.menu_answer = tray::kCmdDisplayPointer;
    r.pointer_at(10, 10);
    r.app().on_tray(0x205);
    EXPECT_EQ(r.s().settings.display, kPointer);
    EXPECT_EQ(r.rect(), kCollapsedOnA);  // where the pointer is
    r.tray.menu_answer = tray::kCmdDisplayPrimary;
    r.app().on_tray(0x205);
    EXPECT_EQ(r.s().settings.display, DisplayChoice{});
}

TEST(DisplayChoiceInApp, TwoDisplaysOfOneNameAreToldApartByDevice) {
    Display same_a = screen_a();
    Display same_b = screen_b();
    same_a.name = same_b.name = "DELL U2720Q";
    Display unnamed = screen_b();
    unnamed.device = "\\\\.\\DISPLAY3";
    unnamed.name = "";
    const std::vector<Display> list{same_a, same_b, unnamed};
    EXPECT_EQ(tray::display_label(list, 0), "DELL U2720Q (DISPLAY1)");
    EXPECT_EQ(tray::display_label(list, 1), "DELL U2720Q (DISPLAY2)");
    EXPECT_EQ(tray::display_label(list, 2), "\\\\.\\DISPLAY3");
    EXPECT_EQ(tray::display_label(list, 3), "");
    EXPECT_EQ(tray::display_label(std::vector<Display>{screen_a(), screen_b()}, 1), "Screen B");
}

// --- scale changes -------------------------------------------------------

// Every recorded operation as text, so two frames compare as a whole.
std::string frame_text(NotchApp& app) {
    render::RecordingCanvas canvas;
    app.paint(canvas);
    std::ostringstream out;
    out.precision(9);
    for (const render::DrawOp& op : canvas.ops) {
        out << int(op.kind) << ' ' << op.rect.x << ',' << op.rect.y << ',' << op.rect.w << ',' << op.rect.h << " r"
            << op.radius << '/' << op.radius_y << " w" << op.width << " a" << op.start << '/' << op.sweep << " o"
            << op.opacity << " c" << op.colour << " t'" << op.text << "' f" << int(op.font) << int(op.align)
            << int(op.mode) << " i" << op.icon << '/' << op.variant;
        for (const PointF& p : op.points) out << ' ' << p.x << ',' << p.y;
        if (op.clip) out << " clip" << op.clip->x << ',' << op.clip->y << ',' << op.clip->w << ',' << op.clip->h;
        out << '\n';
    }
    return out.str();
}

struct ScaleState {
    const char* name;
    std::function<void(DisplayRig&)> reach;  // ends where the scale changes
    std::function<void(DisplayRig&)> after;  // what follows the change
};

std::vector<ScaleState> scale_states() {
    std::vector<ScaleState> states = {
        {"collapsed", [](DisplayRig&) {}, [](DisplayRig& r) { r.rig->settle(0.5); }},
        {"opening",
         [](DisplayRig& r) {
             r.app().open_panel();
             for (int i = 0; i < 4; ++i) r.rig->tick();
         },
         [](DisplayRig& r) { r.rig->tick(); }},
        {"banner",
         [](DisplayRig& r) {
             r.banner("Mail");
             r.rig->settle(0.5);
         },
         [](DisplayRig& r) { r.rig->tick(); }},
        {"minimal bar",
         [](DisplayRig& r) {
             r.s().covering.minimal_active = true;
             r.rig->settle(1);
         },
         [](DisplayRig& r) { r.rig->tick(); }},
    };
    for (int t = 0; t < kTabCount; ++t) {
        states.push_back({"open", [t](DisplayRig& r) { r.rig->open_on(Tab(t)); }, [](DisplayRig& r) { r.rig->tick(); }});
    }
    return states;
}

TEST(ScaleChange, EveryStateAtTheNewScaleAsIfStartedThere) {
    const std::vector<ScaleState> states = scale_states();
    for (size_t i = 0; i < states.size(); ++i) {
        const ScaleState& st = states[i];
        SCOPED_TRACE(std::string(st.name) + " " + std::to_string(i));
        DisplayRig changed(DisplayChoice{}, 1.0, 96);
        DisplayRig started(DisplayChoice{}, 1.5, 144);
        st.reach(changed);
        st.reach(started);
        changed.app().on_dpi_changed(144);
        EXPECT_EQ(changed.s().dpi_scale, 1.5);
        EXPECT_EQ(changed.rig->host.scales, std::vector<double>{1.5});
        st.after(changed);
        st.after(started);
        EXPECT_EQ(changed.rect(), started.rect());
        const notch::NotchSize size = notch::notch_size(changed.s().anim.fractions());
        EXPECT_EQ(changed.rect().width(), std::lround(size.width * 1.5));
        EXPECT_EQ(changed.rect().height(), std::lround(size.height * 1.5));
        EXPECT_EQ(frame_text(changed.app()), frame_text(started.app()));
    }
}

// What WM_DPICHANGED does: from 96 to 144 DPI while the panel is open, the
// next frame is the frame of a program started at 144 DPI.
TEST(ScaleChange, DpiChangedWhileOpenGivesTheFrameOfAStartAtThatDpi) {
    DisplayRig changed(DisplayChoice{}, 1.0, 96);
    DisplayRig started(DisplayChoice{}, 1.5, 144);
    changed.rig->open_on(Tab::Calendar);
    started.rig->open_on(Tab::Calendar);
    const std::string before = frame_text(changed.app());
    changed.app().on_dpi_changed(144);
    changed.rig->tick();
    started.rig->tick();
    EXPECT_EQ(changed.rect(), started.rect());
    EXPECT_EQ(changed.rect(), (RectI{555, 0, 1365, 366}));
    EXPECT_EQ(frame_text(changed.app()), frame_text(started.app()));
    EXPECT_EQ(frame_text(changed.app()), before);  // layout units throughout
    // Input lands where the new frame draws: the pointer at a tab's pixels
    // at 1.5 finds the same element as at 1.0 before.
    EXPECT_EQ(changed.rig->px(100, 100).x, 150.0f);
}

TEST(ScaleChange, MovingToADisplayOfAnotherScaleRebuildsOnceAtThatScale) {
    DisplayRig r(DisplayChoice{}, 1.0, 96);
    r.rig->host.display_list = {screen_a(96), screen_b(144)};
    r.app().on_display_change();
    EXPECT_TRUE(r.rig->host.scales.empty());
    r.tray.menu_answer = tray::kCmdDisplayFirst + 1;
    r.app().on_tray(0x205);
    EXPECT_EQ(r.rig->host.scales, std::vector<double>{1.5});
    EXPECT_EQ(r.rect(), (RectI{1920 + (1280 - 300) / 2, 0, 1920 + (1280 - 300) / 2 + 300, 54}));
    // The window's own WM_DPICHANGED for the move changes nothing more.
    r.app().on_dpi_changed(144);
    EXPECT_EQ(r.rig->host.scales.size(), 1u);
}

}  // namespace
}  // namespace halvane
