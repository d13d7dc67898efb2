#pragma once
// The update page's state and logic: the view it shows, the registered job,
// the status line, the action button's steps, Back and Escape, and the
// draining of the jobs' events. Everything here runs on the UI thread; the
// jobs share only their channel and cancel flag with it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/channel.h"
#include "base/thread.h"
#include "base/geometry.h"
#include "update/update_types.h"

namespace halvane::update {

// The page's elements.
inline constexpr int kElemBack = 5203;
inline constexpr int kElemAction = 5204;

namespace view {
struct NotChecked {};
struct Checking {};
struct UpToDate {};
struct Available {
    UpdateInfo info;
};
struct Downloading {
    UpdateInfo info;
    uint8_t percent = 0;
};
struct ReadyToInstall {
    UpdateInfo info;
    InstallerFile file;
};
struct Failed {
    UpdateError error = UpdateError::Unreachable;
    std::optional<UpdateInfo> info;
};
}  // namespace view

using UpdateView = std::variant<view::NotChecked, view::Checking, view::UpToDate, view::Available,
                                view::Downloading, view::ReadyToInstall, view::Failed>;

// The running job: its thread (released, never joined), the receiving end
// of its events and the shared cancel flag.
struct UpdateJob {
    Thread thread;
    Receiver<UpdateEvent> events;
    std::shared_ptr<UpdateShared> shared;

    UpdateJob() = default;
    UpdateJob(UpdateJob&&) = default;
    UpdateJob& operator=(UpdateJob&& o) noexcept {
        release();
        thread = std::move(o.thread);
        events = std::move(o.events);
        shared = std::move(o.shared);
        return *this;
    }
    ~UpdateJob() { release(); }
    void release() {
        if (thread.joinable()) thread.detach();
    }
    bool cancelling() const { return shared && shared->cancel.load(); }
};

// The update fields of the application state.
struct UpdateState {
    bool update_page_shown = false;
    UpdateView update_view;
    std::optional<UpdateJob> update_job;
    std::string update_message;  // English, translated when drawn
    bool install_started = false;
};

// What the page needs from the program around it.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;
    virtual bool smoke_mode() = 0;
    virtual void invalidate() = 0;
    // Start a job on a thread named "halvane-update"; nullopt when no thread
    // could be created.
    virtual std::optional<Thread> start_check(Sender<UpdateEvent> events, std::shared_ptr<UpdateShared> shared) = 0;
    virtual std::optional<Thread> start_download(UpdateInfo info, Sender<UpdateEvent> events,
                                                      std::shared_ptr<UpdateShared> shared) = 0;
    // Something is being edited or dragged: the tray menu is open, a
    // drag-out, a File Shelf card drag or a tab drag runs, a planner text
    // field has the focus, or the template editor is open.
    virtual bool editing_in_progress() = 0;
    // Starts the stored installer with the single argument /S, without
    // waiting; false when it could not be started.
    virtual bool start_installer(const std::string& path) = 0;
    // Ends the program through its normal shutdown (WM_CLOSE).
    virtual void close_program() = 0;
};

// The settings page's update entry.
void open_update_page(UpdateState& s, UpdateHost& host);
void start_check(UpdateState& s, UpdateHost& host);
void start_download(UpdateState& s, UpdateHost& host, const UpdateInfo& info);
// The action button (element 5204).
void on_action(UpdateState& s, UpdateHost& host);
// Back (element 5203).
void on_back(UpdateState& s);
// Escape while the update page shows: true when it went back to the
// settings page.
bool on_escape(UpdateState& s);
// Takes the job's events without waiting; true when anything changed.
bool apply_update_events(UpdateState& s);

// The page's element under a page point, or -1.
int hit_test_update_page(const UpdateState& s, PointF p);

// What one frame of the page shows. Texts are English (translated when
// drawn); version is appended after a middle dot when not empty.
struct UpdatePageView {
    std::string_view title;
    std::string version;
    std::string_view second;  // empty: none
    bool progress = false;
    uint8_t percent = 0;
    std::string_view button;
    bool button_enabled = true;
    int hover = -1;
    int pressed = -1;
};
UpdatePageView update_page_view(const UpdateState& s, int hover, int pressed);

}  // namespace halvane::update
