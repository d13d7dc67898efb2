// The companion bridge: the output parser, the program lookup, and the worker
// loop driven with a scripted runner and a manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "media/companion.h"

namespace halvane::media {
namespace {

// The cases fix how the parser works. Only the first line is used, and it is split on tabs. The
// seventh field, trimmed of spaces and a trailing \r, must be a finite number with nothing after
// it. Values over 100, such as 150, pass through unchanged. Fewer than seven fields, an empty
// field, "abc", "nan", "inf" or trailing letters all give nothing.
TEST(CompanionParse, SeventhFieldOfTheFirstLine) {
    struct Case {
        const char* output;
        std::optional<double> percent;
    };
    const Case cases[] = {
        {"t\ta\tb\tc\td\te\t42\tx", 42},
        {"t\ta\tb\tc\td\te\t  42 \r\nsecond\tline", 42},
        {"t\ta\tb\tc\td\te\t7.5\r", 7.5},
        {"t\ta\tb\tc\td\te\t150", 150},
        {"t\ta\tb\tc\td\te\t0\n", 0},
        {"t\ta\tb", std::nullopt},
        {"", std::nullopt},
        {"t\ta\tb\tc\td\te\tabc", std::nullopt},
        {"t\ta\tb\tc\td\te\tnan", std::nullopt},
        {"t\ta\tb\tc\td\te\tinf", std::nullopt},
        {"t\ta\tb\tc\td\te\t", std::nullopt},
        {"t\ta\tb\tc\td\te\t42abc", std::nullopt},
        // Only the first line counts.
        {"t\ta\n\tb\tc\td\te\t42", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_companion_volume(c.output), c.percent) << c.output;
    }
}

TEST(CompanionParse, QueryResultBecomesLevelAndMute) {
    struct Case {
        double percent;
        float level;
        bool muted;
    };
    // 0 mutes and shows the level unmuting restores (0.5 at start).
    const Case cases[] = {{42, 0.42f, false}, {150, 1.0f, false}, {0, 0.5f, true}, {0.4, 0.5f, true}};
    for (const Case& c : cases) {
        CompanionState s;
        // Both 0 and 0.4 mute, so silence is not tested as plain equality with zero. A percent of
        // 150 is capped at level 1.0, and 42 becomes 0.42.
        apply_companion_query(s, c.percent);
        EXPECT_FLOAT_EQ(s.level.load(), c.level) << c.percent;
        EXPECT_EQ(s.muted.load(), c.muted) << c.percent;
    }
}

// The program path is the base joined with "\Programs\Tunevoy\tunevoy.exe", whether or not the
// base ends in a backslash. It is marked resolved only when `exists` accepts it; with no base, or
// a base where the file is absent, the bare program name comes back.
TEST(CompanionProgram, LocalAppDataWhenTheProgramIsThere) {
    const std::string base = "C:\\Users\\A B\\AppData\\Local";
    const std::string full = base + "\\Programs\\Tunevoy\\tunevoy.exe";
    // Only the one full path exists, so any other candidate the lookup checks is reported as
    // missing.
    auto exists = [&](const std::string& p) { return p == full; };
    EXPECT_EQ(companion_program(base, exists).path, full);
    EXPECT_TRUE(companion_program(base, exists).resolved);
    EXPECT_EQ(companion_program(base + "\\", exists).path, full);
    EXPECT_EQ(companion_program(std::nullopt, exists).path, "tunevoy.exe");
    EXPECT_EQ(companion_program(std::string("C:\\Elsewhere"), exists).path, "tunevoy.exe");
    EXPECT_FALSE(companion_program(std::string("C:\\Elsewhere"), exists).resolved);
}

// Records every run as its arguments joined by spaces; answers a query with
// `query` and other commands with `commands_succeed`.
struct ScriptedRunner : CompanionRunner {
    // In the bridge tests, the worker thread calls `run` while the test thread calls `commands`,
    // so both take this lock.
    std::mutex mutex;
    std::vector<std::string> runs;
    // Holds the clock reading at each "now-playing" run, and is filled only when `clock` is set.
    // The worker tests use it to check the spacing between queries.
    std::vector<double> query_times;
    const Clock* clock = nullptr;
    // The default answer carries 40 in the seventh field, so a successful query shows level 0.4,
    // not muted.
    std::optional<std::string> query = "a\tb\tc\td\te\tf\t40";
    bool commands_succeed = true;

