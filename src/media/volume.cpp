/*
 * Reads and changes one player's volume through one of three backends. ProcessVolume handles a
 * process image's Core Audio sessions, keeping a level, mute and session list cached for 250 ms.
 * CompanionVolume writes the bridge's shared state at once and sends the matching command.
 * AppleMusicPresence only checks for a window. PlayerVolume routes calls by lowercased player id
 * to whichever backend is bound. volume_tick drives bind, read and unbind from the page's tick,
 * and the bar, wheel and speaker helpers change the level or mute shown in MediaState.
 */
#include "media/volume.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvane::media {

namespace {

// Seconds; one window serves both the read cache and reuse of the session list for changes.
constexpr double kRefreshCache = 0.25;
constexpr double kPollInterval = 0.2;
constexpr double kRebindInterval = 2.0;
// Levels above this count as audible: they are remembered as the last audible level and they
// unmute.
constexpr float kAudible = 0.005f;

// Example: 1.3 gives 1 and -0.2 gives 0.
float clamp_level(float level) {
    if (!(level > 0)) return 0;  // NaN too
    return std::min(level, 1.0f);
}

// ASCII only, independent of the locale.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Column 0 is the player id and column 1 the image name. Row i must stay aligned with
// processes_[i], which both the constructor and process_backend index by row.
constexpr std::string_view kProcessPlayers[4][2] = {
    {"spotify", "spotify.exe"},
    {"chrome", "chrome.exe"},
    {"msedge", "msedge.exe"},
    {"soundcloud", "soundcloud.exe"},
};

}  // namespace

