/*
 * Tests ScreenshotGallery's behaviour through FakeScreenshotsHost: strip layout and scrolling,
 * what paint_gallery draws, selection with modifier keys, pressing and dragging cards out, hiding
 * and restoring, and how scan results are held back while a card is pressed or a message box is
 * up. Rig builds a gallery over n fake files, whose modification times make each one newer than
 * the last, and runs scans to completion by pumping deliver() and on_scan_done. The layout numbers
 * in the assertions fit cards 120 wide with 12 between them and a 516-wide view. For 3 cards that
 * gives 3*120+2*12 = 384.
 */
#include "screenshots/gallery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/recording_canvas.h"
#include "screenshots/fake_screenshots_host.h"
#include "screenshots/gallery_paint.h"
#include "text/translate.h"

namespace halvane::screenshots {
namespace {

using testing::FakeScreenshotsHost;

// Sets the UI language for one scope and puts back the previous one on destruction, so text
// assertions don't leak into other tests.
struct EnglishUi {
    explicit EnglishUi(bool english = true) : was(ui_is_english()) { set_ui_english(english); }
    ~EnglishUi() { set_ui_english(was); }
    bool was;
};

// A gallery showing n files s0 (oldest) … s{n-1} (newest).
struct Rig {
    FakeScreenshotsHost host;
    ScreenshotGallery g;

    // File i gets time i, so s{n-1} is newest and is shown first. `limit` is set before the first
    // scan so that the scan uses it.
    explicit Rig(int n, int limit = 32) {
        for (int i = 0; i < n; ++i) host.fs.add("C:/Shots", "s" + std::to_string(i) + ".png", i);
        g.limit = limit;
        scan();
    }
    void scan() {
        // Becoming visible may start a scan by itself. Starting another while one runs would ask
        // for a rescan, so start_scan is only called when none is running.
        g.set_visible(true, host);
        if (!g.scanning()) g.start_scan(host);
        finish_scans();
    }
    void finish_scans() {
        while (host.deliver()) g.on_scan_done(host);
    }
    // A point 60 in from the card's left edge. With the default dy it lies at y 122, inside the
    // strip below the band the tests treat as the tab bar.
    PointF card(size_t i, float dy = 60) const { return {g.card_x(i) + 60, 62 + dy}; }
    std::string path(size_t i) const { return g.items[i].path; }
    std::vector<size_t> selected() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < g.items.size(); ++i)
            if (g.is_selected(i)) out.push_back(i);
        return out;
    }
    // Press and release at the same point never leave the drag rectangle, so this is a plain
    // click. The Modifiers passed below are {Ctrl, Shift}.
    void click(size_t i, Modifiers m = {}) {
        g.on_left_down(card(i), m, host);
        g.on_left_up(card(i), host);
    }
};