    std::optional<std::string> run(const std::vector<std::string>& args) override {
        std::lock_guard lock(mutex);
        std::string line;
        for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
        runs.push_back(line);
        // A run counts as a query when its first argument is "now-playing"; `args` must not be
        // empty.
        if (args[0] == "now-playing") {
            if (clock) query_times.push_back(clock->now());
            return query;
        }
        // Other commands succeed with empty output, or fail with nothing when `commands_succeed`
        // is false.
        return commands_succeed ? std::optional<std::string>("") : std::nullopt;
    }
    std::vector<std::string> commands() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& r : runs) {
            // `rfind` with position 0 is a prefix test. It keeps every run that is not a query, in
            // the order the runs were made.
            if (r.rfind("now-playing", 0) != 0) out.push_back(r);
        }
        return out;
    }
};

// Drives a CompanionWorker one turn at a time on the test thread, with a manual clock and a
// channel whose sender the test holds. The runner reads the same clock, so query times and clock
// readings are in the same seconds.
struct WorkerRig {
    ManualClock clock;
    ScriptedRunner runner;
    std::shared_ptr<CompanionState> state = std::make_shared<CompanionState>();
    Sender<CompanionCommand> tx;
    Receiver<CompanionCommand> rx;
    // The worker is declared after `state`, `runner` and `clock`, so those are built before it
    // uses them.
    CompanionWorker worker{state, runner, clock};
    // Counts every call of the wait, so a test can tell when the loop spins without cause.
    int turns = 0;
    // The time a wait may move the clock to (a command "arrives" then).
    double cap = 1e18;
    // The wait moves the manual clock by the time-out when nothing is queued.
    CompanionWorker::Wait wait = [this](Receiver<CompanionCommand>& r, double seconds) {
        ++turns;
        if (auto c = r.try_recv()) return c;
        // The step is clipped so the clock lands exactly on `cap` and never moves back. For
        // example, at 100.4 with `cap` 100.9 and a 1 s time-out, it moves 0.5 s.
        clock.advance(std::max(0.0, std::min(seconds, cap - clock.now())));
        return r.try_recv();
    };

    WorkerRig() {
        // The runner gets the clock here, so every query from the first turn on records its time.
        clock.set(100);
        runner.clock = &clock;
        auto [t, r] = make_channel<CompanionCommand>();
        tx = std::move(t);
        rx = std::move(r);
    }
    void send(CompanionCommand c) {
        // Each command is stamped with the current generation, so bumping `generation` afterwards
        // makes every earlier command stale.
        c.generation = state->generation.load();
        tx.send(c);
    }
    // Returning from `turn` with false, which means the channel is closed and drained, is recorded
    // as a fatal failure.
    void turn() { ASSERT_TRUE(worker.turn(rx, wait)); }
    // Turns until the clock reaches `until`.
    void run_until(double until) {
        cap = until;
        // The guard of 1000 turns keeps a worker that never moves the clock from hanging the test.
        // Resetting `cap` lets later single turns wait their full time-out.
        for (int guard = 0; clock.now() < until && guard < 1000; ++guard) turn();
        cap = 1e18;
    }
};

// The aggregate order is kind, level, then the mute flag, so `set_mute` passes a level of 0.
CompanionCommand set_volume(float level) {
    return {CompanionCommand::Kind::SetVolume, level};
}
CompanionCommand set_mute(bool on) { return {CompanionCommand::Kind::SetMute, 0, on}; }

TEST(CompanionWorker, QueuedVolumesCollapseIntoOneRunOfTheLast) {
    WorkerRig rig;
    for (int i = 1; i <= 20; ++i) rig.send(set_volume(float(i) / 100));
    rig.turn();
    // `runs` holds no query, so a turn that ran a command does not also query.
    EXPECT_EQ(rig.runner.runs, std::vector<std::string>{"volume 20"});
    EXPECT_FLOAT_EQ(rig.state->level.load(), 0.2f);
    EXPECT_FALSE(rig.state->muted.load());
    EXPECT_FLOAT_EQ(rig.state->last_audible_level(), 0.2f);
}