// For example, "C:\\Apps\\spotify.exe" gives "spotify.exe", and a path with no separator comes
// back whole.
std::string_view image_base_name(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool same_image_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

SessionList select_sessions(const std::vector<SessionRecord>& records, std::string_view image) {
    SessionList active, inactive;
    for (const SessionRecord& r : records) {
        // Any record whose pid is 0 or that has a failed field is dropped.
        if (r.pid == 0 || !r.image_path || !r.activity || !r.volume) continue;
        if (!same_image_name(image_base_name(*r.image_path), image)) continue;
        if (*r.activity == SessionActivity::Expired) continue;
        (*r.activity == SessionActivity::Active ? active : inactive).push_back(r.volume);
    }
    active.insert(active.end(), inactive.begin(), inactive.end());
    return active;
}

// --- ProcessVolume ---------------------------------------------------------------

ProcessVolume::ProcessVolume(std::string image, AudioSystem* system, const Clock& clock)
    : image_(std::move(image)), system_(system), clock_(clock) {}

// The clock is read before locking. A walk here also refreshes listed_, so set_level and set_mute
// can reuse it. Only the first session's level and mute are read. If there are no sessions or the
// read fails, the level becomes -1 and unknown. The lock order is mutex_, then audible_mutex_.
void ProcessVolume::refresh(bool force) {
    const double now = clock_.now();
    std::lock_guard lock(mutex_);
    if (!force && refreshed_at_ && now - *refreshed_at_ < kRefreshCache) return;
    listed_ = system_ ? system_->find_audio_sessions(image_) : SessionList{};
    listed_at_ = now;
    refreshed_at_ = now;
    std::optional<float> level;
    if (!listed_.empty()) level = listed_.front()->level();
    if (!level) {
        level_ = -1;
        muted_ = false;
        known_ = false;
        return;
    }
    level_ = clamp_level(*level);
    known_ = true;
    if (level_ > kAudible) {
        std::lock_guard audible(audible_mutex_);
        last_audible_ = level_;
    }
    muted_ = listed_.front()->mute().value_or(false);
}

// Called with mutex_ already held. It does not move refreshed_at_.
SessionList ProcessVolume::sessions_for_change(double now) {
    if (!listed_at_ || now - *listed_at_ >= kRefreshCache) {
        listed_ = system_ ? system_->find_audio_sessions(image_) : SessionList{};
        listed_at_ = now;
    }
    return listed_;
}

// If any one session accepts the level, it counts as set. The cached level and refreshed_at_ are
// updated so that a refresh within 250 ms keeps the written value instead of re-reading it.
bool ProcessVolume::set_level(float level) {
    const float l = clamp_level(level);
    const double now = clock_.now();
    std::lock_guard lock(mutex_);
    bool any = false;
    for (const auto& s : sessions_for_change(now)) {
        if (!s->set_level(l)) continue;
        any = true;
        // Setting the level does not unmute a session; the bar's rule is
        // that a level above 0 does.
        if (l > kAudible) s->set_mute(false);
    }
    if (!any) return false;
    level_ = l;
    known_ = true;
    if (l > kAudible) {
        muted_ = false;
        std::lock_guard audible(audible_mutex_);
        last_audible_ = l;
    }
    refreshed_at_ = now;
    return true;
}

bool ProcessVolume::set_mute(bool on) {
    const double now = clock_.now();
    std::lock_guard lock(mutex_);
    bool any = false;
    // set_mute comes first so the short-circuit never skips a session.
    for (const auto& s : sessions_for_change(now)) any = s->set_mute(on) || any;
    if (!any) return false;
    muted_ = on;
    refreshed_at_ = now;
    return true;
}

// An unknown backend answers at once, without a walk. Only a forced refresh, as bind does, can
// make it known. The lock is released before refresh because refresh locks the same non-recursive
// mutex. The state is checked again afterwards because the refresh may have lost every session.
int ProcessVolume::mute_state() {
    {
        std::lock_guard lock(mutex_);
        if (!known_) return kMuteUnknown;
    }
    refresh(false);
    std::lock_guard lock(mutex_);
    if (!known_) return kMuteUnknown;
    return muted_ ? kMuted : kUnmuted;
}

float ProcessVolume::level() const {
    std::lock_guard lock(mutex_);
    return level_;
}

// Drops both caches so the next refresh walks anew.
void ProcessVolume::reset() {
    std::lock_guard lock(mutex_);
    level_ = -1;
    known_ = false;
    muted_ = false;
    refreshed_at_.reset();
    listed_.clear();
    listed_at_.reset();
}

// --- CompanionVolume -----------------------------------------------------------

CompanionVolume::CompanionVolume(std::shared_ptr<CompanionRunner> runner,
                                 CompanionBridge::Starter starter)
    : bridge_(std::move(runner), std::move(starter)) {}

void CompanionVolume::refresh() {
    bridge_.send(CompanionCommand{CompanionCommand::Kind::Refresh});
}

// The shared state is written before the command is sent, so reads show the new level at once. The
// level is not clamped here.
void CompanionVolume::set_level(float level) {
    CompanionState& s = bridge_.state();
    s.level.store(level);
    if (level > kAudible) {
        s.muted.store(false);
        s.set_last_audible_level(level);
    }
    bridge_.send(CompanionCommand{CompanionCommand::Kind::SetVolume, level});
}

void CompanionVolume::set_mute(bool on) {
    bridge_.state().muted.store(on);
    bridge_.send(CompanionCommand{CompanionCommand::Kind::SetMute, 0, on});
}

int CompanionVolume::mute_state() const {
    const CompanionState& s = bridge_.state();
    // A level that is negative or NaN counts as unknown.
    if (!s.available.load() || !(s.level.load() >= 0)) return kMuteUnknown;
    return s.muted.load() ? kMuted : kUnmuted;
}

float CompanionVolume::level() const { return bridge_.state().level.load(); }

// --- AppleMusicPresence ----------------------------------------------------------

void AppleMusicPresence::check() { present_ = system_ != nullptr && system_->apple_music_window(); }

// --- PlayerVolume --------------------------------------------------------------

bool is_volume_player(std::string_view id) {
    // Comparison is on the lowercased id: the four process players plus "tunevoy" and
    // "applemusic".
    const std::string l = lower_ascii(id);
    for (const auto& p : kProcessPlayers) {
        if (l == p[0]) return true;
    }
    return l == "tunevoy" || l == "applemusic";
}

// system_ is declared before processes_, so it is already initialised when its pointer is handed
// to each backend. Each ProcessVolume gets the image name from column 1.
PlayerVolume::PlayerVolume(std::shared_ptr<AudioSystem> system,
                           std::shared_ptr<CompanionRunner> runner, const Clock& clock,
                           CompanionBridge::Starter starter)
    : system_(std::move(system)),
      processes_{ProcessVolume(std::string(kProcessPlayers[0][1]), system_.get(), clock),
                 ProcessVolume(std::string(kProcessPlayers[1][1]), system_.get(), clock),
                 ProcessVolume(std::string(kProcessPlayers[2][1]), system_.get(), clock),
                 ProcessVolume(std::string(kProcessPlayers[3][1]), system_.get(), clock)},
      companion_(std::move(runner), std::move(starter)),
      apple_music_(system_.get()) {}

// Exact, case-sensitive match, so callers pass lowercased ids as bind does.
ProcessVolume* PlayerVolume::process_backend(std::string_view id) {
    for (size_t i = 0; i < processes_.size(); ++i) {
        if (id == kProcessPlayers[i][0]) return &processes_[i];
    }
    return nullptr;
}

// An empty or unknown id resets nothing.
void PlayerVolume::reset_backend(std::string_view id) {
    if (ProcessVolume* p = process_backend(id)) p->reset();
    if (id == "tunevoy") companion_.reset();
    if (id == "applemusic") apple_music_.reset();
}

void PlayerVolume::bind(std::string_view player) {
    const std::string id = lower_ascii(player);
    // Rebinding the same player keeps its state and only forces a fresh read. For example,
    // bind("Spotify") binds "spotify" and runs processes_[0].refresh(true).
    if (id != bound_) reset_backend(bound_);
    bound_ = id;
    if (ProcessVolume* p = process_backend(id)) p->refresh(true);
    if (id == "tunevoy") companion_.refresh();
    if (id == "applemusic") apple_music_.check();
}

void PlayerVolume::unbind() {
    reset_backend(bound_);
    bound_.clear();
}

VolumeReading PlayerVolume::read() {
    // Apple Music and unknown ids fall through to the default reading: kMuteUnknown and -1.
    if (ProcessVolume* p = process_backend(bound_)) return {p->mute_state(), p->level()};
    if (bound_ == "tunevoy") return {companion_.mute_state(), companion_.level()};
    // Apple Music: presence only; no level is ever known.
    return {};
}

void PlayerVolume::set_level(float level) {
    // Only a process or companion backend acts; the result of ProcessVolume::set_level is ignored.
    if (ProcessVolume* p = process_backend(bound_)) p->set_level(level);
    if (bound_ == "tunevoy") companion_.set_level(level);
}

void PlayerVolume::set_mute(bool muted) {
    if (ProcessVolume* p = process_backend(bound_)) p->set_mute(muted);
    if (bound_ == "tunevoy") companion_.set_mute(muted);
}

// --- the page's volume ----------------------------------------------------------

bool volume_tick(PlayerVolume& volume, VolumeView& view, MediaState& media, double now,
                 bool page_shown) {
    if (!page_shown) {
        // Already unbound: nothing to do and no repaint.
        if (volume.bound_player().empty()) return false;
        volume.unbind();
        const bool changed = media.volume_level != -1.0f;
        media.volume_level = -1;
        // Both deadlines are set to now, so the first tick after the page reappears polls and
        // rebinds at once.
        view.poll_at = now;
        view.rebind_at = now;
        return changed;
    }
    // No polling during a drag, so a read cannot overwrite the dragged level.
    if (media.volume_dragging || now < view.poll_at) return false;
    view.poll_at = now + kPollInterval;
    const std::string player = lower_ascii(media.player);
    if (now >= view.rebind_at || volume.bound_player() != player ||
        (is_volume_player(player) && media.volume_level < 0)) {
        view.rebind_at = now + kRebindInterval;
        volume.bind(player);
    }
    const VolumeReading r = volume.read();
    // An unknown mute state, a negative level or a NaN level all show as -1.
    float level = r.mute_state == kMuteUnknown ? -1.0f : r.level;
    if (!(level >= 0)) level = -1;
    const bool muted = r.mute_state == kMuted;
    // A repaint is needed only when the shown level or mute changed.
    if (level == media.volume_level && muted == media.muted) return false;
    media.volume_level = level;
    media.muted = muted;
    return true;
}

// 426 and 90 are kVolumeX and kVolumeWidth. For example, x = 471 gives 0.5; x below 426 gives 0
// and x above 516 gives 1.
float bar_level(float page_x) { return clamp_level((page_x - 426.0f) / 90.0f); }

// One 120-unit notch moves the level by 0.04. For example, 0.5 with delta 240 gives 0.58.
float wheel_level(float level, int delta) {
    return clamp_level(level + float(delta) / 120.0f * 0.04f);
}

bool in_wheel_area(PointF page) {
    // This spans x from 394 to 540 and y within 16 of kTransportY.
    return page.x >= 394 && page.x < 540 && std::abs(page.y - 218.0f) <= 16;
}

bool apply_volume_level(PlayerVolume& volume, MediaState& media, float level) {
    // An unknown level, -1 or NaN, blocks any change.
    if (!(media.volume_level >= 0)) return false;
    const float l = clamp_level(level);
    volume.set_level(l);
    media.volume_level = l;
    if (l > 0) media.muted = false;
    return true;
}

bool toggle_mute(PlayerVolume& volume, MediaState& media) {
    if (!(media.volume_level >= 0)) return false;
    // The shown state flips first, and then the new state is sent to the bound player.
    media.muted = !media.muted;
    volume.set_mute(media.muted);
    return true;
}

}  // namespace halvane::media