TEST(ScreenshotGallery, StripsAreCentredOrScrolledAndOnlyVisibleCardsPaint) {
    Rig three(3);
    ASSERT_EQ(three.g.items.size(), 3u);
    EXPECT_EQ(three.g.items[0].name(), "s2.png");  // newest first
    EXPECT_FLOAT_EQ(three.g.strip_width(), 384);
    // A strip that fits is centred: 12 + (516 - 384) / 2 = 78, and card 2 starts at 78 + 2 * 132 =
    // 342.
    EXPECT_FLOAT_EQ(three.g.card_x(0), 78);
    EXPECT_FLOAT_EQ(three.g.card_x(2), 342);

    Rig ten(10);
    EXPECT_FLOAT_EQ(ten.g.strip_width(), 1308);
    // 1308 is wider than 516, so the strip starts at the left margin of 12 and scrolls instead.
    EXPECT_FLOAT_EQ(ten.g.card_x(0), 12);
    ten.g.on_wheel({100, 100}, -120);
    // A wheel delta of -120 scrolls right by 60, moving card 0 from 12 to -48.
    EXPECT_FLOAT_EQ(ten.g.scroll_x, 60);
    EXPECT_FLOAT_EQ(ten.g.card_x(0), -48);
    ten.g.on_wheel({100, 100}, -100000);
    // Scrolling clamps to strip width minus view width: 1308 - 516 = 792.
    EXPECT_FLOAT_EQ(ten.g.scroll_x, 1308 - 516);
    ten.g.on_wheel({100, 30}, 240);  // above the strip: ignored
    EXPECT_FLOAT_EQ(ten.g.scroll_x, 792);
    ten.g.on_wheel({100, 100}, 100000);
    EXPECT_FLOAT_EQ(ten.g.scroll_x, 0);
    three.g.on_wheel({100, 100}, -240);  // a strip that fits does not scroll
    EXPECT_FLOAT_EQ(three.g.scroll_x, 0);

    // Scrolled by 300: cards 0 and 1 lie wholly left of 0, card 6 starts at 504.
    ten.g.scroll_x = 300;
    render::RecordingCanvas canvas;
    render::PaintContext ctx{canvas};
    paint_gallery(ctx, ten.g, 1, 0);
    // Each file card draws its title once.
    size_t titles = 0;
    // Counts only text ending in ".png", so footer and other labels don't count.
    for (const auto& op : canvas.of_kind(render::OpKind::Text)) titles += op.text.ends_with(".png");
    // Card i starts at 12 + 132*i - 300. Card 1 ends at -36 and card 7 starts at 636, so only
    // cards 2 to 6 overlap the view.
    EXPECT_EQ(titles, 5u);  // cards 2..6 (x from -24 to 504)
}

TEST(ScreenshotGallery, EmptyStatesFollowTheScan) {
    EnglishUi english;
    FakeScreenshotsHost host;
    ScreenshotGallery g;
    // operator[] creates the folder empty, so the first scan succeeds with no files.
    host.fs.folders["C:/Shots"];
    auto title = [&]() {
        render::RecordingCanvas canvas;
        render::PaintContext ctx{canvas};
        paint_gallery(ctx, g, 1, 0);
        for (const char* t : {"Loading screenshots…", "Screenshots folder unavailable",
                              "No screenshots yet"})
            if (canvas.find_text(t)) return std::string(t);
        return std::string();
    };
    g.set_visible(true, host);
    // set_visible has started a scan, and nothing has been delivered yet.
    EXPECT_EQ(title(), "Loading screenshots…");
    host.deliver();
    g.on_scan_done(host);
    EXPECT_EQ(title(), "No screenshots yet");
    // The screenshots folder now names a path the fake file system lacks, and pictures_folder is
    // cleared, so the scan finds no folder.
    host.fs.screenshots_folder = "C:/Gone";
    host.fs.pictures_folder.reset();
    g.start_scan(host);
    host.deliver();
    g.on_scan_done(host);
    EXPECT_EQ(title(), "Screenshots folder unavailable");
}

