#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace halvane {
namespace {

TEST(PaceMode, ChoiceTable) {
    struct Case {
        const char* name;
        PaceInputs in;
        PaceMode mode;
    } cases[] = {
        {"nothing", {}, PaceMode::Idle},
        {"geometry changed", {.geometry_changed = true}, PaceMode::Animating},
        {"smoke test", {.smoke_mode = true}, PaceMode::Animating},
        {"page transition", {.page_transition_moving = true, .animation_changed = true},
         PaceMode::Animating},
        {"drag out", {.drag_out = true}, PaceMode::Animating},
        {"still animating", {.animation_changed = true}, PaceMode::Steady},
        {"now playing with music",
         {.panel_open = true, .now_playing_with_music = true, .playing = true}, PaceMode::Steady},
        {"now playing, reduced motion",
         {.panel_open = true, .now_playing_with_music = true, .reduced_motion = true,
          .playing = true},
         PaceMode::Idle},
        {"collapsed lyrics growing", {.playing = true, .collapsed_lyrics_growing = true},
         PaceMode::Slow},
        {"lyrics growing but panel open",
         {.panel_open = true, .playing = true, .collapsed_lyrics_growing = true}, PaceMode::Idle},
        {"lyrics growing, reduced motion",
         {.reduced_motion = true, .playing = true, .collapsed_lyrics_growing = true},
         PaceMode::Idle},
    };
    for (const auto& c : cases) EXPECT_EQ(choose_pace_mode(c.in), c.mode) << c.name;
}

TEST(IdleTrim, TrimsOnceAfterThirtyClosedIdleTicks) {
    IdleTrimCounter counter;
    int trims = 0;
    for (int i = 0; i < 29; ++i) trims += counter.on_tick(PaceMode::Idle, false);
    EXPECT_EQ(trims, 0);
    EXPECT_TRUE(counter.on_tick(PaceMode::Idle, false));
    for (int i = 0; i < 100; ++i) trims += counter.on_tick(PaceMode::Idle, false);
    EXPECT_EQ(trims, 0);
    // Any other mode or an open panel starts the count again.
    counter.on_tick(PaceMode::Steady, false);
    for (int i = 0; i < 29; ++i) trims += counter.on_tick(PaceMode::Idle, false);
    counter.on_tick(PaceMode::Idle, true);
    for (int i = 0; i < 29; ++i) trims += counter.on_tick(PaceMode::Idle, false);
    EXPECT_EQ(trims, 0);
    EXPECT_TRUE(counter.on_tick(PaceMode::Idle, false));
}

TEST(PacerWake, OnlyIdleAndSlowNeedAWakeUp) {
    PacerShared shared;
    for (auto [from, wake] : {std::pair{PaceMode::Idle, true}, {PaceMode::Slow, true},
                              {PaceMode::Steady, false}, {PaceMode::Animating, false}}) {
        shared.mode = static_cast<uint8_t>(from);
        EXPECT_EQ(wake_for_input(shared), wake);
        EXPECT_EQ(shared.mode.load(), static_cast<uint8_t>(PaceMode::Animating));
    }
}

// Virtual time: sleeping advances the clock; ticks record their times.
class FakePacerPlatform : public PacerPlatform {
public:
    double t = 100.0;
    int rate = 60;
    int rate_reads = 0;
    bool flush_ok = true;
    double flush_cost = 1.0 / 60;
    double tick_cost = 0;  // time the UI thread spends handling a tick
    std::vector<double> ticks;
    std::function<void()> on_sleep;
    std::function<void()> on_tick;

    // Every sleep request, with the precision in force when it was made.
    struct SleepRequest {
        double seconds;
        bool precise;
    };
    std::vector<SleepRequest> sleeps;
    bool precise = false;
    int precise_changes = 0;

    double now() override { return t; }
    bool dwm_flush() override {
        if (flush_ok) t += flush_cost;
        return flush_ok;
    }
    int refresh_rate() override {
        ++rate_reads;
        return rate;
    }
    // Set by a test to end the current sleep early, as unparking does.
    bool interrupt = false;

