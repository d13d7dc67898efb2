/*
 * Picks which published media session the notch shows and which one a command goes to.
 * choose_session collects each session's AUMID, playing flag and whether it is the broker's
 * current session, hands these to pick_session, and records the winner's AUMID in the shared
 * StickySessionId. That stickiness feeds back into later choices as one of the pass criteria.
 * session_for_command prefers the exact sticky session before falling back to a fresh choice.
 */
#include "media/session_choice.h"

#include <array>
#include <optional>

namespace halvane::media {

namespace {

// One priority rule: each true flag is a requirement, and a false flag leaves that fact unchecked.
struct Pass {
    bool is_current = false;
    bool sticky = false;
    bool music_app = false;
    bool playing = false;
};

// Every pass also requires a recognised player.
constexpr std::array<Pass, 10> kPasses = {{
    {true, false, false, true},
    {false, true, false, true},
    {false, false, true, true},
    {false, false, false, true},
    {true, false, true, false},
    {false, true, true, false},
    {false, false, true, false},
    {true, false, false, false},
    {false, true, false, false},
    {false, false, false, false},
}};

}  // namespace

StickySessionId& sticky_session_id() {
    // Never destroyed: command threads may still hold it while the process
    // ends.
    static StickySessionId* const id = new StickySessionId;
    return *id;
}

int pick_session(const std::vector<SessionInfo>& sessions, const std::string& sticky) {
    // Computed once per session so classify_player runs once, not once per pass.
    struct Facts {
        bool known = false;
        bool music = false;
        bool sticky = false;
    };
    std::vector<Facts> facts(sessions.size());
    for (size_t i = 0; i < sessions.size(); ++i) {
        const auto id = classify_player(sessions[i].aumid);
        facts[i].known = id.has_value();
        // A recognised player other than the two browser ids counts as a music app.
        facts[i].music = id && *id != "chrome" && *id != "msedge";
        facts[i].sticky = !sticky.empty() && sessions[i].aumid == sticky;
    }
    // Passes go in priority order and sessions in broker order, so the first match wins. For
    // example, with a playing "chrome" session first and a paused music app second, neither
    // current nor sticky, passes one to three fail and pass four returns index 0.
    for (const Pass& p : kPasses) {
        for (size_t i = 0; i < sessions.size(); ++i) {
            const Facts& f = facts[i];
            // An unrecognised player is never picked, whatever its flags.
            if (!f.known) continue;
            if (p.is_current && !sessions[i].is_current) continue;
            if (p.sticky && !f.sticky) continue;
            if (p.music_app && !f.music) continue;
            if (p.playing && !sessions[i].playing) continue;
            return static_cast<int>(i);
        }
    }
    return -1;
}

SessionChoice choose_session(MediaManager& manager, StickySessionId& sticky) {
    std::optional<std::string> current_aumid;
    if (auto current = manager.current_session()) current_aumid = current->aumid();

    auto sessions = manager.sessions();
    // On a failed listing the sticky id is left as it was.
    if (!sessions) return SessionChoice{true, nullptr};

    std::vector<SessionInfo> infos;
    infos.reserve(sessions->size());
    for (auto& s : *sessions) {
        SessionInfo info;
        info.aumid = s->aumid().value_or(std::string());
        const auto status = s->playback_status();
        info.playing = status && *status == kPlaybackPlaying;
        info.is_current = current_aumid && *current_aumid == info.aumid;
        infos.push_back(std::move(info));
    }

    const int chosen = pick_session(infos, sticky.get());
    if (chosen < 0) {
        // With no recognised session, the stale sticky id is dropped so it cannot steer the next
        // choice.
        sticky.clear();
        return SessionChoice{};
    }
    sticky.set(infos[static_cast<size_t>(chosen)].aumid);
    return SessionChoice{false, std::move((*sessions)[static_cast<size_t>(chosen)])};
}

SessionChoice session_for_command(MediaManager& manager, StickySessionId& sticky) {
    const std::string id = sticky.get();
    // The sticky session is taken even if it is paused or no longer first by the passes, so a
    // command reaches the session the notch chose. A failed listing here falls through to
    // choose_session, which lists again.
    if (!id.empty()) {
        if (auto sessions = manager.sessions()) {
            for (auto& s : *sessions) {
                const auto aumid = s->aumid();
                if (aumid && *aumid == id) return SessionChoice{false, std::move(s)};
            }
        }
    }
    return choose_session(manager, sticky);
}

}  // namespace halvane::media