TEST(ScreenshotGallery, FooterCountsInBothLanguages) {
    struct Case {
        size_t n;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {{1, "1 screenshot", "1 скриншот"},
                          {2, "2 screenshots", "2 скриншота"},
                          {5, "5 screenshots", "5 скриншотов"},
                          {21, "21 screenshots", "21 скриншот"}};
    for (const Case& c : cases) {
        Rig rig(int(c.n));
        rig.g.on_select_all();
        for (bool english : {true, false}) {
            EnglishUi ui(english);
            render::RecordingCanvas canvas;
            render::PaintContext ctx{canvas};
            paint_gallery(ctx, rig.g, 1, 0);
            const auto* footer = canvas.find_text(english ? c.english : c.russian);
            ASSERT_NE(footer, nullptr) << c.n << " " << english;
            // The footer lies at the same place in both languages and at every count.
            EXPECT_FLOAT_EQ(footer->rect.x, 24);
            EXPECT_FLOAT_EQ(footer->rect.y, 208);
        }
    }
}

TEST(ScreenshotGallery, SelectionRules) {
    Rig rig(6);
    rig.click(1);
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{1}));
    rig.click(4, {false, true});  // Shift: 1..4
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{1, 2, 3, 4}));
    // A Shift click extends from the anchor without moving it.
    EXPECT_EQ(rig.g.anchor, rig.path(1));
    rig.click(2, {true, false});  // Ctrl toggles and anchors
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{1, 3, 4}));
    EXPECT_EQ(rig.g.anchor, rig.path(2));
    rig.click(0, {true, true});  // Ctrl+Shift adds the range 0..2
    // The anchor is 2, from the Ctrl click, so Ctrl+Shift on 0 adds 0..2 to what was already
    // selected.
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{0, 1, 2, 3, 4}));
    rig.click(5, {false, true});  // Shift alone replaces with 2..5
    // The anchor is still 2, so plain Shift replaces the selection with 2..5.
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{2, 3, 4, 5}));
    // Pressing a selected card without modifiers keeps the selection until release.
    rig.g.on_left_down(rig.card(3), {}, rig.host);
    EXPECT_EQ(rig.selected().size(), 4u);
    rig.g.on_left_up(rig.card(3), rig.host);
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{3}));
    // Empty space clears selection and anchor.
    rig.g.on_left_down({5, 100}, {}, rig.host);
    EXPECT_TRUE(rig.selected().empty());
    EXPECT_FALSE(rig.g.anchor.has_value());
    // Shift without an anchor selects only the card.
    rig.click(2, {false, true});
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{2}));
    // Ctrl+A keeps the anchor; without one the newest becomes it.
    rig.g.on_select_all();
    EXPECT_EQ(rig.selected().size(), 6u);
    // The anchor left by the Shift click at card 2 survives Ctrl+A.
    EXPECT_EQ(rig.g.anchor, rig.path(2));
    rig.g.anchor.reset();
    rig.g.on_select_all();
    EXPECT_EQ(rig.g.anchor, rig.path(0));
    // The tab bar band ignores presses.
    rig.g.on_left_down({rig.card(0).x, 30}, {}, rig.host);
    EXPECT_EQ(rig.selected().size(), 6u);
}

TEST(ScreenshotGallery, PressEscapeReleaseKeepsAMultipleSelection) {
    Rig rig(4);
    rig.g.on_select_all();
    rig.g.on_left_down(rig.card(1), {}, rig.host);
    // A press on a card captures the pointer. Escape must release that capture and cancel the
    // press.
    EXPECT_EQ(rig.host.captures, 1);
    EXPECT_TRUE(rig.g.on_escape(rig.host));
    EXPECT_EQ(rig.host.releases, 1);
    // The press was cancelled, so this release does not collapse the selection to card 1.
    rig.g.on_left_up(rig.card(1), rig.host);
    EXPECT_EQ(rig.selected().size(), 4u);
    EXPECT_FALSE(rig.g.on_escape(rig.host));  // nothing pressed: Esc goes on
    EXPECT_TRUE(rig.host.drag_outs.empty());
}

TEST(ScreenshotGallery, DraggingAPressedCardHandsOverEverySelectedPath) {
    Rig rig(5);
    rig.click(1);
    rig.click(3, {true, false});
    rig.g.on_left_down(rig.card(3), {}, rig.host);
    // Counted from here, so the assertion below sees only the release caused by the drag.
    const int releases = rig.host.releases;
    // The drag rectangle (4 x 4 here) is centred on the press point.
    rig.g.on_move({rig.card(3).x + 2, rig.card(3).y - 2}, rig.host);  // within it
    EXPECT_TRUE(rig.host.drag_outs.empty());
    rig.g.on_move({rig.card(3).x, rig.card(3).y - 3}, rig.host);
    ASSERT_EQ(rig.host.drag_outs.size(), 1u);
    // Both selected cards are handed over, in strip order, not just the pressed one.
    EXPECT_EQ(rig.host.drag_outs[0], (std::vector<std::string>{rig.path(1), rig.path(3)}));
    EXPECT_EQ(rig.host.releases, releases + 1);
    // Starting the drag-out gives up the pointer capture.
    EXPECT_FALSE(rig.g.holds_pointer());
    // The release after the drag changes nothing.
    rig.g.on_left_up(rig.card(3), rig.host);
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{1, 3}));
    // Ctrl-clicking a card off leaves it unpressed: no drag.
    rig.g.on_left_down(rig.card(1), {true, false}, rig.host);
    rig.g.on_move({0, 0}, rig.host);
    EXPECT_EQ(rig.host.drag_outs.size(), 1u);
}