// Each level becomes a whole percent clamped to 0 through 100. For example, 1.7 runs "volume 100"
// and stores 1.0, while NaN and -3 run "volume 0" and store 0. Every "volume 0" shows muted, yet
// 0.004 keeps its own stored level of 0.004.
TEST(CompanionWorker, VolumeArgumentIsAClampedWholePercent) {
    struct Case {
        float level;
        const char* run;
        float stored;
        bool muted;
    };
    const Case cases[] = {
        {0.5f, "volume 50", 0.5f, false},
        {1.7f, "volume 100", 1.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), "volume 0", 0.0f, true},
        {-3.0f, "volume 0", 0.0f, true},
        {0.004f, "volume 0", 0.004f, true},
    };
    for (const Case& c : cases) {
        WorkerRig rig;
        rig.send(set_volume(c.level));
        rig.turn();
        ASSERT_EQ(rig.runner.commands(), std::vector<std::string>{c.run}) << c.level;
        EXPECT_FLOAT_EQ(rig.state->level.load(), c.stored) << c.level;
        EXPECT_EQ(rig.state->muted.load(), c.muted) << c.level;
    }
}

TEST(CompanionWorker, QueriesAtMostOnceASecondAndNeverSoonAfterACommand) {
    WorkerRig rig;
    rig.turn();  // never queried: at once
    ASSERT_EQ(rig.runner.query_times.size(), 1u);
    EXPECT_TRUE(rig.state->available.load());
    EXPECT_FLOAT_EQ(rig.state->level.load(), 0.4f);

    // A command 0.9 s after the query: the next query waits for the hold, and
    // the loop does not spin while it waits.
    rig.run_until(100.9);
    const double command_at = rig.clock.now();
    rig.send(set_volume(0.7f));
    const int turns_before = rig.turns;
    while (rig.runner.query_times.size() < 2 && rig.turns - turns_before < 10) rig.turn();
    ASSERT_EQ(rig.runner.query_times.size(), 2u);
    // The second query runs at least 0.5 s after the command, even though the one-second spacing
    // from the first query has already passed.
    EXPECT_GE(rig.runner.query_times[1] - command_at, 0.5 - 1e-9);
    // At most three turns means the wait uses the remaining hold as its time-out instead of waking
    // early.
    EXPECT_LE(rig.turns - turns_before, 3) << "the loop spins while the query is held back";

    // Commands every 0.3 s for four seconds, and refreshes between them.
    for (int i = 0; i < 14; ++i) {
        // `i % 9` cycles the level from 0.0 to 0.8, so some of these commands set 0 and mute.
        rig.send(set_volume(0.1f * float(i % 9)));
        rig.send(CompanionCommand{CompanionCommand::Kind::Refresh});
        rig.run_until(rig.clock.now() + 0.3);
    }
    rig.run_until(rig.clock.now() + 3);
    const auto& q = rig.runner.query_times;
    // Every gap between queries is at least a second; the 1e-9 allows for floating-point error in
    // the clock sums.
    for (size_t i = 1; i < q.size(); ++i) EXPECT_GE(q[i] - q[i - 1], 1.0 - 1e-9) << i;
    // About eight seconds of simulated time within 120 turns shows that the worker sleeps between
    // events.
    EXPECT_LE(rig.turns, 120);
}

TEST(CompanionWorker, RefreshWhileUnavailableKeepsTheCeiling) {
    WorkerRig rig;
    rig.runner.query = std::nullopt;  // the program is missing
    rig.turn();
    EXPECT_FALSE(rig.state->available.load());
    for (int i = 0; i < 10; ++i) {
        rig.send(CompanionCommand{CompanionCommand::Kind::Refresh});
        rig.run_until(rig.clock.now() + 0.2);
    }
    // Two seconds of refreshes five times a second: one query a second.
    EXPECT_LE(rig.runner.query_times.size(), 3u);
    EXPECT_GE(rig.runner.query_times.size(), 2u);
    EXPECT_FALSE(rig.state->available.load());
    // The level is still the -1 the state starts with, because a failed query leaves it untouched.
    EXPECT_FLOAT_EQ(rig.state->level.load(), -1.0f);
}

TEST(CompanionWorker, MissingProgramChangesNothing) {
    WorkerRig rig;
    rig.runner.query = std::nullopt;
    rig.runner.commands_succeed = false;
    rig.send(set_volume(0.3f));
    rig.send(set_mute(true));
    rig.run_until(102);
    EXPECT_FALSE(rig.state->available.load());
    EXPECT_FLOAT_EQ(rig.state->level.load(), -1.0f);
    EXPECT_FALSE(rig.state->muted.load());
    // Both commands are still attempted in order, even though neither changes the shown state.
    EXPECT_EQ(rig.runner.commands(), (std::vector<std::string>{"volume 30", "mute"}));
}

