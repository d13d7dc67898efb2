#pragma once
// Per-player volume: the backends of the players (Core Audio sessions of a
// process image, the companion bridge, the Apple Music presence check), the
// PlayerVolume router the UI thread owns, and the Now Playing page's volume
// actions (the poll on the tick, the bar, the wheel and the speaker).
//
// The platform is reached through AudioSystem; tests give a fake.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/geometry.h"
#include "media/companion.h"
#include "media/media_state.h"

namespace halvane::media {

// The volume control of one audio session. Each call may fail.
class SessionVolume {
public:
    virtual ~SessionVolume() = default;
    virtual std::optional<float> level() = 0;
    virtual std::optional<bool> mute() = 0;
    virtual bool set_level(float level) = 0;
    virtual bool set_mute(bool on) = 0;
};
using SessionList = std::vector<std::shared_ptr<SessionVolume>>;

enum class SessionActivity : uint8_t { Inactive, Active, Expired };

// What the walk over an endpoint's sessions learned of one session; an
// empty field is a call that failed.
struct SessionRecord {
    uint32_t pid = 0;
    std::optional<std::string> image_path;  // full path, UTF-8
    std::optional<SessionActivity> activity;
    std::shared_ptr<SessionVolume> volume;
};

// The part of a path after its last backslash (or slash).
std::string_view image_base_name(std::string_view path);
// Equal ignoring the case of ASCII letters.
bool same_image_name(std::string_view a, std::string_view b);
// The sessions of the wanted image: pid 0, failed and expired sessions left
// out; active ones first, then inactive ones, each in the given order.
SessionList select_sessions(const std::vector<SessionRecord>& records, std::string_view image);

// The platform's audio sessions and windows.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    // The sessions of every active render endpoint whose process has this
    // image name (see select_sessions).
    virtual SessionList find_audio_sessions(std::string_view image) = 0;
    // A visible, titled top-level window of "applemusic.exe" exists.
    virtual bool apple_music_window() = 0;
};

// Mute states as `read` gives them.
inline constexpr int kUnmuted = 0;
inline constexpr int kMuted = 1;
inline constexpr int kMuteUnknown = 2;

// Backend of a player known by its process image name.
class ProcessVolume {
public:
    ProcessVolume(std::string image, AudioSystem* system, const Clock& clock);

    // Reads the first session's level and mute; unless forced, nothing when
    // the last refresh is under 250 ms old.
    void refresh(bool force);
    // Sets every session's level (a level above 0.005 also unmutes them);
    // false when no session took it.
    bool set_level(float level);
    bool set_mute(bool on);
    // kUnmuted, kMuted, or kMuteUnknown while no session is known.
    int mute_state();
    float level() const;
    // Forgets the level (on a bind to another player).
    void reset();

    const std::string& image() const { return image_; }

private:
    // The session list for a change: the last walk's when it is under
    // 250 ms old, else a new walk.
    SessionList sessions_for_change(double now);

    std::string image_;
    AudioSystem* system_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    float level_ = -1;
    bool muted_ = false;
    bool known_ = false;
    std::optional<double> refreshed_at_;
    SessionList listed_;
    std::optional<double> listed_at_;
    mutable std::mutex audible_mutex_;
    float last_audible_ = -1;
};

// Backend of "tunevoy": the bridge's shared state and its commands.
class CompanionVolume {
public:
    explicit CompanionVolume(std::shared_ptr<CompanionRunner> runner,
                             CompanionBridge::Starter starter = {});
    void reset() { bridge_.abandon_pending(); }
    void refresh();
    void set_level(float level);
    void set_mute(bool on);
    int mute_state() const;
    float level() const;
    CompanionBridge& bridge() { return bridge_; }

private:
    CompanionBridge bridge_;
};

// Backend of "applemusic": presence only.
class AppleMusicPresence {
public:
    explicit AppleMusicPresence(AudioSystem* system) : system_(system) {}
    void check();
    void reset() { present_ = false; }
    bool present() const { return present_; }

private:
    AudioSystem* system_;
    bool present_ = false;
};

// True for the six player ids.
bool is_volume_player(std::string_view id);

struct VolumeReading {
    int mute_state = kMuteUnknown;
    float level = -1;
};

// The router: one backend per player id, bound to the shown player while the
// Now Playing page is visible. UI thread only.
class PlayerVolume {
public:
    PlayerVolume(std::shared_ptr<AudioSystem> system, std::shared_ptr<CompanionRunner> runner,
                 const Clock& clock, CompanionBridge::Starter starter = {});

    void bind(std::string_view player);
    void unbind();
    VolumeReading read();
    void set_level(float level);
    // The mute toggle's new state, to the bound player.
    void set_mute(bool muted);

    const std::string& bound_player() const { return bound_; }
    ProcessVolume* process_backend(std::string_view id);
    CompanionVolume& companion() { return companion_; }

private:
    void reset_backend(std::string_view id);

    std::shared_ptr<AudioSystem> system_;
    std::string bound_;
    std::array<ProcessVolume, 4> processes_;
    CompanionVolume companion_;
    AppleMusicPresence apple_music_;
};

// The volume fields of the Now Playing page and its two deadlines.
struct VolumeView {
    double poll_at = 0;
    double rebind_at = 0;
};

// The tick: polls the bound player every 200 ms while the page is shown and
// no drag runs (rebinding every 2 s, on a player change, or while a volume
// player's level is unknown), unbinds when the page is gone. True when the
// page must be repainted.
bool volume_tick(PlayerVolume& volume, VolumeView& view, MediaState& media, double now,
                 bool page_shown);

// The level of a bar press or drag at page x.
float bar_level(float page_x);
// The level after a wheel turn over the controls (delta in wheel units).
float wheel_level(float level, int delta);
// The wheel's area on the page.
bool in_wheel_area(PointF page);
// Sets a level from the bar or the wheel: nothing while the level is
// unknown; a level above 0 clears the mute shown. True when it acted.
bool apply_volume_level(PlayerVolume& volume, MediaState& media, float level);
// The speaker click: nothing while the level is unknown. True when it acted.
bool toggle_mute(PlayerVolume& volume, MediaState& media);

}  // namespace halvane::media