TEST(ScreenshotGallery, HidingRemovesAtOnceAndOnlyRestoreBringsItBack) {
    Rig rig(4);
    rig.click(1);
    const std::string hidden = rig.path(1);
    // 16 in from the card's left edge at y 76 lands on the card's hide badge, as the hover check
    // confirms.
    const PointF badge{rig.g.card_x(1) + 16, 76};
    rig.g.on_move(badge, rig.host);
    EXPECT_EQ(rig.g.hover_part, HoverPart::Hide);
    rig.g.on_left_down(badge, {}, rig.host);
    rig.g.on_left_up(badge, rig.host);
    EXPECT_EQ(rig.g.items.size(), 3u);
    EXPECT_TRUE(rig.selected().empty());
    // The hidden path stays out both of scans that were already pending and of a fresh scan.
    rig.finish_scans();
    EXPECT_EQ(rig.g.items.size(), 3u);
    rig.g.start_scan(rig.host);
    rig.finish_scans();
    EXPECT_EQ(rig.g.items.size(), 3u);
    // The Options menu offers restoring only while something is hidden.
    rig.host.menu_answers = {kCmdRestoreHidden};
    rig.g.show_options_menu(rig.host);
    bool offered = false;
    for (const auto& e : rig.host.menus.back()) offered |= e.id == kCmdRestoreHidden;
    EXPECT_TRUE(offered);
    rig.finish_scans();
    EXPECT_EQ(rig.g.items.size(), 4u);
    rig.g.show_options_menu(rig.host);
    // With nothing hidden any more, the menu no longer lists the command.
    for (const auto& e : rig.host.menus.back()) EXPECT_NE(e.id, kCmdRestoreHidden);
}

TEST(ScreenshotGallery, ScanResultsWaitForAPressAndARequestedRescanDropsThem) {
    Rig rig(3);
    rig.click(0);
    // Time 100 makes the new file the newest, so it lands at index 0 once applied.
    rig.host.fs.add("C:/Shots", "new.png", 100);
    rig.g.on_left_down(rig.card(0), {}, rig.host);
    rig.g.start_scan(rig.host);
    rig.host.deliver();
    rig.g.on_scan_done(rig.host);
    // The scan ended while card 0 was pressed, so its result is kept aside rather than changing
    // the cards under the pointer.
    EXPECT_TRUE(rig.g.result_pending);
    EXPECT_EQ(rig.g.items.size(), 3u);
    rig.g.on_left_up(rig.card(0), rig.host);
    EXPECT_FALSE(rig.g.result_pending);
    ASSERT_EQ(rig.g.items.size(), 4u);
    EXPECT_EQ(rig.g.items[0].name(), "new.png");

    // A scan asked for while one runs: the first result is dropped.
    rig.host.fs.add("C:/Shots", "newer.png", 200);
    rig.g.start_scan(rig.host);
    // The second request, made while the first scan runs, only sets rescan_requested.
    rig.g.start_scan(rig.host);
    EXPECT_TRUE(rig.g.rescan_requested);
    const int scans = rig.host.scans;
    rig.host.deliver();
    rig.g.on_scan_done(rig.host);
    // Finishing the first scan starts the requested one and discards the first result, so the
    // count stays at 4.
    EXPECT_EQ(rig.host.scans, scans + 1);
    EXPECT_EQ(rig.g.items.size(), 4u);
    rig.finish_scans();
    EXPECT_EQ(rig.g.items.size(), 5u);
}

