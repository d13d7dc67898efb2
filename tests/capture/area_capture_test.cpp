// The selection window's logic: selecting, the size label, the toolbar,
// markup, Save and closing, against a recorded window.
#include "capture/area_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "capture/capture_geometry.h"
#include "capture/crop.h"
#include "capture_fakes.h"
#include "text/translate.h"

namespace halvane::capture {
namespace {

using testing::FakeCaptureHost;
using testing::PaintOp;
using testing::RecordingPainter;
using screenshots::SaveStatus;

// Builds a fake window and an AreaCapture of the given size and scale. The UI is forced to English
// so the label texts can be compared, and the earlier setting comes back in the destructor.
// host.capture points at the capture so the fake's destroy() can call back into it. Copying is
// deleted so that restore happens exactly once.
struct Rig {
    FakeCaptureHost host;
    std::unique_ptr<AreaCapture> cap;
    // The member initialiser runs before the constructor body switches the language, so this holds
    // the setting as it was before the Rig existed.
    bool was_english = ui_is_english();

    explicit Rig(int32_t w = 1920, int32_t h = 1080, double s = 1.0) {
        set_ui_english(true);
        host.width = w;
        host.height = h;
        cap = std::make_unique<AreaCapture>(host, w, h, s);
        host.capture = cap.get();
    }
    ~Rig() { set_ui_english(was_english); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
    void drag(PointI a, PointI b) {
        cap->on_left_down(a);
        cap->on_mouse_move(b);
        cap->on_left_up(b);
    }
    // Asserts in this helper end only the helper, not the calling test. Give it a rectangle inside
    // the window with width and height above zero.
    void select(RectI r) {
        drag({r.left, r.top}, {r.right, r.bottom});
        ASSERT_TRUE(cap->selected());
        ASSERT_EQ(cap->selection(), r);
    }
    // Press and release at the same point with no move in between.
    void click(PointI p) {
        cap->on_left_down(p);
        cap->on_left_up(p);
    }
    // Integer midpoint of the item's rectangle at the capture's scale, used to press toolbar items
    // without hard-coding their positions.
    PointI item_centre(ToolbarItem item) const {
        const RectI r = toolbar_item_rect(cap->toolbar(), item, cap->scale());
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void press_item(ToolbarItem item) { click(item_centre(item)); }
    // Paints the whole window into a fresh recorder, so each call sees only one frame's
    // operations.
    RecordingPainter paint() const {
        RecordingPainter p;
        cap->paint(p, {0, 0, cap->width(), cap->height()});
        return p;
    }
};

TEST(AreaCaptureSelection, DragsClampAndSelectOneRectangle) {
    struct Case {
        const char* name;
        PointI from, to;
        bool selected;
        RectI selection;
    };
    // The selection is ordered from either corner and clamped to 0..width and 0..height. For
    // example, (-20,10) to (-3,90) clamps both x values to 0, leaving zero width, so nothing is
    // selected.
    const Case cases[] = {
        {"down-right", {10, 20}, {110, 70}, true, {10, 20, 110, 70}},
        {"up-left gives the same rectangle", {110, 70}, {10, 20}, true, {10, 20, 110, 70}},
        {"beyond the right and bottom edges", {100, 100}, {5000, 3000}, true, {100, 100, 1920, 1080}},
        {"from (-5, -5)", {-5, -5}, {40, 30}, true, {0, 0, 40, 30}},
        {"far off to the top-left", {300, 300}, {-32768, -40}, true, {0, 0, 300, 300}},
        {"zero width", {50, 50}, {50, 200}, false, {}},
        {"zero height", {50, 50}, {400, 50}, false, {}},
        {"both clamped to the same edge", {-20, 10}, {-3, 90}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.drag(c.from, c.to);
        EXPECT_FALSE(rig.cap->dragging());
        EXPECT_EQ(rig.cap->selected(), c.selected);
        EXPECT_EQ(rig.cap->selection(), c.selection);
        // One press takes the mouse capture and the release gives it back, whether or not a
        // selection results.
        EXPECT_EQ(rig.host.captures, 1);
        EXPECT_EQ(rig.host.releases, 1);
        // Nothing selected: the hint is back.
        const RecordingPainter p = rig.paint();
        EXPECT_EQ(p.find_text("Drag to select an area · Esc to cancel") != nullptr, !c.selected);
    }
}

TEST(AreaCaptureSelection, MoveRepaintsTheOldAndNewRectanglesAndLabels) {
    Rig rig;
    rig.cap->on_left_down({100, 100});
    rig.cap->on_mouse_move({200, 150});
    // Cleared so that only the second move's repaint request is checked.
    rig.host.invalidated.clear();
    rig.cap->on_mouse_move({150, 300});
    // Old and new areas are merged into a single invalidation rather than sent as separate
    // rectangles.
    ASSERT_EQ(rig.host.invalidated.size(), 1u);
    // Old {100,100,200,150} and new {100,100,150,300}, each enlarged by 1,
    // and the label {100,70,208,94} of both.
    EXPECT_EQ(rig.host.invalidated[0], (RectI{99, 70, 208, 301}));

    // While dragging: the rectangle bright, four dimmed bands, the frames.
    const RecordingPainter p = rig.paint();
    EXPECT_EQ(p.find_text("Drag to select an area · Esc to cancel"), nullptr);
    // Exactly one frozen copy, the current rectangle, is surrounded by four dimmed bands. The
    // label reads the width 150-100 = 50 by the height 300-100 = 200.
    int dimmed = 0, frozen = 0;
    for (const PaintOp& op : p.ops) {
        if (op.kind == PaintOp::Kind::Dimmed) ++dimmed;
        if (op.kind == PaintOp::Kind::Frozen) {
            ++frozen;
            EXPECT_EQ(op.rect, (RectI{100, 100, 150, 300}));
        }
    }
    EXPECT_EQ(dimmed, 4);
    EXPECT_EQ(frozen, 1);
    EXPECT_NE(p.find_text("50 \xC3\x97 200"), nullptr);
}

TEST(AreaCaptureGeometry, SizeLabelPlacement) {
    struct Case {
        const char* name;
        RectI selection;
        bool markup;
        bool shown;
        RectI label;
    };
    // At scale 1 the label is 108 by 24. It normally sits with its top 30 above the selection:
    // 100-30 = 70. When that would leave the window it moves 6 inside the selection's top. At the
    // right edge it is pushed left to 1920-108 = 1812. With markup its rectangle is still
    // computed, but it is hidden over the selection or the toolbar.
    const Case cases[] = {
        {"ordinary, 6 units above", {100, 100, 300, 200}, false, true, {100, 70, 208, 94}},
        {"touching the top: 6 units inside", {100, 0, 300, 200}, false, true, {100, 6, 208, 30}},
        {"at the right edge", {1900, 500, 1920, 600}, false, true, {1812, 470, 1920, 494}},
        {"markup, clear of selection and toolbar", {100, 100, 300, 200}, true, true, {100, 70, 208, 94}},
        {"markup, inside the selection", {100, 0, 300, 200}, true, false, {100, 6, 208, 30}},
        {"markup, over the toolbar above", {600, 1000, 1200, 1080}, true, false, {600, 970, 708, 994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const RectI& r = c.selection;
        rig.cap->on_left_down({r.left, r.top});
        rig.cap->on_mouse_move({r.right, r.bottom});
        // Only the markup cases release the button; the others are measured in the middle of a
        // drag.
        if (c.markup) rig.cap->on_left_up({r.right, r.bottom});
        EXPECT_EQ(rig.cap->label_rect(), c.label);
        EXPECT_EQ(rig.cap->label_shown(), c.shown);
        const std::string text =
            std::to_string(r.width()) + " \xC3\x97 " + std::to_string(r.height());
        EXPECT_EQ(rig.paint().find_text(text) != nullptr, c.shown);
    }
    // At 1.5 every size scales: 108 becomes 162 wide, 24 becomes 36 high, and the inside gap of 6
    // becomes 9.
    EXPECT_EQ(size_label_rect({100, 0, 300, 200}, 1920, 1080, 1.5), (RectI{100, 9, 262, 45}));
}

TEST(AreaCaptureGeometry, ToolbarPlacement) {
    struct Case {
        const char* name;
        RectI selection;
        double s;
        RectI toolbar;
        int32_t width = 1920;
        int32_t height = 1080;
    };
    // At scale 1 the toolbar is 508 by 42 and right-aligned with the selection, 9 below it (500+9
    // = 509). When it does not fit below, it goes 9 above (1000-9 = 991). A full-screen selection
    // puts it inside, 9 from the right and bottom edges. A left edge that would fall below 9 is
    // clamped to 9. The toolbar is never shrunk to fit a small window.
    const Case cases[] = {
        {"below", {100, 100, 700, 500}, 1.0, {192, 509, 700, 551}},
        {"at the bottom: above", {600, 1000, 1200, 1080}, 1.0, {692, 949, 1200, 991}},
        {"exactly fits below", {600, 500, 1200, 1029}, 1.0, {692, 1038, 1200, 1080}},
        {"full screen: inside, 51 above the bottom", {0, 0, 1920, 1080}, 1.0, {1403, 1029, 1911, 1071}},
        {"left edge clamps to 9", {0, 100, 200, 200}, 1.0, {9, 209, 517, 251}},
        {"full screen at 1.5", {0, 0, 1920, 1080}, 1.5, {1144, 1003, 1906, 1066}},
        {"window narrower than the toolbar", {0, 0, 300, 200}, 1.0, {9, 209, 517, 251}, 300, 260},
        {"window lower than 51", {0, 0, 600, 40}, 1.0, {83, 0, 591, 42}, 600, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolbar_rect(c.selection, c.width, c.height, c.s), c.toolbar);
    }
}

TEST(AreaCaptureGeometry, ToolbarHitsAtItemBorders) {
    const RectI bar{9, 209, 517, 251};  // items start at 17
    struct Case {
        PointI p;
        ToolbarItem item;
    };
    // Pen covers x 18 to 69 and y 215 to 244. Arrow starts 54 further along, at 72, so x 70 and 71
    // hit nothing. Each pair of cases pins one side of a range, so an off-by-one in toolbar_hit
    // shows up here.
    const Case cases[] = {
        {{17, 220}, ToolbarItem::None},      {{18, 220}, ToolbarItem::Pen},
        {{69, 220}, ToolbarItem::Pen},       {{70, 220}, ToolbarItem::None},
        {{71, 220}, ToolbarItem::None},      {{72, 220}, ToolbarItem::Arrow},
        {{18, 214}, ToolbarItem::None},      {{18, 215}, ToolbarItem::Pen},
        {{18, 244}, ToolbarItem::Pen},       {{18, 245}, ToolbarItem::None},
        {{229, 230}, ToolbarItem::Colour0},  {{281, 230}, ToolbarItem::Colour2},
        {{415, 230}, ToolbarItem::None},     {{416, 230}, ToolbarItem::Save},
        {{507, 230}, ToolbarItem::Save},     {{508, 230}, ToolbarItem::None},
        {{600, 230}, ToolbarItem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(toolbar_hit(bar, c.p, 1.0), c.item);
    }
}

TEST(AreaCaptureGeometry, ArrowHeads) {
    struct Case {
        const char* name;
        PointI a, b;
        double s;
        std::optional<ArrowHead> head;
    };
    // At scale 1 the head's base is 13 back along the line and 7 to each side. At 1.5 these become
    // 20 and 11. A 2-pixel line still gets a head, shrunk to 1 back and 1 across. A 1-pixel line
    // gets none.
    const Case cases[] = {
        {"horizontal", {0, 0}, {100, 0}, 1.0, ArrowHead{{87, 7}, {100, 0}, {87, -7}}},
        {"vertical", {0, 0}, {0, 100}, 1.0, ArrowHead{{-7, 87}, {0, 100}, {7, 87}}},
        {"diagonal", {0, 0}, {30, 40}, 1.0, ArrowHead{{16, 34}, {30, 40}, {28, 25}}},
        {"2 pixels long", {0, 0}, {2, 0}, 1.0, ArrowHead{{1, 1}, {2, 0}, {1, -1}}},
        {"1 pixel long", {0, 0}, {1, 0}, 1.0, std::nullopt},
        {"horizontal at 1.5", {0, 0}, {100, 0}, 1.5, ArrowHead{{80, 11}, {100, 0}, {80, -11}}},
        {"vertical at 1.5", {0, 0}, {0, 100}, 1.5, ArrowHead{{-11, 80}, {0, 100}, {11, 80}}},
        {"diagonal at 1.5", {0, 0}, {30, 40}, 1.5, ArrowHead{{9, 31}, {30, 40}, {27, 17}}},
        {"2 pixels long at 1.5", {5, 5}, {5, 7}, 1.5, ArrowHead{{4, 6}, {5, 7}, {6, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrow_head(c.a, c.b, c.s), c.head);
    }
}

// --- markup ------------------------------------------------------------------------

const RectI kSel{100, 100, 500, 400};

// A click without a move leaves one pen stroke, a dot. The same click with the arrow or rectangle
// tool leaves nothing.
TEST(AreaCaptureMarkup, ClicksAndToolRules) {
    struct Case {
        ToolbarItem tool;
        size_t strokes;
    };
    for (const Case& c : {Case{ToolbarItem::Pen, 1}, Case{ToolbarItem::Arrow, 0},
                          Case{ToolbarItem::Rectangle, 0}}) {
        // The tool is cast so the trace prints a number.
        SCOPED_TRACE(int(c.tool));
        Rig rig;
        rig.select(kSel);
        rig.press_item(c.tool);
        rig.click({200, 200});
        EXPECT_EQ(rig.cap->markup().strokes.size(), c.strokes);
        EXPECT_FALSE(rig.cap->markup().current);
        const RecordingPainter p = rig.paint();
        // Colour index 0 is the default colour for new strokes.
        const auto lines = p.polylines(kStrokeColours[0]);
        if (c.strokes == 1) {
            // A dot: one pixel to the right, drawn over the outline pen.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->points, (std::vector<PointI>{{200, 200}, {201, 200}}));
            EXPECT_EQ(lines[0]->width, 3);
            // The stroke is clipped to the selection, and the recorder keeps that clip as the op's
            // rectangle.
            EXPECT_EQ(lines[0]->rect, kSel);
            ASSERT_EQ(p.polylines(kStrokeOutline).size(), 1u);
            EXPECT_EQ(p.polylines(kStrokeOutline)[0]->width, 5);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST(AreaCaptureMarkup, StrokesStayInsideAndAreBounded) {
    Rig rig;
    rig.select(kSel);
    // A rectangle dragged out of the selection stays inside it.
    rig.cap->on_left_down({200, 200});
    rig.cap->on_mouse_move({900, 50});
    rig.cap->on_left_up({-10, 5000});
    ASSERT_EQ(rig.cap->markup().strokes.size(), 1u);
    EXPECT_EQ(rig.cap->markup().strokes[0].bounds, (RectI{100, 200, 200, 399}));

    // A pen path keeps 4,096 points; repeated points are not added.
    rig.press_item(ToolbarItem::Pen);
    rig.cap->on_left_down({101, 101});
    // A move onto the press point leaves the path at two points, so it did not grow.
    rig.cap->on_mouse_move({101, 101});
    EXPECT_EQ(rig.cap->markup().current->points.size(), 2u);
    // The points stay inside the selection: x runs 102 to 401 and y 110 to 270.
    for (int i = 0; i < 5000; ++i) rig.cap->on_mouse_move({102 + i % 300, 110 + (i / 300) * 10});
    EXPECT_EQ(rig.cap->markup().current->points.size(), kMaxPenPoints);
    rig.cap->on_left_up({120, 120});
    ASSERT_EQ(rig.cap->markup().strokes.size(), 2u);
    for (const PointI& p : rig.cap->markup().strokes[1].points) {
        EXPECT_TRUE(contains(kSel, p));
    }

    // The 65th stroke is refused.
    rig.press_item(ToolbarItem::Rectangle);
    while (rig.cap->markup().strokes.size() < kMaxStrokes) rig.drag({150, 150}, {160, 170});
    // Pressing when the stroke list is full must not even take the mouse capture, so the count of
    // captures stays put.
    const int captures = rig.host.captures;
    rig.cap->on_left_down({150, 150});
    EXPECT_FALSE(rig.cap->markup().current);
    EXPECT_EQ(rig.host.captures, captures);
    rig.cap->on_left_up({170, 170});
    EXPECT_EQ(rig.cap->markup().strokes.size(), kMaxStrokes);
}

TEST(AreaCaptureMarkup, ToolbarPressesColoursAndUndo) {
    Rig rig;
    rig.select(kSel);
    // "Undo" is dim and does nothing without strokes.
    EXPECT_EQ(rig.paint().find_text("Undo")->colour, kDimText);
    rig.host.invalidated.clear();
    rig.press_item(ToolbarItem::Undo);
    EXPECT_TRUE(rig.cap->markup().strokes.empty());
    // A completed click on an item leaves no item marked as pressed.
    EXPECT_EQ(rig.cap->markup().pressed, ToolbarItem::None);

    // Released off the pressed item: nothing.
    rig.cap->on_left_down(rig.item_centre(ToolbarItem::Pen));
    EXPECT_EQ(rig.cap->markup().pressed, ToolbarItem::Pen);
    rig.cap->on_left_up(rig.item_centre(ToolbarItem::Arrow));
    EXPECT_EQ(rig.cap->markup().tool, Tool::Rectangle);
    EXPECT_EQ(rig.host.captures, rig.host.releases);

    // A colour change keeps the old strokes' colour.
    rig.drag({150, 150}, {200, 200});
    rig.press_item(ToolbarItem::Colour2);
    rig.drag({250, 250}, {300, 300});
    ASSERT_EQ(rig.cap->markup().strokes.size(), 2u);
    // Strokes keep the colour index they were drawn with.
    EXPECT_EQ(rig.cap->markup().strokes[0].color, 0);
    EXPECT_EQ(rig.cap->markup().strokes[1].color, 2);
    const RecordingPainter p = rig.paint();
    EXPECT_EQ(p.polylines(kStrokeColours[0]).size(), 1u);
    EXPECT_EQ(p.polylines(kStrokeColours[2]).size(), 1u);
    EXPECT_EQ(p.find_text("Undo")->colour, kLightText);

    // Ctrl+Z held down removes one stroke.
    rig.cap->on_key_down(kKeyZ, true, false);
    rig.cap->on_key_down(kKeyZ, true, true);
    rig.cap->on_key_down(kKeyZ, true, true);
    EXPECT_EQ(rig.cap->markup().strokes.size(), 1u);
    rig.cap->on_key_down(kKeyZ, false, false);  // no Ctrl
    EXPECT_EQ(rig.cap->markup().strokes.size(), 1u);

    // Hover asks for a leave notification; leave clears it.
    rig.cap->on_mouse_move(rig.item_centre(ToolbarItem::Save));
    EXPECT_EQ(rig.cap->markup().hover, ToolbarItem::Save);
    EXPECT_EQ(rig.host.leaves, 1);
    rig.cap->on_mouse_leave();
    EXPECT_EQ(rig.cap->markup().hover, ToolbarItem::None);

    // Reselect returns to the hint, keeping tool and colour.
    rig.press_item(ToolbarItem::Reselect);
    EXPECT_FALSE(rig.cap->selected());
    EXPECT_TRUE(rig.cap->markup().strokes.empty());
    EXPECT_EQ(rig.cap->markup().color, 2);
    EXPECT_NE(rig.paint().find_text("Drag to select an area · Esc to cancel"), nullptr);
    EXPECT_TRUE(rig.host.reports.empty());
}

TEST(AreaCaptureMarkup, ArrowStrokeDrawsLineAndHead) {
    Rig rig(1920, 1080, 1.5);
    rig.select(kSel);
    rig.press_item(ToolbarItem::Arrow);
    rig.drag({200, 200}, {300, 200});
    const RecordingPainter p = rig.paint();
    const auto lines = p.polylines(kStrokeColours[0]);
    ASSERT_EQ(lines.size(), 2u);
    // The shaft and the head are two separate polylines in the same colour. The head matches
    // arrow_head at 1.5: 300-20 = 280, with 11 to each side.
    EXPECT_EQ(lines[0]->points, (std::vector<PointI>{{200, 200}, {300, 200}}));
    EXPECT_EQ(lines[1]->points, (std::vector<PointI>{{280, 211}, {300, 200}, {280, 189}}));
    EXPECT_EQ(lines[1]->width, 5);  // round(3 * 1.5)
    EXPECT_EQ(p.polylines(kStrokeOutline)[0]->width, 8);  // round(5 * 1.5)
    // A stroke outside the painted area is skipped.
    RecordingPainter part;
    // The painted area starts at y 600, below the stroke at y 200, so the stroke is not drawn at
    // all.
    rig.cap->paint(part, {0, 600, 1920, 1080});
    EXPECT_TRUE(part.polylines(kStrokeColours[0]).empty());
}

// --- Save and closing ----------------------------------------------------------------

TEST(AreaCaptureSave, SaveBurnsCropsAndStartsTheSaverOnce) {
    // Every pixel is 0xFF102030, and the selection is 20 by 5. The burn painter only records, so
    // the saved bytes are the plain fill and the stroke shows up as one recorded polyline.
    Rig rig(640, 480);
    rig.host.pixels.assign(640 * 480, 0xFF102030);
    rig.select({10, 20, 30, 25});
    rig.drag({12, 21}, {20, 24});  // a rectangle stroke
    rig.cap->on_key_down(kKeyEnter, false, false);
    ASSERT_EQ(rig.host.saved.size(), 1u);
    EXPECT_EQ(rig.host.saved[0].width, 20u);
    EXPECT_EQ(rig.host.saved[0].height, 5u);
    EXPECT_EQ(rig.host.saved[0].rgb.size(), 20u * 5u * 3u);
    // Bytes are in R, G, B order, taken from the ARGB pixel: 0x10 first and 0x30 third.
    EXPECT_EQ(rig.host.saved[0].rgb[0], 0x10);
    EXPECT_EQ(rig.host.saved[0].rgb[2], 0x30);
    EXPECT_EQ(rig.host.burn.polylines(kStrokeColours[0]).size(), 1u);
    EXPECT_EQ(rig.host.destroys, 1);
    EXPECT_TRUE(rig.host.reports.empty());  // the saver reports
    // Once saved, the capture is finished. A further save, Save press, close or Esc neither starts
    // another saver, nor destroys the window again, nor reports.
    rig.cap->save();
    rig.cap->act(ToolbarItem::Save);
    rig.cap->close();
    rig.cap->on_key_down(kKeyEscape, false, false);
    EXPECT_EQ(rig.host.saved.size(), 1u);
    EXPECT_EQ(rig.host.destroys, 1);
    EXPECT_TRUE(rig.host.reports.empty());
}

TEST(AreaCaptureSave, SaverThatCannotStartReportsFailure) {
    Rig rig(640, 480);
    rig.host.pixels.assign(640 * 480, 0);
    rig.host.saver_starts = false;
    rig.select({10, 20, 30, 25});
    rig.press_item(ToolbarItem::Save);
    // When the saver cannot start, the capture itself reports the failure and still destroys the
    // window once.
    EXPECT_EQ(rig.host.reports, (std::vector<SaveStatus>{SaveStatus::Failed}));
    EXPECT_EQ(rig.host.destroys, 1);
}

TEST(AreaCaptureClose, EveryClosingEventReportsCancelledOnce) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> setup;
        std::function<void(AreaCapture&)> event;
        bool closes;
    };
    const auto idle = [](Rig&) {};
    const auto selected = [](Rig& r) { r.select(kSel); };
    const Case cases[] = {
        {"Esc", idle, [](AreaCapture& c) { c.on_key_down(kKeyEscape, false, false); }, true},
        {"Esc while drawing", [](Rig& r) { r.select(kSel); r.cap->on_left_down({150, 150}); },
         [](AreaCapture& c) { c.on_key_down(kKeyEscape, false, false); }, true},
        {"right button up", selected, [](AreaCapture& c) { c.on_right_up(); }, true},
        {"deactivation and the like", idle, [](AreaCapture& c) { c.close(); }, true},
        {"capture lost while dragging", [](Rig& r) { r.cap->on_left_down({5, 5}); },
         [](AreaCapture& c) { c.on_capture_lost(); }, true},
        {"capture lost while drawing", [](Rig& r) { r.select(kSel); r.cap->on_left_down({150, 150}); },
         [](AreaCapture& c) { c.on_capture_lost(); }, true},
        {"capture lost while pressing",
         [](Rig& r) { r.select(kSel); r.cap->on_left_down(r.item_centre(ToolbarItem::Pen)); },
         [](AreaCapture& c) { c.on_capture_lost(); }, true},
        {"capture lost otherwise", selected, [](AreaCapture& c) { c.on_capture_lost(); }, false},
        {"Enter without a selection", idle,
         [](AreaCapture& c) { c.on_key_down(kKeyEnter, false, false); }, false},
    };
    // Each event fires twice and is followed by close() and a second on_destroyed, after the
    // fake's destroy() has already called it once. Where the event alone does not end the capture,
    // the following close() does. Every case must still end with one destroy and a single
    // Cancelled report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.setup(rig);
        c.event(*rig.cap);
        c.event(*rig.cap);
        rig.cap->close();  // a later event
        rig.cap->on_destroyed();
        EXPECT_EQ(rig.host.destroys, 1);
        EXPECT_EQ(rig.host.reports, (std::vector<SaveStatus>{SaveStatus::Cancelled}));
        EXPECT_TRUE(rig.host.saved.empty());
        (void)c.closes;
    }
}

// --- pixels ------------------------------------------------------------------------

TEST(AreaCapturePixels, CropTakesExactlyTheSelectionAsRgb) {
    // Inside the area each pixel carries its x in red, its y in green and 0xAB in blue. Outside it
    // every pixel is 0xFF123456, so any leaked outside pixel is caught.
    constexpr int32_t w = 7, h = 5;
    constexpr uint32_t outside = 0xFF123456;
    std::vector<uint32_t> px(size_t(w * h), outside);
    const RectI area{2, 1, 5, 4};
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            px[size_t(y * w + x)] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0xAB;
    const std::vector<uint8_t> rgb = crop_rgb(px.data(), w, h, w, area);
    ASSERT_EQ(rgb.size(), 3u * 3u * 3u);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        EXPECT_FALSE(rgb[i] == 0x12 && rgb[i + 1] == 0x34 && rgb[i + 2] == 0x56) << i;
        EXPECT_EQ(rgb[i + 2], 0xAB);  // B last
    }
    // The first pixel taken is (2,1) and the last is (4,3), so rows run top to bottom and left to
    // right.
    EXPECT_EQ(rgb[0], 2);  // R first: x of the first pixel
    EXPECT_EQ(rgb[1], 1);
    EXPECT_EQ(rgb[rgb.size() - 3], 4);
    EXPECT_EQ(rgb[rgb.size() - 2], 3);
    // An area beyond the image is clipped to it; one outside gives nothing.
    EXPECT_EQ(crop_rgb(px.data(), w, h, w, {5, 3, 50, 50}).size(), 2u * 2u * 3u);
    EXPECT_TRUE(crop_rgb(px.data(), w, h, w, {7, 0, 9, 2}).empty());
}

TEST(AreaCapturePixels, DarkenMatchesTheConstantAlphaBlend) {
    const uint32_t in[] = {0x00FFFFFF, 0xFF000000, 0x12804020, 0xFF010203};
    uint32_t out[4];
    darken(in, out, 4);
    // Each channel is scaled by 94/255 and rounded to nearest. Alpha always comes out as 0xFF,
    // even from an input alpha of 0.
    const auto blend = [](uint32_t c) { return (c * 94 + 127) / 255; };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i] >> 24, 0xFFu);
        EXPECT_EQ((out[i] >> 16) & 0xFF, blend((in[i] >> 16) & 0xFF));
        EXPECT_EQ((out[i] >> 8) & 0xFF, blend((in[i] >> 8) & 0xFF));
        EXPECT_EQ(out[i] & 0xFF, blend(in[i] & 0xFF));
    }
    // White gives (255*94+127)/255 = 24097/255 = 94 = 0x5E in each channel.
    EXPECT_EQ(out[0] & 0xFFFFFF, 0x5E5E5Eu);
}

}  // namespace
}  // namespace halvane::capture
