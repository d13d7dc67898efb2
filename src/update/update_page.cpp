/*
 * Drives the update page on the UI thread. User actions start a check or download job through the
 * host, apply_update_events drains that job's channel and moves update_view between its states,
 * and update_page_view turns the state into text for drawing. Only one job lives in s.update_job
 * at a time: starting another sets the old one's cancel flag and drops it. Progress events only
 * touch the percent of a Downloading view, while any other event, or a closed channel without one,
 * ends the job and goes through apply_final. Once install_started is set, no action is taken.
 */
#include "update/update_page.h"

namespace halvane::update {

namespace {

// Registers a new job in place of the old one, whose cancel flag is set and
// whose thread is released.
template <typename Start>
bool start_job(UpdateState& s, Start&& start) {
    // The message is cleared even when the new job then fails to start.
    s.update_message.clear();
    auto shared = std::make_shared<UpdateShared>();
    // The old job is cancelled and released before the new one starts, and its receiver goes with
    // it, so any event it still sends is dropped.
    if (s.update_job) {
        if (s.update_job->shared) s.update_job->shared->cancel.store(true);
        s.update_job.reset();
    }
    auto [tx, rx] = make_channel<UpdateEvent>();
    std::optional<Thread> thread = start(std::move(tx), shared);
    // On failure s.update_job stays empty, so the previous job is gone either way, and the caller
    // shows a Failed view.
    if (!thread) return false;
    UpdateJob job;
    job.thread = std::move(*thread);
    job.events = std::move(rx);
    job.shared = std::move(shared);
    s.update_job.emplace(std::move(job));
    return true;
}

// Gives the release info held by Available, Downloading and ReadyToInstall, and by Failed when it
// came from a download; every other view gives null.
const UpdateInfo* info_of(const UpdateView& v) {
    if (const auto* a = std::get_if<view::Available>(&v)) return &a->info;
    if (const auto* d = std::get_if<view::Downloading>(&v)) return &d->info;
    if (const auto* r = std::get_if<view::ReadyToInstall>(&v)) return &r->info;
    if (const auto* f = std::get_if<view::Failed>(&v)) return f->info ? &*f->info : nullptr;
    return nullptr;
}

// A cancel sets the message and ignores the event. It returns to Available when a download was
// running, so "Update now" can restart it, and to NotChecked after a check.
void apply_final(UpdateState& s, UpdateEvent event, bool was_cancelled) {
    auto* downloading = std::get_if<view::Downloading>(&s.update_view);
    if (was_cancelled) {
        s.update_message = "Update cancelled";
        if (downloading) {
            UpdateInfo info = std::move(downloading->info);
            s.update_view = view::Available{std::move(info)};
        } else {
            s.update_view = view::NotChecked{};
        }
        return;  // the event goes with this scope (an installer is deleted)
    }
    // A failed download keeps its info so "Try again" restarts the download; a failed check has
    // none and retries the check.
    if (auto* failed = std::get_if<Failed>(&event)) {
        std::optional<UpdateInfo> info;
        if (downloading) info = std::move(downloading->info);
        s.update_view = view::Failed{failed->error, std::move(info)};
    } else if (auto* ready = std::get_if<InstallerReady>(&event)) {
        if (downloading) {
            UpdateInfo info = std::move(downloading->info);
            s.update_view = view::ReadyToInstall{std::move(info), std::move(ready->file)};
        } else {
            // An InstallerReady that arrives outside a Downloading view is not kept: its file is
            // released and the page shows InvalidInfo.
            ready->file.reset();
            s.update_view = view::Failed{UpdateError::InvalidInfo, std::nullopt};
        }
    } else if (std::holds_alternative<UpToDate>(event)) {
        s.update_view = view::UpToDate{};
    } else if (auto* available = std::get_if<Available>(&event)) {
        s.update_view = view::Available{std::move(available->info)};
    }
}

}  // namespace

void open_update_page(UpdateState& s, UpdateHost& host) {
    if (host.smoke_mode()) return;
    s.update_page_shown = true;
    // Checks automatically only while nothing has been checked yet; any later state is shown as it
    // stands.
    if (std::holds_alternative<view::NotChecked>(s.update_view)) start_check(s, host);
    host.invalidate();
}

void start_check(UpdateState& s, UpdateHost& host) {
    const bool started = start_job(s, [&](Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> shared) {
        return host.start_check(std::move(tx), std::move(shared));
    });
    if (started) {
        s.update_view = view::Checking{};
    } else {
        s.update_view = view::Failed{UpdateError::Unreachable, std::nullopt};
    }
}

void start_download(UpdateState& s, UpdateHost& host, const UpdateInfo& info) {
    const UpdateInfo copy = info;  // info may live in the view replaced below
    const bool started = start_job(s, [&](Sender<UpdateEvent> tx, std::shared_ptr<UpdateShared> shared) {
        return host.start_download(copy, std::move(tx), std::move(shared));
    });
    if (started) {
        // The download starts at 0 percent until the first Progress event arrives.
        s.update_view = view::Downloading{copy, 0};
    } else {
        s.update_view = view::Failed{UpdateError::Unreachable, copy};
    }
}

void on_action(UpdateState& s, UpdateHost& host) {
    if (host.smoke_mode() || s.install_started) return;
    // While a job runs, the button acts as Cancel. Only the flag is set here, and the job stays in
    // s.update_job until apply_update_events takes its final event; meanwhile the page shows
    // "Cancelling update".
    if (s.update_job) {
        if (s.update_job->shared) s.update_job->shared->cancel.store(true);
        host.invalidate();
        return;
    }
    if (auto* ready = std::get_if<view::ReadyToInstall>(&s.update_view)) {
        if (host.editing_in_progress()) {
            s.update_message = "Finish editing before installing";
        } else if (host.start_installer(ready->file.path())) {
            // set_keep keeps the file from being deleted when the view goes away, as the started
            // installer still needs it; the program then closes.
            ready->file.set_keep();
            s.install_started = true;
            host.close_program();
        } else {
            s.update_message = "Could not start the installer";
        }
        host.invalidate();
        return;
    }
    // From Available, or from a Failed view that kept a download's info, the button downloads;
    // from any other view it checks again.
    const bool download = std::holds_alternative<view::Available>(s.update_view) ||
                          std::holds_alternative<view::Failed>(s.update_view);
    if (const UpdateInfo* info = info_of(s.update_view); download && info != nullptr) {
        start_download(s, host, *info);
    } else {
        start_check(s, host);
    }
    host.invalidate();
}

void on_back(UpdateState& s) { s.update_page_shown = false; }

bool on_escape(UpdateState& s) {
    if (!s.update_page_shown) return false;
    s.update_page_shown = false;
    return true;
}

bool apply_update_events(UpdateState& s) {
    bool changed = false;
    // Keeps draining past progress events so a final event in the same batch is applied in this
    // call; it returns early when the channel is empty but still open.
    while (s.update_job) {
        UpdateJob& job = *s.update_job;
        std::optional<UpdateEvent> event = job.events.try_recv();
        if (!event) {
            if (!job.events.closed()) return changed;
            // The job ended without a final event.
            event.emplace(Failed{UpdateError::Unreachable});
        }
        if (const auto* progress = std::get_if<Progress>(&*event)) {
            if (auto* d = std::get_if<view::Downloading>(&s.update_view)) {
                d->percent = std::min<uint8_t>(progress->percent, 100);
                changed = true;
            }
            continue;
        }
        const bool was_cancelled = job.cancelling();
        if (job.shared) job.shared->cancel.store(true);
        s.update_job.reset();  // releases the thread and drops the receiver
        apply_final(s, std::move(*event), was_cancelled);
        changed = true;
    }
    return changed;
}

int hit_test_update_page(const UpdateState& s, PointF p) {
    // The button row covers y 208 to 233. Back covers x 24 to 107 and the action button x 236 to
    // 415. A disabled action button gives -1, so the click does nothing.
    if (p.y < 208 || p.y >= 234) return -1;
    if (p.x >= 24 && p.x < 108) return kElemBack;
    const bool disabled = s.install_started || (s.update_job && s.update_job->cancelling());
    if (!disabled && p.x >= 236 && p.x < 416) return kElemAction;
    return -1;
}

UpdatePageView update_page_view(const UpdateState& s, int hover, int pressed) {
    UpdatePageView v;
    v.hover = hover;
    v.pressed = pressed;
    if (const UpdateInfo* info = info_of(s.update_view)) v.version = info->version;
    std::visit(
        [&](const auto& state) {
            using T = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<T, view::NotChecked>) {
                v.title = "Check for updates";
                v.second = "Manual update checks";
                v.button = "Check for updates";
            } else if constexpr (std::is_same_v<T, view::Checking>) {
                v.title = "Checking for updates";
                v.button = "Cancel";
            } else if constexpr (std::is_same_v<T, view::UpToDate>) {
                v.title = "You have the latest version";
                v.button = "Check for updates";
            } else if constexpr (std::is_same_v<T, view::Available>) {
                v.title = "New version available";
                v.second = "Download and verify the installer";
                v.button = "Update now";
            } else if constexpr (std::is_same_v<T, view::Downloading>) {
                // At 100 percent the whole body has arrived and the job is verifying and storing
                // it, so the title changes while the bar stays.
                v.title = state.percent >= 100 ? "Verifying the installer" : "Downloading the update";
                v.progress = true;
                v.percent = state.percent;
                v.button = "Cancel";
            } else if constexpr (std::is_same_v<T, view::ReadyToInstall>) {
                v.title = "Ready to install";
                v.second = "Halvane will restart after installation";
                v.button = "Install and restart";
            } else {
                v.title = update_error_message(state.error);
                v.button = "Try again";
            }
        },
        s.update_view);
    // A message replaces the second line, except under a progress bar.
    if (!s.update_message.empty() && !v.progress) v.second = s.update_message;
    const bool cancelling = s.update_job && s.update_job->cancelling();
    // While cancelling, the title, version, second line and bar are overridden whatever the view
    // is.
    if (cancelling) {
        v.title = "Cancelling update";
        v.version.clear();
        v.second = {};
        v.progress = false;
    }
    v.button_enabled = !s.install_started && !cancelling;
    return v;
}

}  // namespace halvane::update
