// The fake-broker build of the program: halvane.exe's own sources with this
// scripted broker linked in place of the system's. One player ("Spotify.exe",
// or the AUMID in HALVANE_FAKE_PLAYER) plays a list of two tracks with cover
// art (or, with HALVANE_FAKE_TRACKS="title|title|...", a track of each of
// those titles); every command it receives is appended to
// "fake-broker-commands.txt" in the current folder as "<command> <AUMID>",
// and "next" and "previous" move along the list. HALVANE_FAKE_PLAYER=none
// leaves the broker without sessions.
//
// For the cost harness, with HALVANE_FRAME_COUNTS naming a file, the frames
// the window drew, those it handed over and their pixels are written to it
// ("<frames> <presents> <pixels>") five times a second while they change.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_win.h"
#include "lyrics/lyrics_lookup.h"
#include "media/art_images.h"
#include "media/fake_broker.h"
#include "support/event_log.h"
#include "support/lyrics_services_env.h"

namespace halvane::media {

namespace {

using testing::FakeBroker;
using testing::FakeSession;
using testing::Rgb;

constexpr int64_t kSecond = 10'000'000;

struct Track {
    std::string title;
    std::string artist;
    std::string album;
    Rgb colour;
};

const std::vector<Track>& tracks() {
    static const std::vector<Track> list = [] {
        std::vector<Track> out;
        constexpr Rgb kRed{230, 40, 30};
        constexpr Rgb kBlue{30, 60, 230};
        const char* titles = std::getenv("HALVANE_FAKE_TRACKS");
        if (titles == nullptr || *titles == '\0') {
            out.push_back({"First Fake Track", "Halvane Test Artist", "Fake Album", kRed});
            out.push_back({"Second Fake Track", "Halvane Test Artist", "Fake Album", kBlue});
            return out;
        }
        std::string_view rest = titles;
        while (!rest.empty()) {
            const size_t bar = rest.find('|');
            const std::string_view title = rest.substr(0, bar);
            if (!title.empty()) {
                out.push_back({std::string(title), "Halvane Test Artist", "Fake Album", out.size() % 2 ? kBlue : kRed});
            }
            rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        }
        if (out.empty()) out.push_back({"First Fake Track", "Halvane Test Artist", "Fake Album", kRed});
        return out;
    }();
    return list;
}

void show_track(FakeBroker& b, size_t index) {
    const Track& t = tracks()[index % tracks().size()];
    FakeSession& s = b.sessions[0];
    s.title = t.title;
    s.artist = t.artist;
    s.album = t.album;
    // Cover art with a lighter frame, so the fill and the rounding show.
    const Rgb c = t.colour;
    s.thumbnail = testing::make_bmp(300, 300, [c](uint32_t x, uint32_t y) {
        const bool frame = x < 20 || y < 20 || x >= 280 || y >= 280;
        return frame ? Rgb{uint8_t(c.r / 2 + 100), uint8_t(c.g / 2 + 100), uint8_t(c.b / 2 + 100)} : c;
    });
    s.timeline = Timeline{30 * kSecond, 200 * kSecond, 0};
}

const char* command_name(MediaCommand::Kind k) {
    switch (k) {
        case MediaCommand::Kind::Previous:
            return "previous";
        case MediaCommand::Kind::PlayPause:
            return "playpause";
        case MediaCommand::Kind::Next:
            return "next";
        case MediaCommand::Kind::SeekTo:
            return "seek";
    }
    return "?";
}

}  // namespace

std::shared_ptr<MediaBroker> make_media_broker() {
    auto broker = std::make_shared<FakeBroker>();
    broker->edit([](FakeBroker& b) {
        FakeSession s;
        s.aumid = "Spotify.exe";
        // HALVANE_FAKE_PLAYER names another player (the volume run uses the
        // companion player's).
        if (const char* player = std::getenv("HALVANE_FAKE_PLAYER"); player && *player) s.aumid = player;
        s.status = kPlaybackPlaying;
        b.sessions = {s};
        if (s.aumid == "none") {
            b.sessions.clear();
            return;
        }
        show_track(b, 0);
        b.on_command = [track = size_t{0}](FakeBroker& w, const testing::LoggedCommand& c) mutable {
            if (FILE* f = std::fopen("fake-broker-commands.txt", "ab")) {
                std::fprintf(f, "%s %s\n", command_name(c.command.kind), c.aumid.c_str());
                std::fclose(f);
            }
            switch (c.command.kind) {
                case MediaCommand::Kind::Next:
                    show_track(w, ++track);
                    break;
                case MediaCommand::Kind::Previous:
                    show_track(w, track = track == 0 ? tracks().size() - 1 : track - 1);
                    break;
                case MediaCommand::Kind::PlayPause: {
                    auto& status = w.sessions[0].status;
                    status = status == kPlaybackPlaying ? 5 : kPlaybackPlaying;
                    break;
                }
                case MediaCommand::Kind::SeekTo:
                    w.sessions[0].timeline = Timeline{c.command.seconds * kSecond, 200 * kSecond, 0};
                    break;
            }
        };
    });
    return broker;
}

}  // namespace halvane::media

namespace halvane {

// The lyrics services of the environment; every result the worker sends goes
// to the event log as "lyrics <state code> <title> <lines>".
LyricsServices program_lyrics_services() {
    LyricsServices services = testing::lyrics_services_from_environment();
    services.observe = [](const std::string& key, const LyricsState& state) {
        testing::log_event("lyrics " + std::to_string(int(state.kind)) + " " + key.substr(0, key.find('\0')) + " " +
                           std::to_string(state.lines.size()));
    };
    return services;
}

namespace {

struct FrameCounts {
    std::atomic<uint64_t> frames{0}, presents{0}, pixels{0};
};

// The counts, and the writer thread started on the first frame when
// HALVANE_FRAME_COUNTS names a file; nothing otherwise.
FrameCounts* frame_counts() {
    static FrameCounts* counts = [] () -> FrameCounts* {
        const char* path = std::getenv("HALVANE_FRAME_COUNTS");
        if (path == nullptr || *path == '\0') return nullptr;
        auto* c = new FrameCounts;
        std::thread([c, file = std::string(path)] {
            uint64_t written = ~uint64_t{0};
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const uint64_t frames = c->frames.load();
                if (frames == written) continue;
                written = frames;
                if (FILE* f = std::fopen((file + ".tmp").c_str(), "wb")) {
                    std::fprintf(f, "%llu %llu %llu\n", static_cast<unsigned long long>(frames),
                                 static_cast<unsigned long long>(c->presents.load()),
                                 static_cast<unsigned long long>(c->pixels.load()));
                    std::fclose(f);
                    std::remove(file.c_str());
                    std::rename((file + ".tmp").c_str(), file.c_str());
                }
            }
        }).detach();
        return c;
    }();
    return counts;
}

void note_frame_counts(const render::Renderer::PresentCounts& counts) {
    FrameCounts* c = frame_counts();
    if (c == nullptr) return;
    c->frames = counts.frames;
    c->presents = counts.presents;
    c->pixels = counts.pixels;
}

// Set before main() runs: this file is linked into the program itself.
const bool observing_frames = [] {
    frame_counts_observer = &note_frame_counts;
    return true;
}();

}  // namespace

}  // namespace halvane
