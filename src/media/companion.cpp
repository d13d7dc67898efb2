/*
 * Drives an external command-line program to read and set volume and mute. On the UI side
 * CompanionBridge lazily starts a detached worker thread and sends commands over a channel, each
 * stamped with the current generation. CompanionWorker on that thread batches commands, runs them
 * through CompanionRunner, and queries the program at most once a second but never within half a
 * second of a command. Results go to the shared CompanionState, and abandon_pending bumps the
 * generation so commands already queued are dropped.
 */
#include "media/companion.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "base/thread.h"
#include "base/thread_name.h"

namespace halvane::media {

namespace {

constexpr double kQueryInterval = 1.0;  // at most one state query a second
constexpr double kCommandHold = 0.5;    // no query this soon after a command
// Levels at or below this count as muted.
constexpr float kAudible = 0.005f;
// Unmuting restores at least 5%, so an unmute never lands on a silent level.
constexpr float kUnmuteFloor = 0.05f;

float clamp_level(float level) {
    if (!(level > 0)) return 0;  // NaN too
    return std::min(level, 1.0f);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

float CompanionState::last_audible_level() const {
    std::lock_guard lock(mutex_);
    return last_audible_level_;
}

void CompanionState::set_last_audible_level(float level) {
    std::lock_guard lock(mutex_);
    last_audible_level_ = level;
}

// Example: 0.456 gives 45.6, rounded to 46.
int volume_percent(float level) { return int(std::lround(clamp_level(level) * 100.0f)); }

std::optional<double> parse_companion_volume(std::string_view output) {
    // The seventh tab-separated field (index 6) of the first line. Example:
    // "a\tb\tc\td\te\tf\t42.5\tx" gives "42.5"; a line with fewer fields gives nullopt.
    std::string_view line = take_line(output).value_or(std::string_view());
    std::string_view field;
    for (int index = 0;; ++index) {
        const size_t tab = line.find('\t');
        if (index == 6) {
            field = line.substr(0, tab);
            break;
        }
        if (tab == std::string_view::npos) return std::nullopt;
        line.remove_prefix(tab + 1);
    }
    while (!field.empty() && is_space(field.front())) field.remove_prefix(1);
    while (!field.empty() && is_space(field.back())) field.remove_suffix(1);
    if (field.empty()) return std::nullopt;
    double v = 0;
    // Fixed format accepts no exponent, the whole trimmed field must be consumed, and infinities
    // and NaN are refused by the isfinite test.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v,
                                           std::chars_format::fixed);
    if (ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

void apply_companion_query(CompanionState& state, double percent) {
    double p = percent / 100.0;
    if (!(p > 0)) p = 0;
    p = std::min(p, 1.0);
    // A near-silent reading is shown as muted while the level keeps the last audible one. Example:
    // 0 gives muted with the old level; 37 gives level 0.37, which is also remembered.
    if (p <= kAudible) {
        state.muted.store(true);
        state.level.store(state.last_audible_level());
    } else {
        state.muted.store(false);
        state.level.store(float(p));
        state.set_last_audible_level(float(p));
    }
}

CompanionProgram companion_program(const std::optional<std::string>& local_app_data,
                                   const std::function<bool(const std::string&)>& file_exists) {
    if (local_app_data && !local_app_data->empty()) {
        std::string path = *local_app_data;
        // A separator is added only when the folder lacks one, so both forms give one path.
        if (path.back() != '\\' && path.back() != '/') path += '\\';
        path += "Programs\\Tunevoy\\tunevoy.exe";
        if (file_exists && file_exists(path)) return {path, true};
    }
    // The bare name with false when the folder is unknown or the file is missing.
    return {"tunevoy.exe", false};
}

// --- the worker --------------------------------------------------------------------

CompanionWorker::CompanionWorker(std::shared_ptr<CompanionState> state, CompanionRunner& runner,
                                 const Clock& clock)
    : state_(std::move(state)), runner_(runner), clock_(clock) {}

double CompanionWorker::wait_seconds() const {
    const double now = clock_.now();
    // Before the first query or command the wait is 0, so the first turn queries at once.
    if (!last_query_ && !last_command_) return 0;
    double due = last_query_ ? *last_query_ + kQueryInterval : now;
    // Example: query at 10.0, command at 10.8, now 10.9: due is max(11.0, 11.3) = 11.3, so 0.4
    // seconds.
    if (last_command_) due = std::max(due, *last_command_ + kCommandHold);
    return std::max(0.0, due - now);
}

bool CompanionWorker::query_due(double now) const {
    if (last_query_ && now - *last_query_ < kQueryInterval) return false;
    if (last_command_ && now - *last_command_ < kCommandHold) return false;
    return true;
}

bool CompanionWorker::turn(Receiver<CompanionCommand>& rx, const Wait& wait) {
    // Everything already queued is drained into one batch after the first command arrives.
    std::optional<CompanionCommand> first = wait(rx, wait_seconds());
    if (first) {
        std::vector<CompanionCommand> batch{*first};
        while (auto next = rx.try_recv()) batch.push_back(*next);
        handle(batch);
    } else if (rx.closed()) {
        return false;
    }
    query_if_due();
    return true;
}

void CompanionWorker::handle(const std::vector<CompanionCommand>& batch) {
    const uint64_t generation = state_->generation.load();
    // Only the last current-generation SetVolume in a batch runs. Example: [volume 0.3, mute on,
    // volume 0.6] runs mute, then volume 0.6.
    size_t last_volume = batch.size();
    for (size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].generation == generation &&
            batch[i].kind == CompanionCommand::Kind::SetVolume) {
            last_volume = i;
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        const CompanionCommand& c = batch[i];
        if (c.generation != generation) continue;  // sent before a bind elsewhere
        switch (c.kind) {
            case CompanionCommand::Kind::SetVolume:
                if (i == last_volume) set_volume(c.level);
                break;
            case CompanionCommand::Kind::SetMute:
                set_mute(c.on);
                break;
            case CompanionCommand::Kind::Refresh:
                // The regular schedule already queries once a second; a
                // refresh only wakes the worker, so that a bind repeated on
                // every poll cannot start the program more often.
                break;
        }
    }
}

void CompanionWorker::set_volume(float level) {
    const float l = clamp_level(level);
    // State is updated only when the command succeeds; last_command_ is set either way, holding
    // off the next query.
    if (runner_.run({"volume", std::to_string(volume_percent(l))})) {
        state_->level.store(l);
        confirmed_muted_ = l <= kAudible;
        state_->muted.store(confirmed_muted_);
        if (l > kAudible) state_->set_last_audible_level(l);
    }
    last_command_ = clock_.now();
}

void CompanionWorker::set_mute(bool on) {
    if (on) {
        if (!confirmed_muted_) {
            // Mute runs only when not already confirmed muted, and stays unconfirmed when the run
            // fails.
            confirmed_muted_ = runner_.run({"mute"}).has_value();
        }
        state_->muted.store(confirmed_muted_);
    } else if (confirmed_muted_) {
        // Unmuting sets the last audible level, kept between kUnmuteFloor and 1, as a volume
        // command.
        const float l = std::min(std::max(state_->last_audible_level(), kUnmuteFloor), 1.0f);
        if (runner_.run({"volume", std::to_string(volume_percent(l))})) {
            state_->level.store(l);
            confirmed_muted_ = false;
        }
        state_->muted.store(confirmed_muted_);
    } else {
        // Nothing to undo: only the shared flag is cleared.
        state_->muted.store(false);
    }
    last_command_ = clock_.now();
}

void CompanionWorker::query_if_due() {
    if (query_due(clock_.now())) query();
}

void CompanionWorker::query() {
    // Stamped before the run, so a failing or slow run still counts for the interval.
    last_query_ = clock_.now();
    const std::optional<std::string> out = runner_.run({"now-playing", "--raw"});
    const std::optional<double> percent = out ? parse_companion_volume(*out) : std::nullopt;
    if (!percent) {
        // Unreadable output only marks the program unavailable; level and mute keep their last
        // values.
        state_->available.store(false);
        return;
    }
    apply_companion_query(*state_, *percent);
    // Resynced from the answer, so the next set_mute decides on the program's reported state.
    confirmed_muted_ = state_->muted.load();
    state_->available.store(true);
}

void CompanionWorker::run(Receiver<CompanionCommand>& rx) {
    const Wait wait = [](Receiver<CompanionCommand>& r, double seconds) {
        return r.recv_for(std::chrono::duration<double>(seconds));
    };
    while (turn(rx, wait)) {
    }
}

// --- the UI side ---------------------------------------------------------------------

namespace {

bool start_worker_thread(std::shared_ptr<CompanionState> state,
                         std::shared_ptr<CompanionRunner> runner,
                         Receiver<CompanionCommand> rx) {
    // Set before the start so the UI sees the worker as running; cleared when run returns or the
    // start fails.
    state->worker_running.store(true);
    const bool started =
        start_detached_thread("tirrel-tunevoy-worker", [state, runner, rx = std::move(rx)]() mutable {
            CompanionWorker worker(state, *runner, system_clock());
            worker.run(rx);
            state->worker_running.store(false);
        });
    if (!started) state->worker_running.store(false);
    return started;
}

}  // namespace

CompanionBridge::CompanionBridge(std::shared_ptr<CompanionRunner> runner, Starter starter)
    : runner_(std::move(runner)), starter_(std::move(starter)) {
    if (!starter_) starter_ = start_worker_thread;
}

// Closing the sender lets the worker's loop end once its queue is empty.
CompanionBridge::~CompanionBridge() { sender_.close(); }

Sender<CompanionCommand>* CompanionBridge::companion_sender() {
    // Only the first call tries to start the worker; with no runner, or after a failed start, it
    // returns nullptr from then on.
    if (!tried_) {
        tried_ = true;
        if (runner_) {
            auto [tx, rx] = make_channel<CompanionCommand>();
            if (starter_(state_, runner_, std::move(rx))) sender_ = std::move(tx);
        }
    }
    return sender_.is_open() ? &sender_ : nullptr;
}

void CompanionBridge::send(CompanionCommand command) {
    // Stamped at send time; the worker drops any command whose generation no longer matches.
    command.generation = state_->generation.load();
    if (Sender<CompanionCommand>* tx = companion_sender()) tx->send(command);
}

void CompanionBridge::abandon_pending() { state_->generation.fetch_add(1); }

}  // namespace halvane::media
