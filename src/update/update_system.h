#pragma once
// The platform side of updating: starting the jobs on their threads, waking
// the UI thread, starting the installer and closing the program. The
// program's is make_update_system (Windows); tests use fakes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/thread.h"
#include "update/update_jobs.h"
#include "update/update_types.h"

namespace halvane::update {

class UpdateSystem {
public:
    virtual ~UpdateSystem() = default;
    // Starts a job on a thread named "halvane-update"; nullopt when no thread
    // could be created.
    virtual std::optional<Thread> start_check(Sender<UpdateEvent> events, std::shared_ptr<UpdateShared> shared) = 0;
    virtual std::optional<Thread> start_download(UpdateInfo info, Sender<UpdateEvent> events,
                                                      std::shared_ptr<UpdateShared> shared) = 0;
    // Runs "<path>" /S without waiting; false when it could not be started.
    virtual bool start_installer(const std::string& path) = 0;
    // Posts WM_CLOSE to the window.
    virtual void close_program() = 0;
};

// Where the jobs go, the key they verify with and how long each may take.
struct UpdateServer {
    std::string endpoint;  // "https://host" in the program
    std::string key_text;  // 44 characters of base64
    std::chrono::seconds check_deadline = kCheckDeadline;
    std::chrono::seconds download_deadline = kDownloadDeadline;
    // Sees each job event before it is sent; test builds of the program log
    // them. Empty in the program.
    std::function<void(const UpdateEvent& event)> observe;
};

// The program's server and key: the build's constants in halvane.exe;
// test builds of the program link their own.
UpdateServer program_update_server();

// What the program's jobs run with: WinHTTP with the program's User-Agent,
// the steady clock, and post() after each delivered event. Windows only.
JobEnvironment job_environment(const UpdateServer& server, std::function<void()> post);

// The jobs against the server, posting progress_message to the window after
// each event. Windows only.
std::unique_ptr<UpdateSystem> make_update_system(uintptr_t window, uint32_t progress_message, UpdateServer server);

// The command line the installer is started with: the path in quotes, then /S.
std::u16string installer_command_line(const std::string& path);

}  // namespace halvane::update
