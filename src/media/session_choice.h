#pragma once
// Which published session the notch shows and which one a command acts on.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/media_broker.h"

namespace halvane::media {

// What the choice gathers about each published session.
struct SessionInfo {
    std::string aumid;
    bool playing = false;
    bool is_current = false;
};

// The AUMID of the session chosen last, shared by the worker and the command
// threads; empty at start.
class StickySessionId {
public:
    std::string get() const {
        std::lock_guard lock(mutex_);
        return id_;
    }
    void set(std::string id) {
        std::lock_guard lock(mutex_);
        id_.swap(id);
    }
    void clear() { set(std::string()); }

private:
    mutable std::mutex mutex_;
    std::string id_;
};

// The process's one sticky id.
StickySessionId& sticky_session_id();

// The index of the session the ten passes pick among `sessions` (in the
// broker's order), or -1 when none is recognised.
int pick_session(const std::vector<SessionInfo>& sessions, const std::string& sticky);

struct SessionChoice {
    bool error = false;                      // GetSessions failed
    std::unique_ptr<MediaSession> session;   // null: no session
};

// Gathers the sessions, picks one and makes it the sticky choice (or clears
// the sticky id when none is recognised).
SessionChoice choose_session(MediaManager& manager, StickySessionId& sticky);

// The session whose AUMID is the sticky id, whatever its state; otherwise
// the result of choose_session.
SessionChoice session_for_command(MediaManager& manager, StickySessionId& sticky);

}  // namespace halvane::media
