/*
 * Runs the update check and download jobs and turns each outcome into one final UpdateEvent. Both
 * jobs build their request from update_request_options and map request failures to UpdateError
 * through request_error; their after_read callback turns false once the shared cancel flag is set.
 * The check reads and verifies the manifest with read_manifest, then compares versions. The
 * download checks the body length, verifies the Ed25519 signature over the whole body, then has
 * store write the bytes to a fresh file, read them back for comparison and hand the still-open
 * reader to the InstallerFile. Every event passes through deliver: observe first, then send, then
 * post.
 */
#include "update/update_jobs.h"

#include <algorithm>
#include <array>

#include "update/manifest.h"
#include "update/signature.h"
#include "update/update_files.h"

namespace halvane::update {

namespace {

// Chunk size shared by the HTTP reads and by the read-back comparison buffer in store.
constexpr size_t kReadSize = 32768;
// Caps the buffer reserved up front for a download. A 1 MiB installer reserves 256 KiB, while a
// 100 KiB one reserves its full size.
constexpr size_t kReserveCap = 262144;

// TooLarge is reported as InvalidInfo and Cancelled as Cancelled; every other failure counts as
// Unreachable. The trailing return covers a value outside the listed cases.
UpdateError request_error(http::Failure f) {
    switch (f) {
        case http::Failure::TooLarge: return UpdateError::InvalidInfo;
        case http::Failure::Cancelled: return UpdateError::Cancelled;
        case http::Failure::Transport:
        case http::Failure::Deadline:
        case http::Failure::Status: return UpdateError::Unreachable;
    }
    return UpdateError::Unreachable;
}

void deliver(const JobEnvironment& env, Sender<UpdateEvent>& events, UpdateEvent event) {
    if (env.observe) env.observe(event);
    // An undeliverable event is dropped here; a dropped InstallerReady
    // deletes its file.
    if (events.send(std::move(event)) && env.post) env.post();
}

bool cancelled(const UpdateShared& shared) { return shared.cancel.load(); }

int64_t wall_seconds() {
    const auto ns = system_time_ns();
    // A clock before 1970 yields 0. Then clean_updates_folder removes only files modified at or
    // before -86400, which in practice is none.
    return ns ? int64_t(*ns / 1000000000u) : 0;
}

// Stores the verified bytes and proves the stored copy equals them; the
// returned file holds the read handle.
std::variant<InstallerFile, UpdateError> store(const JobEnvironment& env, const std::string& bytes) {
    const auto folder = updates_folder();
    if (!folder || !create_folders(*folder)) return UpdateError::SaveFailed;
    const auto ns = system_time_ns();
    if (!ns) return UpdateError::SaveFailed;
    // The process id plus the nanosecond time makes a name clash unlikely; if one happens anyway,
    // create_new_file fails and the job reports SaveFailed. The "update-" prefix and ".exe" suffix
    // are what clean_updates_folder matches.
    const std::string name =
        "update-" + std::to_string(current_process_id()) + "-" + std::to_string(*ns) + ".exe";
    const std::string path = join_path(*folder, name);

    auto writer = create_new_file(path);
    if (!writer) return UpdateError::SaveFailed;
    // From here on every failure deletes the file.
    InstallerFile file(path, &remove_file);
    const bool written = writer->write(as_bytes(bytes));
    // The writer shared the file with nobody, so it must be closed before open_read_back can open
    // the path.
    writer.reset();
    if (!written) return UpdateError::SaveFailed;
    if (env.after_store) env.after_store(path);

    auto reader = open_read_back(path);
    if (!reader) return UpdateError::SaveFailed;
    const auto size = reader->size();
    if (!size) return UpdateError::SaveFailed;
    // A length or content mismatch means the stored copy is not the bytes that were verified, so
    // it counts as a bad signature rather than a save failure.
    if (*size != bytes.size()) return UpdateError::BadSignature;
    std::array<uint8_t, kReadSize> piece{};
    size_t offset = 0;
    while (offset < bytes.size()) {
        const size_t want = std::min(piece.size(), bytes.size() - offset);
        const auto got = reader->read(std::span<uint8_t>(piece.data(), want));
        if (!got) return UpdateError::SaveFailed;
        // The file ended early: it changed after its length was read.
        if (*got == 0) return UpdateError::BadSignature;
        if (!std::equal(piece.begin(), piece.begin() + std::ptrdiff_t(*got),
                        reinterpret_cast<const uint8_t*>(bytes.data()) + offset)) {
            return UpdateError::BadSignature;
        }
        offset += *got;
    }
    // The reader stays open inside the InstallerFile, so while it is held others may read the
    // verified file but not write or delete it.
    file.hold(std::move(reader));
    return file;
}

}  // namespace

http::RequestOptions update_request_options(std::chrono::steady_clock::time_point deadline) {
    http::RequestOptions o;
    o.timeouts = http::Timeouts{5000, 5000, 5000, 8000};
    o.follow_redirects = false;
    o.disable_cookies = true;
    o.disable_authentication = true;
    o.extra_headers = "Cache-Control: no-cache\r\n";
    o.read_size = kReadSize;
    o.deadline = deadline;
    o.only_ok_status = true;
    return o;
}

std::string installer_path(const std::string& version) {
    return "/releases/Halvane-Tirrel-Setup-x64-" + version + ".exe";
}

void clean_updates_folder(int64_t now_seconds) {
    const auto folder = updates_folder();
    if (!folder) return;
    const auto entries = list_folder(*folder);
    if (!entries) return;
    constexpr std::string_view kPrefix = "update-";
    constexpr std::string_view kSuffix = ".exe";
    for (const FolderEntry& e : *entries) {
        const std::string_view name = e.name;
        if (name.size() < 7 || name.substr(0, kPrefix.size()) != kPrefix || name.size() < kSuffix.size() ||
            name.substr(name.size() - kSuffix.size()) != kSuffix) {
            continue;
        }
        // Directories and links are skipped even when their names match, so deletion never acts on
        // a link's target.
        if (e.directory || e.link) continue;
        // Keeps entries younger than kStaleInstallerSeconds. With now at 100000, a file modified
        // at 13600 is removed (13600 > 13600 is false), while one modified at 13601 is kept.
        if (e.modified > now_seconds - kStaleInstallerSeconds) continue;
        remove_file(join_path(*folder, e.name));
    }
}

void run_check_job(const JobEnvironment& env, Sender<UpdateEvent> events, std::shared_ptr<UpdateShared> shared) {
    const auto finish = [&](UpdateEvent e) { deliver(env, events, std::move(e)); };
    // Old installers are removed at every check, before the manifest request.
    clean_updates_folder(wall_seconds());

    http::RequestOptions options = update_request_options(env.now() + env.check_deadline);
    options.body_cap = kManifestBodyCap;
    // Tells the request whether to go on after each read; it turns false once the shared cancel
    // flag is set.
    options.after_read = [&](std::string_view) { return !cancelled(*shared); };
    const http::Result r = env.http_get(env.endpoint + "/update.json", options);
    if (!r.has_response()) return finish(Failed{request_error(r.failure)});
    if (r.status() != 200) return finish(Failed{UpdateError::Unreachable});

    const ManifestResult m = read_manifest(r.response->body, env.key_text);
    if (!m.info) return finish(Failed{m.error});
    finish(compare_versions(*m.info, env.program_version));
}

void run_download_job(const JobEnvironment& env, UpdateInfo info, Sender<UpdateEvent> events,
                      std::shared_ptr<UpdateShared> shared) {
    const auto finish = [&](UpdateEvent e) { deliver(env, events, std::move(e)); };
    // The size must lie between 1 and kMaxInstallerSize, which also keeps the percent division
    // below from dividing by zero.
    if (info.size < 1 || info.size > kMaxInstallerSize) return finish(Failed{UpdateError::InvalidInfo});

    http::RequestOptions options = update_request_options(env.now() + env.download_deadline);
    options.body_cap = size_t(info.size);
    options.reserve = std::min<size_t>(size_t(info.size), kReserveCap);
    unsigned last_sent = 0;
    options.after_read = [&](std::string_view body) {
        // Percent of the announced size read so far; for example, 3 MiB of 8 MiB gives 37. An
        // event is sent at 100 and whenever the value is at least 5 above the last one sent, and
        // last_sent records the exact value, not a multiple of 5.
        const auto percent = unsigned(uint64_t(body.size()) * 100 / info.size);
        if (percent == 100 || percent >= last_sent + 5) {
            last_sent = percent;
            deliver(env, events, Progress{uint8_t(percent)});
        }
        return !cancelled(*shared);
    };
    const http::Result r = env.http_get(env.endpoint + installer_path(info.version), options);
    if (!r.has_response()) return finish(Failed{request_error(r.failure)});
    if (r.status() != 200) return finish(Failed{UpdateError::Unreachable});
    const std::string& bytes = r.response->body;
    // The length is checked against the announced size before the more costly signature check.
    if (bytes.size() != info.size) return finish(Failed{UpdateError::InvalidInfo});

    const auto key = decode_public_key(env.key_text);
    // The whole body is verified in memory before anything touches the disk. A key text that does
    // not decode also counts as a bad signature.
    if (!key || !verify_ed25519(*key, info.installer_signature, as_bytes(bytes))) {
        return finish(Failed{UpdateError::BadSignature});
    }
    // A cancel that arrives during verification still stops the job before anything is stored.
    if (cancelled(*shared)) return finish(Failed{UpdateError::Cancelled});

    auto stored = store(env, bytes);
    if (auto* error = std::get_if<UpdateError>(&stored)) return finish(Failed{*error});
    finish(InstallerReady{std::move(std::get<InstallerFile>(stored))});
}

}  // namespace halvane::update