TEST(CompanionWorker, MuteThenUnmuteRestoresAtLeastFivePercent) {
    WorkerRig rig;
    rig.state->set_last_audible_level(0.02f);
    rig.send(set_mute(true));
    rig.turn();
    EXPECT_TRUE(rig.state->muted.load());
    rig.send(set_mute(false));
    rig.turn();
    // Unmuting restores the last audible level, but never below 5 percent: 0.02 becomes "volume
    // 5".
    EXPECT_EQ(rig.runner.commands(), (std::vector<std::string>{"mute", "volume 5"}));
    EXPECT_FALSE(rig.state->muted.load());
    EXPECT_FLOAT_EQ(rig.state->level.load(), 0.05f);
}

TEST(CompanionWorker, TheShownFlagDoesNotStopTheMute) {
    // The speaker sets the shown flag before the command is queued; the
    // worker still runs "mute", and a second mute is not run again.
    WorkerRig rig;
    rig.state->muted.store(true);
    rig.send(set_mute(true));
    rig.turn();
    rig.send(set_mute(true));
    rig.turn();
    // The second mute, sent while already muted, runs nothing.
    EXPECT_EQ(rig.runner.commands(), std::vector<std::string>{"mute"});
    EXPECT_TRUE(rig.state->muted.load());

    // A failed mute shows unmuted again.
    WorkerRig failing;
    failing.runner.commands_succeed = false;
    failing.state->muted.store(true);
    failing.send(set_mute(true));
    failing.turn();
    // When the mute command fails, the shown flag set beforehand is cleared again.
    EXPECT_FALSE(failing.state->muted.load());
}

TEST(CompanionWorker, CommandsSentBeforeAnAbandonAreDropped) {
    WorkerRig rig;
    rig.send(set_volume(0.3f));
    rig.state->generation.fetch_add(1);
    rig.send(set_volume(0.6f));
    rig.turn();
    // The first command carries generation 0 and is dropped after the bump to 1; only the command
    // stamped 1 runs.
    EXPECT_EQ(rig.runner.commands(), std::vector<std::string>{"volume 60"});
}

TEST(CompanionWorker, EndsWhenTheChannelCloses) {
    WorkerRig rig;
    rig.send(set_volume(0.3f));
    rig.tx.close();
    EXPECT_TRUE(rig.worker.turn(rig.rx, rig.wait));  // drains what was queued
    // A closed and empty channel makes `turn` return false, which ends the worker.
    EXPECT_FALSE(rig.worker.turn(rig.rx, rig.wait));
}

TEST(CompanionBridge, WorkerStartsOnTheFirstCommandAndEndsWithTheBridge) {
    auto runner = std::make_shared<ScriptedRunner>();
    std::shared_ptr<CompanionState> state;
    {
        CompanionBridge bridge(runner);
        state = bridge.shared_state();
        EXPECT_FALSE(state->worker_running.load());
        bridge.send(CompanionCommand{CompanionCommand::Kind::SetVolume, 0.25f});
        // `worker_running` is already true when `send` returns. The worker runs on a real thread,
        // so the checks below poll with a 10 s deadline.
        EXPECT_TRUE(state->worker_running.load());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runner->commands().empty() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(runner->commands(), std::vector<std::string>{"volume 25"});
    }
    // Leaving the scope destroyed the bridge, after which the worker must stop within the
    // deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (state->worker_running.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(state->worker_running.load());
}

TEST(CompanionBridge, CommandsAreDroppedWhenNoWorkerStarts) {
    int starts = 0;
    CompanionBridge bridge(std::make_shared<ScriptedRunner>(),
                           [&](auto, auto, Receiver<CompanionCommand>) {
                               ++starts;
                               return false;
                           });
    bridge.send(CompanionCommand{CompanionCommand::Kind::SetVolume, 0.25f});
    bridge.send(CompanionCommand{CompanionCommand::Kind::Refresh});
    // The starter returns false, so the bridge gets no worker. The second send does not try to
    // start one again, and neither command is run.
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace halvane::media
