#pragma once
// Frame pacing: which pace the next frames need, and the pacer thread's loop
// that produces the frame ticks at that pace.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace halvane {

enum class PaceMode : uint8_t { Idle = 0, Steady = 1, Animating = 2, Slow = 3 };

// What the end of a frame tick knows when it picks the next pace.
struct PaceInputs {
    bool geometry_changed = false;        // the notch was resized or moved this tick
    bool smoke_mode = false;
    bool page_transition_moving = false;  // tab switch or its slide under way
    bool shelf_drag = false;
    bool drag_out = false;
    bool animation_changed = false;       // some animated value still moves
    bool panel_open = false;
    bool now_playing_with_music = false;  // panel open on Now Playing, music playing
    bool reduced_motion = false;
    bool playing = false;
    bool collapsed_lyrics_growing = false;  // visible but not yet at full width
};

// The collapsed lyrics line shows (LyricsShown above the invisible limit)
// but its width has not reached the current line's width.
constexpr bool lyrics_growing(double shown, double width, double line_width) {
    return shown > 0.001 && width + 0.5 < line_width;
}

PaceMode choose_pace_mode(const PaceInputs& in);

// Counts idle ticks with the panel closed and says when to trim the working
// set: once, on the 30th such tick in a row.
class IdleTrimCounter {
public:
    bool on_tick(PaceMode mode, bool panel_open);
    int count() const { return count_; }

private:
    int count_ = 0;
};

// A wait that the UI thread can end early.
//
// An unpark leaves a token that the next wait consumes, so an unpark that
// comes before the wait is not lost. A platform that waits on something other
// than this class's condition variable (a kernel event next to a timer, say)
// installs a wake hook: unpark() calls it, under the parker's lock, after
// setting the token.
class Parker {
public:
    using WakeHook = void (*)(void* context);

    // Waits up to `seconds`; returns early when unparked. True when an unpark
    // (now or earlier) ended the wait.
    bool park_for(double seconds);
    void unpark();

    // Takes the token left by an unpark; true when there was one.
    bool take_token();
    // Installs (or with nullptr removes) the hook; once this returns, an
    // earlier hook is no longer called.
    void set_wake_hook(WakeHook hook, void* context);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool token_ = false;
    WakeHook hook_ = nullptr;
    void* hook_context_ = nullptr;
};

// The pacer's view of the platform.
class PacerPlatform {
public:
    virtual ~PacerPlatform() = default;
    // Monotonic seconds.
    virtual double now() = 0;
    // Waits for the compositor's next frame; false on failure.
    virtual bool dwm_flush() = 0;
    // The display refresh rate in Hz as reported (may be nonsense).
    virtual int refresh_rate() = 0;
    // A parkable sleep of at most `seconds`.
    virtual void sleep(double seconds) = 0;
    // Whether the coming sleeps must end close to their deadlines (every mode
    // but Idle) or may be as coarse as the system timer likes (Idle, which
    // also lets the machine keep its slow default timer). The loop calls it
    // only on a change and always leaves it off when it returns.
    virtual void set_precise_waits(bool on) = 0;
    // Delivers one tick synchronously.
    virtual void send_tick() = 0;
};

// Shared by the UI thread and the pacer thread; whoever ends last frees it.
struct PacerShared {
    std::atomic<bool> running{true};
    std::atomic<uint8_t> mode{static_cast<uint8_t>(PaceMode::Idle)};
    Parker parker;
};

// Sets the pace to Animating for input; returns true when the pacer must be
// woken because it was waiting in Idle or Slow.
bool wake_for_input(PacerShared& shared);

// Frame interval from a reported refresh rate (outside 24..500 Hz: 60 Hz).
double frame_interval(int refresh_rate);

// The pacer loop; returns when the running flag is cleared. max_ticks bounds
// the loop for tests (0 = no bound).
void run_frame_pacer(PacerPlatform& platform, PacerShared& shared, uint64_t max_ticks = 0);

}  // namespace halvane
