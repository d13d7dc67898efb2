/*
 * Drives banner_step through a channel the way the app's tick would. The tests check how long each
 * banner shows, when queued banners are dropped, how hover and leaving move the end time, and what
 * each step reports back. A Rig holds the BannerState with its channel reader attached, a clock
 * and the BannerProgress value, which the tests set by hand because an ended banner clears its
 * hide time but stays current until that progress is back at 0.
 */
#include "notifications/banner.h"

#include <gtest/gtest.h>

namespace halvane::notify {
namespace {

// Builds a banner received at the given time. With icon set it carries kIconPixels pixels of
// 0xFF000000u, so tests can see a bitmap being made.
Banner make(std::string title, double received, bool icon = false) {
    Banner b;
    b.app_id = "App.Id";
    b.title = std::move(title);
    b.received = received;
    if (icon) b.icon.assign(kIconPixels, 0xFF000000u);
    return b;
}

// A banner state fed by a channel, stepped the way the tick does.
struct Rig {
    BannerState s;
    Sender<Banner> tx;
    double now = 100;
    double progress = 0;  // BannerProgress, moved by the test

    // Splits a fresh channel so the test sends on tx while banner_step drains the reader, which
    // counts as attached from the start.
    Rig() {
        auto [t, r] = make_channel<Banner>();
        tx = std::move(t);
        s.reader = std::move(r);
        s.reader_attached = true;
    }
    BannerEffects step(bool panel_open = false, double open_progress = 0) {
        BannerTick t;
        t.now = now;
        t.panel_open = panel_open;
        t.open_progress = open_progress;
        t.banner_progress = progress;
        return banner_step(s, t);
    }
    // Runs ticks until the current banner changes; returns how long the
    // previous one was shown (its hide time minus when it became current).
    std::string current() const { return s.current ? s.current->title : ""; }
};

// Banners arriving together share the time: 3 s each while another waits, and 5 s for the last
// one, which is alone.
TEST(BannerStep, ThreeArrivingTogetherShowThreeThreeFiveSeconds) {
    Rig r;
    for (const char* t : {"a", "b", "c"}) r.tx.send(make(t, r.now));
    struct Expect {
        const char* title;
        double seconds;
    } order[] = {{"a", 3}, {"b", 3}, {"c", 5}};
    // Each round shows a banner, moves to 0.01 s before its end, ends it, then sets progress back
    // to 0 so the next step can take the next banner.
    for (const Expect& e : order) {
        r.step();
        ASSERT_EQ(r.current(), e.title);
        ASSERT_TRUE(r.s.hide_time);
        EXPECT_DOUBLE_EQ(*r.s.hide_time - r.now, e.seconds) << e.title;
        r.progress = 1;
        r.now = *r.s.hide_time - 0.01;
        r.step();
        EXPECT_TRUE(r.s.hide_time) << "ends before its time";
        r.now += 0.01;
        EXPECT_TRUE(r.step().repaint);
        EXPECT_FALSE(r.s.hide_time);
        EXPECT_EQ(r.current(), e.title) << "stays until the notch shrank back";
        r.progress = 0;
    }
    r.step();
    EXPECT_EQ(r.current(), "");
}

TEST(BannerStep, QueuedBannerExpiresAfterTwelveSeconds) {
    Rig r;
    r.tx.send(make("first", r.now));
    r.tx.send(make("waits", r.now));
    // An open panel keeps both banners queued. At received + 12 s they are dropped, while the step
    // at 11.99 s still keeps them.
    r.step(/*panel_open=*/true, 1);  // nothing can show while the panel is open
    EXPECT_EQ(r.s.queue.size(), 2u);
    r.now += 11.99;
    r.step(true, 1);
    EXPECT_EQ(r.s.queue.size(), 2u);
    r.now += 0.01;
    r.step(true, 1);
    EXPECT_TRUE(r.s.queue.empty());
}

// Intake keeps only the newest four of six, so 1 and 2 are dropped, 3 becomes current and 4 to 6
// wait.
TEST(BannerStep, SixInOneTickKeepTheLastFour) {
    Rig r;
    for (const char* t : {"1", "2", "3", "4", "5", "6"}) r.tx.send(make(t, r.now));
    r.step();
    EXPECT_EQ(r.current(), "3");
    ASSERT_EQ(r.s.queue.size(), 3u);
    EXPECT_EQ(r.s.queue.front().title, "4");
    EXPECT_EQ(r.s.queue.back().title, "6");
}

TEST(BannerStep, FullscreenDiscardsAtIntake) {
    Rig r;
    r.tx.send(make("x", r.now));
    BannerTick t;
    t.now = r.now;
    t.hidden_by_fullscreen = true;
    banner_step(r.s, t);
    EXPECT_TRUE(r.s.queue.empty());
    EXPECT_FALSE(r.s.current);
}

// A hovered banner outlives its hide time. banner_leave then gives it kLeaveGrace more, which runs
// out between 1.19 s and 1.2 s here.
TEST(BannerStep, HoverHoldsAndLeavingAddsGrace) {
    Rig r;
    r.tx.send(make("x", r.now));
    r.step();
    r.progress = 1;
    r.s.hovered = true;
    r.now += 20;
    r.step();
    EXPECT_TRUE(r.s.shown()) << "hover holds the banner past its time";
    EXPECT_TRUE(banner_leave(r.s, r.now));
    EXPECT_FALSE(r.s.hovered);
    EXPECT_DOUBLE_EQ(*r.s.hide_time, r.now + kLeaveGrace);
    r.now += 1.19;
    r.step();
    EXPECT_TRUE(r.s.shown());
    r.now += 0.01;
    r.step();
    EXPECT_FALSE(r.s.shown());
}

TEST(BannerStep, LeaveNeverShortensAndOpeningThePanelEnds) {
    Rig r;
    r.tx.send(make("x", r.now));
    r.step();
    banner_leave(r.s, r.now);
    // banner_leave without a hover leaves the end at now + kShowAlone.
    EXPECT_DOUBLE_EQ(*r.s.hide_time, r.now + kShowAlone);
    // Even a slight panel opening, at progress 0.1, ends the shown banner.
    r.step(/*panel_open=*/true, 0.1);
    EXPECT_FALSE(r.s.shown());
}

TEST(BannerStep, IconBitmapFollowsTheCurrentBanner) {
    Rig r;
    r.tx.send(make("with", r.now, true));
    r.tx.send(make("without", r.now, false));
    BannerEffects fx = r.step();
    EXPECT_TRUE(fx.icon_changed);
    EXPECT_TRUE(r.s.bitmap);
    r.now += 3;
    // With 3 s gone and the second banner waiting, the first ends and goes at once because
    // progress is 0. The second, which has no icon, replaces it, so the bitmap is dropped.
    fx = r.step();  // ends; BannerProgress is 0, so removed, and the next one taken
    EXPECT_TRUE(fx.icon_changed);
    EXPECT_FALSE(r.s.bitmap);
    EXPECT_EQ(r.current(), "without");
}

TEST(BannerStep, ReaderGoneIsReportedOnceAfterDraining) {
    Rig r;
    r.tx.send(make("last", r.now));
    r.tx.close();
    // The closed sender's last banner is still drained and shown. reader_gone is reported in this
    // step only, and reader_attached is cleared.
    const BannerEffects fx = r.step();
    EXPECT_TRUE(fx.reader_gone);
    EXPECT_EQ(r.current(), "last");
    EXPECT_FALSE(r.s.reader_attached);
    EXPECT_FALSE(r.step().reader_gone);
}

// Hit areas at width 380 and collapsed height 36: close spans x 344 to 368 and y 9 to 33, and body
// fills the rest of the banner's growing height. Below progress 0.7 nothing is hit.
TEST(HitBanner, Table) {
    BannerState s;
    s.current = make("x", 0);
    s.hide_time = 5;
    struct Case {
        double progress;
        PointF p;
        BannerElement want;
    } cases[] = {
        {1, {10, 10}, BannerElement::Body},
        {1, {344, 9}, BannerElement::Close},      // w - 36
        {1, {343.9f, 9}, BannerElement::Body},
        {1, {367.9f, 32.9f}, BannerElement::Close},
        {1, {368, 20}, BannerElement::Body},      // w - 12
        {1, {350, 8.9f}, BannerElement::Body},
        {1, {350, 33}, BannerElement::Body},
        {1, {379.9f, 77.9f}, BannerElement::Body},
        {1, {380, 10}, BannerElement::None},
        {1, {10, 78}, BannerElement::None},
        {1, {-0.1f, 10}, BannerElement::None},
        {0.7, {10, 10}, BannerElement::Body},
        {0.69, {10, 10}, BannerElement::None},
        // h = 0.7 x (78 - 36) + 36 = 65.4
        {0.7, {10, 65.3f}, BannerElement::Body},
        {0.7, {10, 65.5f}, BannerElement::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hit_banner(s, c.progress, 380, 36, c.p), c.want)
            << c.progress << " " << c.p.x << "," << c.p.y;
    }
    s.hide_time.reset();
    EXPECT_EQ(hit_banner(s, 1, 380, 36, {10, 10}), BannerElement::None);
}

TEST(BannerClick, ParametersAndEnding) {
    // The id goes inside quotes after shell:AppsFolder\. An id with a quote, a line break or no
    // characters at all gets no parameters.
    EXPECT_EQ(app_launch_parameters("microsoft.windowscommunicationsapps_8wekyb3d8bbwe!microsoft.windowslive.mail"),
              "\"shell:AppsFolder\\microsoft.windowscommunicationsapps_8wekyb3d8bbwe!microsoft.windowslive.mail\"");
    EXPECT_EQ(app_launch_parameters("a b"), "\"shell:AppsFolder\\a b\"");
    EXPECT_FALSE(app_launch_parameters("a\" /c calc"));
    EXPECT_FALSE(app_launch_parameters("a\nb"));
    EXPECT_FALSE(app_launch_parameters(""));

    // Only a press and release on the same element end the banner, and only the body also opens
    // the app. Each release clears pressed.
    struct Case {
        BannerElement pressed, released;
        bool ended, opens;
    } cases[] = {
        {BannerElement::Body, BannerElement::Body, true, true},
        {BannerElement::Close, BannerElement::Close, true, false},
        {BannerElement::Body, BannerElement::Close, false, false},
        {BannerElement::None, BannerElement::Body, false, false},
    };
    for (const Case& c : cases) {
        BannerState s;
        s.current = make("x", 0);
        s.hide_time = 5;
        s.pressed = c.pressed;
        const BannerClick click = banner_release(s, c.released);
        EXPECT_EQ(click.ended, c.ended);
        EXPECT_EQ(click.open_parameters.has_value(), c.opens);
        EXPECT_EQ(s.shown(), !c.ended);
        EXPECT_EQ(s.pressed, BannerElement::None);
    }
}

}  // namespace
}  // namespace halvane::notify
