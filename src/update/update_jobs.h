#pragma once
// The two background jobs: the check (clean old installers, fetch and verify
// the manifest, compare versions) and the download (fetch, verify, store,
// read back and hold the installer). Each sends exactly one final event on
// its channel, and posts after every event it delivers.
//
// The jobs take the endpoint, the key, the request function and the clock as
// parameters: the program passes its HTTPS server and its built-in key; the
// tests a loopback server, a key made in the test and scripted answers.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/channel.h"
#include "base/http.h"
#include "update/update_types.h"

namespace halvane::update {

// Each job's request, reads included, ends this long after the job starts,
// however slowly the server answers.
inline constexpr std::chrono::seconds kCheckDeadline{60};
inline constexpr std::chrono::seconds kDownloadDeadline{60};
inline constexpr int64_t kStaleInstallerSeconds = 86400;

using UpdateHttpGet = std::function<http::Result(const std::string& url, const http::RequestOptions& options)>;

struct JobEnvironment {
    // "https://<host>" (no trailing slash); the request paths are appended.
    std::string endpoint;
    // The signing key as 44 characters of base64.
    std::string key_text;
    // The running program's version.
    std::string program_version;
    UpdateHttpGet http_get;
    // The monotonic clock the deadline is set and checked on.
    std::function<std::chrono::steady_clock::time_point()> now;
    std::chrono::seconds check_deadline = kCheckDeadline;
    std::chrono::seconds download_deadline = kDownloadDeadline;
    // Wakes the UI thread (posts the progress message); called after each
    // delivered event.
    std::function<void()> post;
    // Called with each event before it is sent; test builds of the program
    // log them. Empty in the program.
    std::function<void(const UpdateEvent& event)> observe;
    // Called between storing the installer and reading it back; tests use it
    // to alter the stored file. Empty in the program.
    std::function<void(const std::string& path)> after_store;
};

// The settings both requests share, with the job's deadline.
http::RequestOptions update_request_options(std::chrono::steady_clock::time_point deadline);

// The installer's request path for a version text.
std::string installer_path(const std::string& version);

// Deletes "update-*.exe" files at least a day old from the updates folder
// (wall-clock seconds now); every error is ignored.
void clean_updates_folder(int64_t now_seconds);

void run_check_job(const JobEnvironment& env, Sender<UpdateEvent> events, std::shared_ptr<UpdateShared> shared);
void run_download_job(const JobEnvironment& env, UpdateInfo info, Sender<UpdateEvent> events,
                      std::shared_ptr<UpdateShared> shared);

}  // namespace halvane::update
