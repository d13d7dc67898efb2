#pragma once
// The bridge to Tunevoy, the companion player: its volume and mute are read
// and set through its command line by one worker thread
// ("tirrel-tunevoy-worker"), at most one state query a second and none
// within half a second of a volume or mute command.
//
// The UI thread sends CompanionCommand records and reads CompanionState; the
// worker owns the runs of the program. CompanionWorker is the loop without a
// thread, so that tests drive it with a fake runner and a manual clock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "base/clock.h"

namespace halvane::media {

// Shared between the UI thread and the worker, each field in its own cell.
struct CompanionState {
    std::atomic<float> level{-1.0f};  // 0..1, -1 unknown
    std::atomic<bool> muted{false};   // what the view shows
    std::atomic<bool> available{false};
    // Commands sent before the last bind to another player are dropped.
    std::atomic<uint64_t> generation{0};
    // Set while the worker thread runs.
    std::atomic<bool> worker_running{false};

    float last_audible_level() const;
    void set_last_audible_level(float level);

private:
    mutable std::mutex mutex_;
    float last_audible_level_ = 0.5f;
};

struct CompanionCommand {
    enum class Kind : uint8_t { SetVolume, SetMute, Refresh };
    Kind kind = Kind::Refresh;
    float level = 0;  // SetVolume
    bool on = false;  // SetMute
    uint64_t generation = 0;
};

// Runs the companion program with the arguments; its standard output when it
// exited with code 0, else nothing.
class CompanionRunner {
public:
    virtual ~CompanionRunner() = default;
    virtual std::optional<std::string> run(const std::vector<std::string>& args) = 0;
};

// The whole-percent argument of "volume": round(clamp(level, 0, 1) x 100),
// not-a-number as 0.
int volume_percent(float level);

// The volume in percent from the output of "now-playing" "--raw": the first
// line split at TAB, the seventh field trimmed and read as a decimal number.
// Nothing when there are fewer than seven fields or the field is not a
// finite number.
std::optional<double> parse_companion_volume(std::string_view output);

// Applies a successful query's percent to the state: at 0.5 % or less the
// companion is muted and the level shown is the last audible one.
void apply_companion_query(CompanionState& state, double percent);

// Where the program is: LOCALAPPDATA joined with
// "Programs\Tunevoy\tunevoy.exe" when that file exists, else the bare
// "tunevoy.exe" found through the search path.
struct CompanionProgram {
    std::string path;   // UTF-8
    bool resolved = false;  // an absolute path, not a search-path name
};
CompanionProgram companion_program(const std::optional<std::string>& local_app_data,
                                   const std::function<bool(const std::string&)>& file_exists);

// The worker loop, one turn at a time.
class CompanionWorker {
public:
    // Waits up to the given seconds for a command; empty on a time-out or
    // once the channel is closed.
    using Wait = std::function<std::optional<CompanionCommand>(Receiver<CompanionCommand>&, double)>;

    CompanionWorker(std::shared_ptr<CompanionState> state, CompanionRunner& runner,
                    const Clock& clock);

    // Seconds until the next state query is due (0 when it is due now).
    double wait_seconds() const;
    // One turn: wait for a command until the next query is due, handle the
    // batch of everything queued, then query when due. False once the
    // channel is closed and drained.
    bool turn(Receiver<CompanionCommand>& rx, const Wait& wait);
    // Handles one batch of commands in order (SetVolume: only the last runs).
    void handle(const std::vector<CompanionCommand>& batch);
    // Runs the state query when it is due.
    void query_if_due();

    // Runs the loop until the channel is closed.
    void run(Receiver<CompanionCommand>& rx);

private:
    bool query_due(double now) const;
    void set_volume(float level);
    void set_mute(bool on);
    void query();

    std::shared_ptr<CompanionState> state_;
    CompanionRunner& runner_;
    const Clock& clock_;
    std::optional<double> last_query_;
    std::optional<double> last_command_;
    // The companion's mute state as this worker last confirmed it (the
    // shared flag is only what the view shows).
    bool confirmed_muted_ = false;
};

// The UI side of the bridge: the state and the command sender, with the
// channel and the worker created on the first command. Destroying it closes
// the channel; the worker then ends on its own (a run in progress is not
// waited for).
class CompanionBridge {
public:
    // Starts the worker thread over the receiver; false when it could not be
    // started. Empty: a detached thread running CompanionWorker::run.
    using Starter = std::function<bool(std::shared_ptr<CompanionState>,
                                       std::shared_ptr<CompanionRunner>,
                                       Receiver<CompanionCommand>)>;

    explicit CompanionBridge(std::shared_ptr<CompanionRunner> runner, Starter starter = {});
    ~CompanionBridge();
    CompanionBridge(const CompanionBridge&) = delete;
    CompanionBridge& operator=(const CompanionBridge&) = delete;

    CompanionState& state() { return *state_; }
    const CompanionState& state() const { return *state_; }
    std::shared_ptr<CompanionState> shared_state() const { return state_; }

    // Queues a command (dropped silently when no worker runs).
    void send(CompanionCommand command);
    // Drops the commands queued but not yet started.
    void abandon_pending();

private:
    // The command sender, creating the channel and the worker on first use.
    Sender<CompanionCommand>* companion_sender();

    std::shared_ptr<CompanionRunner> runner_;
    Starter starter_;
    std::shared_ptr<CompanionState> state_ = std::make_shared<CompanionState>();
    Sender<CompanionCommand> sender_;
    bool tried_ = false;
};

}  // namespace halvane::media