    void set_precise_waits(bool on) override {
        EXPECT_NE(on, precise) << "asked only on a change";
        precise = on;
        ++precise_changes;
    }
    void sleep(double seconds) override {
        sleeps.push_back({seconds, precise});
        if (on_sleep) on_sleep();
        if (interrupt) {
            interrupt = false;
            t += 0.001;
        } else {
            t += seconds;
        }
    }
    void send_tick() override {
        ticks.push_back(t);
        t += tick_cost;
        if (on_tick) on_tick();
    }
};

std::vector<double> gaps(const std::vector<double>& ticks) {
    std::vector<double> g;
    for (size_t i = 1; i < ticks.size(); ++i) g.push_back(ticks[i] - ticks[i - 1]);
    return g;
}

TEST(FramePacer, IntervalsByMode) {
    struct Case {
        PaceMode mode;
        int rate;
        bool flush_ok;
        double expected_gap;
    } cases[] = {
        {PaceMode::Idle, 60, true, 0.1},
        {PaceMode::Steady, 60, true, 1.0 / 60},
        {PaceMode::Steady, 1000, true, 1.0 / 60},  // nonsense rate: 60 Hz
        {PaceMode::Slow, 144, true, 0.033333334},
        {PaceMode::Slow, 24, true, 1.0 / 24},
        {PaceMode::Animating, 60, true, 1.0 / 60},
        {PaceMode::Animating, 120, false, 1.0 / 120},  // failed flush: sleep the frame
    };
    for (const auto& c : cases) {
        FakePacerPlatform p;
        p.rate = c.rate;
        p.flush_ok = c.flush_ok;
        PacerShared shared;
        shared.mode = static_cast<uint8_t>(c.mode);
        run_frame_pacer(p, shared, 20);
        ASSERT_EQ(p.ticks.size(), 20u);
        for (double g : gaps(p.ticks)) EXPECT_NEAR(g, c.expected_gap, 1e-6) << int(c.mode);
    }
}

TEST(FramePacer, IdleRunsTenTicksASecond) {
    FakePacerPlatform p;
    PacerShared shared;
    run_frame_pacer(p, shared, 600);  // one minute
    EXPECT_NEAR(p.ticks.back() - p.ticks.front(), 59.9, 1e-6);
    // The refresh rate is read again every five seconds, not per frame.
    EXPECT_GE(p.rate_reads, 11);
    EXPECT_LE(p.rate_reads, 14);
}

TEST(FramePacer, InputEndsAnIdleWaitEarly) {
    FakePacerPlatform p;
    PacerShared shared;
    bool woken = false;
    p.on_sleep = [&] {
        if (!woken && p.ticks.size() == 1) {
            woken = true;
            p.interrupt = wake_for_input(shared);
        }
    };
    run_frame_pacer(p, shared, 2);
    ASSERT_EQ(p.ticks.size(), 2u);
    // The second tick comes a frame after the first, not 100 ms later.
    EXPECT_LT(p.ticks[1] - p.ticks[0], 0.06);
}

TEST(FramePacer, StopsWhenTheFlagClears) {
    FakePacerPlatform p;
    PacerShared shared;
    p.on_sleep = [&] {
        if (p.ticks.size() == 3) shared.running = false;
    };
    run_frame_pacer(p, shared);
    EXPECT_EQ(p.ticks.size(), 3u);
}

TEST(FramePacer, AFlushThatDoesNotBlockLeavesTicksOneFrameApart) {
    // Each tick takes 5 ms on the UI thread. Whether the flush returns at once
    // (no compositor wait) or blocks until the next frame, the ticks come one
    // frame interval apart: never back to back.
    struct Case {
        const char* name;
        double flush_cost;
        bool expect_sleeps;
    } cases[] = {
        {"flush returns at once", 0.0, true},
        {"flush returns after 3 ms", 0.003, true},
        {"flush waits for the next frame", 1.0 / 60 - 0.005, false},
    };
    for (const auto& c : cases) {
        FakePacerPlatform p;
        p.flush_cost = c.flush_cost;
        p.tick_cost = 0.005;
        PacerShared shared;
        shared.mode = static_cast<uint8_t>(PaceMode::Animating);
        run_frame_pacer(p, shared, 30);
        ASSERT_EQ(p.ticks.size(), 30u);
        for (double g : gaps(p.ticks)) EXPECT_NEAR(g, 1.0 / 60, 1e-6) << c.name;
        EXPECT_EQ(!p.sleeps.empty(), c.expect_sleeps) << c.name;
    }
}

TEST(FramePacer, PreciseWaitsOutsideIdleOnly) {
    // The pace changes over the run as the UI thread would change it; every
    // wait outside Idle is asked to be precise, every Idle wait may be coarse,
    // and the loop leaves the precision off when it ends.
    FakePacerPlatform p;
    p.flush_ok = false;  // Animating then sleeps too
    PacerShared shared;
    const PaceMode script[] = {PaceMode::Idle,   PaceMode::Steady, PaceMode::Slow,
                               PaceMode::Idle,   PaceMode::Animating, PaceMode::Steady,
                               PaceMode::Idle,   PaceMode::Idle};
    size_t step = 0;
    std::vector<PaceMode> mode_of_sleep;
    p.on_sleep = [&] { mode_of_sleep.push_back(static_cast<PaceMode>(shared.mode.load())); };
    shared.mode = static_cast<uint8_t>(script[0]);
    p.on_tick = [&] {
        if (++step < std::size(script)) shared.mode = static_cast<uint8_t>(script[step]);
    };
    run_frame_pacer(p, shared, std::size(script));
    ASSERT_EQ(p.sleeps.size(), mode_of_sleep.size());
    ASSERT_FALSE(p.sleeps.empty());
    for (size_t i = 0; i < p.sleeps.size(); ++i) {
        EXPECT_EQ(p.sleeps[i].precise, mode_of_sleep[i] != PaceMode::Idle) << i;
    }
    EXPECT_FALSE(p.precise);
    EXPECT_EQ(p.precise_changes, 4);  // on, off, on, off
}

TEST(FramePacer, SteadyAsksForTheRestOfTheFrameInOneWait) {
    // The platform gets one request per frame for exactly the time left, so a
    // precise wait there is all the pacing needs.
    FakePacerPlatform p;
    p.tick_cost = 0.004;
    PacerShared shared;
    shared.mode = static_cast<uint8_t>(PaceMode::Steady);
    run_frame_pacer(p, shared, 10);
    ASSERT_EQ(p.sleeps.size(), 10u);
    EXPECT_NEAR(p.sleeps[0].seconds, 1.0 / 60, 1e-9);  // the first frame starts at once
    for (size_t i = 1; i < p.sleeps.size(); ++i) {
        EXPECT_NEAR(p.sleeps[i].seconds, 1.0 / 60 - 0.004, 1e-9) << i;
        EXPECT_TRUE(p.sleeps[i].precise);
    }
}

TEST(FramePacer, InputDuringAnIdleWaitFinishesTheFramePrecisely) {
    FakePacerPlatform p;
    PacerShared shared;
    p.on_sleep = [&] {
        if (p.ticks.size() == 1 && p.sleeps.size() == 2) p.interrupt = wake_for_input(shared);
    };
    run_frame_pacer(p, shared, 2);
    ASSERT_EQ(p.sleeps.size(), 3u);
    EXPECT_FALSE(p.sleeps[1].precise);  // the Idle wait that input ended
    EXPECT_TRUE(p.sleeps.back().precise);  // the rest of the frame
}

TEST(Parker, UnparkLeavesATokenAndCallsTheWakeHook) {
    Parker parker;
    int woken = 0;
    parker.set_wake_hook([](void* n) { ++*static_cast<int*>(n); }, &woken);
    EXPECT_FALSE(parker.take_token());
    parker.unpark();
    EXPECT_EQ(woken, 1);
    // The token outlives the call: a wait that starts later still sees it.
    EXPECT_TRUE(parker.park_for(60.0));
    EXPECT_FALSE(parker.take_token());
    parker.unpark();
    EXPECT_TRUE(parker.take_token());
    EXPECT_FALSE(parker.park_for(0.0));

    parker.set_wake_hook(nullptr, nullptr);
    parker.unpark();
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(parker.take_token());
}

}  // namespace
}  // namespace halvane
