// The update jobs on "halvane-update" threads over WinHTTP, and the
// installer hand-off.
#include "update/update_system.h"

#include "base/handles_win.h"

#include <utility>

#include "base/http.h"
#include "base/text.h"
#include "base/thread.h"
#include "base/version.h"
#include "update/update_jobs.h"

namespace halvane::update {

namespace {

// The Windows UpdateSystem. Each start call builds a fresh JobEnvironment and runs the job on a
// new "halvane-update" thread. The installer and close requests go straight to CreateProcessW and
// PostMessageW.
class WinUpdateSystem final : public UpdateSystem {
public:
    WinUpdateSystem(HWND window, UINT message, UpdateServer server)
        : window_(window), message_(message), server_(std::move(server)) {}

    std::optional<Thread> start_check(Sender<UpdateEvent> events, std::shared_ptr<UpdateShared> shared) override {
        // The lambda takes the environment, event sender and cancel flag by move, so the thread
        // holds everything it uses on its own.
        return spawn([env = environment(), events = std::move(events), shared = std::move(shared)]() mutable {
            run_check_job(env, std::move(events), std::move(shared));
        });
    }

    std::optional<Thread> start_download(UpdateInfo info, Sender<UpdateEvent> events,
                                              std::shared_ptr<UpdateShared> shared) override {
        return spawn([env = environment(), info = std::move(info), events = std::move(events),
                      shared = std::move(shared)]() mutable {
            run_download_job(env, std::move(info), std::move(events), std::move(shared));
        });
    }

    bool start_installer(const std::string& path) override {
        const std::u16string app = utf8_to_utf16(path);
        // Kept mutable because CreateProcessW needs a writable buffer for its command line.
        std::u16string command = installer_command_line(path);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // The application name is the stored file itself: with only a command
        // line, Windows would search for a program at each space of the path.
        if (!CreateProcessW(reinterpret_cast<const wchar_t*>(app.c_str()), reinterpret_cast<wchar_t*>(command.data()),
                            nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            return false;
        }
        // The program never waits on the installer, so both handles are closed right away and the
        // process runs on by itself.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    // Posted, not sent, so the call returns at once and the window closes later through its
    // message loop.
    void close_program() override { PostMessageW(window_, WM_CLOSE, 0, 0); }

private:
    template <typename Job>
    static std::optional<Thread> spawn(Job job) {
        return start_thread("halvane-update", std::move(job));
    }

    // Everything a job needs, by value: the job may outlive the window and
    // this object.
    JobEnvironment environment() const {
        // Copies of the handle and message number are captured instead of this, so post() reads no
        // member of this object.
        const HWND window = window_;
        const UINT message = message_;
        return job_environment(server_, [window, message] { PostMessageW(window, message, 0, 0); });
    }

    HWND window_;
    UINT message_;
    UpdateServer server_;
};

}  // namespace

// Copies the server's endpoint, key, deadlines and observer, and adds the program version, the
// steady clock and the HTTP getter. An empty observe stays empty.
JobEnvironment job_environment(const UpdateServer& server, std::function<void()> post) {
    JobEnvironment env;
    env.endpoint = server.endpoint;
    env.key_text = server.key_text;
    env.program_version = std::string(base::kVersion);
    env.now = [] { return std::chrono::steady_clock::now(); };
    env.check_deadline = server.check_deadline;
    env.download_deadline = server.download_deadline;
    env.observe = server.observe;
    env.post = std::move(post);
    env.http_get = [](const std::string& url, const http::RequestOptions& options) {
        // Each request opens its own session with the program's User-Agent. When no session can be
        // opened, the getter returns a Transport failure.
        auto session = http::Session::open(http::SessionOptions{std::string(base::kUserAgent)});
        if (!session) return http::Result::failed(http::Failure::Transport);
        return session->get(url, options);
    };
    return env;
}

// Converts the integer window and message to their Win32 types. Every progress post and the close
// request go to this window.
std::unique_ptr<UpdateSystem> make_update_system(uintptr_t window, uint32_t progress_message, UpdateServer server) {
    return std::make_unique<WinUpdateSystem>(reinterpret_cast<HWND>(window), UINT(progress_message),
                                             std::move(server));
}

}  // namespace halvane::update