TEST(ScreenshotGallery, AChangedFileLeavesTheSelectionAndScrollIsClamped) {
    Rig rig(10);
    rig.g.on_select_all();
    rig.g.scroll_x = 700;
    auto& f = rig.host.fs.folders["C:/Shots"];
    // s9's time goes from 9 to 50, so it stays newest. Because it changed, it drops out of the
    // selection.
    f["s9.png"].facts.modified = 50;             // changed: still newest, not selected
    f["s8.png"].identity = FileIdentity{7, 999};  // replaced
    f.erase("s0.png");
    f.erase("s1.png");
    f.erase("s2.png");
    rig.g.start_scan(rig.host);
    rig.finish_scans();
    ASSERT_EQ(rig.g.items.size(), 7u);
    // Seven files remain, newest first: s9, s8, s7 ... s3. Only the unchanged s7..s3 (indices
    // 2..6) keep their selection.
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{2, 3, 4, 5, 6}));
    // The anchor, set to the newest file by Ctrl+A, still names s9 though s9 is no longer
    // selected.
    EXPECT_EQ(rig.g.anchor, rig.path(0));
    // 7 cards make a strip 912 wide, so scrolling is clamped from 700 to 912 - 516 = 396.
    EXPECT_FLOAT_EQ(rig.g.scroll_x, 7 * 120 + 6 * 12 - 516);
}

TEST(ScreenshotGallery, LimitAndFolderChoicesSaveResetAndRescan) {
    // 8 files with a limit of 6.
    Rig rig(8, 6);
    rig.click(0);
    rig.g.scroll_x = 5;
    rig.host.menu_answers = {kCmdLimitBase + 12};
    rig.g.show_options_menu(rig.host);
    const auto& menu = rig.host.menus.back();
    int checked = 0;
    for (const auto& e : menu) checked += e.checked;
    // The menu is built before the answer is applied, so it still shows the old limit of 6
    // checked.
    EXPECT_EQ(checked, 2);  // "Use system folder" and "Limit: 6"
    ASSERT_EQ(rig.host.saved.size(), 1u);
    // A null folder means the system folder is in use.
    EXPECT_EQ(rig.host.saved[0], R"({"folder":null,"limit":12})");
    // Changing the limit clears the items, the selection and the scroll, then rescans. The new
    // limit of 12 lets all 8 files through.
    EXPECT_TRUE(rig.g.items.empty());
    EXPECT_TRUE(rig.selected().empty());
    EXPECT_FLOAT_EQ(rig.g.scroll_x, 0);
    rig.finish_scans();
    EXPECT_EQ(rig.g.items.size(), 8u);

    rig.host.folder_answer = "relative\\path";
    rig.host.menu_answers = {kCmdChooseFolder};
    rig.g.show_options_menu(rig.host);
    // A relative folder is rejected: nothing is saved.
    EXPECT_EQ(rig.host.saved.size(), 1u);
    rig.host.folder_answer = "D:\\Pics";
    rig.host.menu_answers = {kCmdChooseFolder};
    rig.g.show_options_menu(rig.host);
    EXPECT_EQ(rig.host.saved.back(), R"({"folder":"D:\\Pics","limit":12})");
    rig.host.menu_answers = {kCmdSystemFolder, kCmdSystemFolder};
    rig.g.show_options_menu(rig.host);
    rig.g.show_options_menu(rig.host);  // already the system folder: nothing
    // Only the first "system folder" choice changes anything. 3 saves in all: limit, D:\Pics,
    // system folder.
    EXPECT_EQ(rig.host.saved.size(), 3u);
}

