/*
 * The worker's loop and the real world it runs against. run_lyrics_worker takes the newest queued
 * request and answers it from the cache unless it is forced. Otherwise it runs lookups on the
 * kLyricsAttemptWaits schedule, sending Busy before the second attempt, and a request arriving
 * during a wait preempts the lookup. SystemLyricsWorld supplies HTTP through one session opened on
 * first use, the two clocks and the waits on the channel. start_lyrics_worker wires both channels
 * and the shared online flag into a detached thread.
 */
#include "lyrics/lyrics_worker.h"

#include <chrono>
#include <cmath>

#include "base/clock.h"
#include "base/thread.h"
#include "lyrics/lyrics_cache.h"

namespace halvane {

namespace {

// A null flag counts as off.
bool online_now(const std::shared_ptr<const std::atomic<bool>>& online) { return online && online->load(); }

}  // namespace

void run_lyrics_worker(Receiver<LyricsRequest> requests, Sender<LyricsResult> results,
                       std::shared_ptr<const std::atomic<bool>> online, const LyricsWorkerConfig& config,
                       LyricsWorld& world) {
    const auto send = [&](LyricsResult result) {
        if (config.services.observe) config.services.observe(result.key, result.state);
        return results.send(std::move(result));
    };
    // A request that came in during a wait is handled next, ahead of blocking on the channel.
    std::optional<LyricsRequest> preempting;
    for (;;) {
        LyricsRequest request;
        if (preempting) {
            request = std::move(*preempting);
            preempting.reset();
        } else {
            auto next = requests.recv();
            if (!next) return;  // every sender is gone
            request = std::move(*next);
        }
        // Checked once a request is in hand, so a flag cleared while the thread was blocked ends
        // it before any work.
        if (!online_now(online)) return;
        // Only the newest of the queued requests is handled.
        while (auto newer = requests.try_recv()) request = std::move(*newer);

        if (!request.force) {
            if (auto cached = read_cache(config.data_folder, request.title, request.artist, world.unix_now())) {
                if (!send(LyricsResult{request.key, std::move(*cached)})) return;
                continue;
            }
        }

        const LyricsTrack track{request.title, request.artist, request.album, request.duration};
        LyricsState outcome{LyricsKind::NetworkError, {}};
        // Attempt 1 waits 0 s and runs at once; if it ends in NetworkError, attempt 2 sends Busy,
        // waits 2 s and tries again. After 15 failed attempts the outcome stays NetworkError.
        for (size_t n = 1; n <= kLyricsAttemptWaits.size(); ++n) {
            if (n == 2 && !send(LyricsResult{request.key, LyricsState{LyricsKind::Busy, {}}})) return;
            // Only a nonzero wait gives a newer request the chance to cut in.
            if (const int seconds = kLyricsAttemptWaits[n - 1]; seconds > 0) {
                std::optional<LyricsRequest> arrived;
                const auto end = world.wait(requests, seconds, arrived);
                if (end == LyricsWorld::WaitEnd::Closed) return;
                // A timeout falls through to the attempt; a new request leaves the attempts with
                // the lookup unfinished.
                if (end == LyricsWorld::WaitEnd::Request && arrived) {
                    preempting = std::move(arrived);
                    break;
                }
            }
            // All requests of one lookup share its deadline.
            const auto deadline = world.steady_now() + config.services.lookup_deadline;
            const http::HttpGet get = [&](const std::string& url) {
                if (!online_now(online)) return http::Result::failed(http::Failure::Cancelled);
                return world.http_get(url, deadline);
            };
            outcome = lookup_lyrics(track, config.services, get);
            // Turned off meanwhile: the outcome is dropped and the thread ends.
            if (!online_now(online)) return;
            if (outcome.kind != LyricsKind::NetworkError) break;
        }
        // An abandoned lookup is neither cached nor sent; the newer request is read at the loop's
        // top.
        if (preempting) continue;  // the lookup in hand is abandoned
        write_cache(config.data_folder, request.title, request.artist, outcome, world.unix_now());
        if (!send(LyricsResult{request.key, std::move(outcome)})) return;
    }
}

http::Result SystemLyricsWorld::http_get(const std::string& url, std::chrono::steady_clock::time_point deadline) {
    // A failed open leaves session_ empty, so the next call tries again.
    if (!session_) {
        session_ = http::Session::open(http::SessionOptions{lyrics_user_agent()});
        if (!session_) return http::Result::failed(http::Failure::Transport);
    }
    // The callback keeps its own reference to the flag for as long as the request runs.
    auto online = online_;
    return session_->get(url, lyrics_request_options(
                                  deadline, [online](std::string_view) { return online_now(online); }));
}

std::chrono::steady_clock::time_point SystemLyricsWorld::steady_now() { return std::chrono::steady_clock::now(); }

int64_t SystemLyricsWorld::unix_now() {
    const double t = system_clock().wall_time();
    // A non-finite wall time gives 0.
    return std::isfinite(t) ? static_cast<int64_t>(std::floor(t)) : 0;
}

LyricsWorld::WaitEnd SystemLyricsWorld::wait(Receiver<LyricsRequest>& requests, double seconds,
                                             std::optional<LyricsRequest>& request) {
    request = requests.recv_for(std::chrono::duration<double>(seconds));
    if (request) return WaitEnd::Request;
    // A timeout and a close both leave no request; closed() tells them apart.
    return requests.closed() ? WaitEnd::Closed : WaitEnd::TimedOut;
}

std::optional<LyricsWorkerHandle> start_lyrics_worker(LyricsWorkerConfig config) {
    auto [request_tx, request_rx] = make_channel<LyricsRequest>();
    auto [result_tx, result_rx] = make_channel<LyricsResult>();
    // The thread sees the flag only as const, so only the handle's end can clear it.
    auto online = std::make_shared<std::atomic<bool>>(true);
    auto body = [rx = std::move(request_rx), tx = std::move(result_tx),
                 flag = std::shared_ptr<const std::atomic<bool>>(online), config = std::move(config)]() mutable {
        SystemLyricsWorld world(flag);
        run_lyrics_worker(std::move(rx), std::move(tx), flag, config, world);
    };
    // No handle is returned when the thread fails to start, so the caller keeps NotFound.
    if (!start_detached_thread("lyrics-worker", std::move(body))) return std::nullopt;
    return LyricsWorkerHandle{std::move(request_tx), std::move(result_rx), std::move(online)};
}

}  // namespace halvane