// A message box runs its own message loop: a scan that ends meanwhile waits
// until the box is gone, so the command acts on the strip the user saw.
TEST(ScreenshotGallery, ScanResultsWaitWhileAMessageBoxIsUp) {
    EnglishUi english;
    Rig rig(3);
    rig.click(1);
    rig.host.fs.add("C:/Shots", "new.png", 100);
    size_t items_during_question = 0;
    rig.host.during_question = [&rig, &items_during_question] {
        // Runs inside ask_yes_no: the scan finishes while the question is up.
        rig.g.start_scan(rig.host);
        rig.finish_scans();
        items_during_question = rig.g.items.size();
    };
    rig.host.yes = false;
    rig.host.menu_answers = {kCmdRecycle};
    rig.g.on_right_up(rig.card(1), rig.host);
    // Still 3 cards during the question, so the command acts on the strip the user saw.
    EXPECT_EQ(items_during_question, 3u);
    EXPECT_FALSE(rig.g.result_pending);
    EXPECT_EQ(rig.g.items.size(), 4u) << "applied once the box closed";
}

TEST(ScreenshotGallery, CardMenuCommands) {
    EnglishUi english;
    Rig rig(3);
    rig.click(0);
    rig.host.menu_answers = {kCmdOpen};
    // Card 2 is s0, the oldest.
    rig.g.on_right_up(rig.card(2), rig.host);  // an unselected card becomes the selection
    EXPECT_EQ(rig.selected(), (std::vector<size_t>{2}));
    EXPECT_EQ(rig.host.opened, std::vector<std::string>{rig.path(2)});
    // Replaces s0's identity, so the item the card holds no longer matches the file and Reveal
    // refuses.
    rig.host.fs.folders["C:/Shots"]["s0.png"].identity = FileIdentity{7, 999};
    rig.host.menu_answers = {kCmdReveal};
    rig.g.on_right_up(rig.card(2), rig.host);
    EXPECT_TRUE(rig.host.revealed.empty());
    EXPECT_EQ(rig.host.warnings.back(), "The file has changed or is unavailable.");

    rig.g.on_select_all();
    rig.host.copy_ok = false;
    rig.host.menu_answers = {kCmdCopy};
    rig.g.on_right_up(rig.card(1), rig.host);
    // Copy is attempted with all three selected paths; a false return from the host only adds a
    // warning.
    EXPECT_EQ(rig.host.copied.back().size(), 3u);
    EXPECT_EQ(rig.host.warnings.back(), "Could not copy the selected files.");

    // Two of three confirmed by the bin.
    rig.host.confirm_recycle = {rig.path(0), rig.path(1)};
    rig.host.menu_answers = {kCmdRecycle};
    rig.g.on_right_up(rig.card(1), rig.host);
    EXPECT_EQ(rig.host.questions.back(), "Move to the Recycle Bin 3 screenshots?");
    EXPECT_EQ(rig.host.warnings.back(), "Recycle Bin confirmed: 2/3.");
    // The two confirmed files are removed and hidden, so a rescan won't bring them back. The
    // unconfirmed s0 stays.
    EXPECT_EQ(rig.g.items.size(), 1u);
    EXPECT_EQ(rig.g.hidden.size(), 2u);

    // All confirmed: no message. "No" does nothing.
    const size_t warnings = rig.host.warnings.size();
    rig.host.yes = false;
    rig.host.menu_answers = {kCmdRecycle};
    rig.g.on_right_up(rig.card(0), rig.host);
    // Answering "No" reaches neither the bin nor the item list.
    EXPECT_EQ(rig.host.recycled.size(), 1u);
    rig.host.yes = true;
    rig.host.confirm_recycle = {rig.path(0)};
    rig.host.menu_answers = {kCmdRecycle};
    rig.g.on_right_up(rig.card(0), rig.host);
    EXPECT_EQ(rig.host.warnings.size(), warnings);
    EXPECT_TRUE(rig.g.items.empty());

    EnglishUi russian(false);
    // 2 takes the Russian form used for 2-4, unlike the 5 and 21 footers above.
    EXPECT_EQ(recycle_question(2), "Отправить в Корзину 2 скриншота?");
}

}  // namespace
}  // namespace halvane::screenshots
