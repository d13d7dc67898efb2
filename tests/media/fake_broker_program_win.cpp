// The fake-broker build of the program: halvane.exe's own sources with this
// scripted broker linked in place of the system's. One player ("Spotify.exe",
// or the AUMID in HALVANE_FAKE_PLAYER) plays a list of two tracks with cover
// art; every command it receives is appended to "fake-broker-commands.txt" in
// the current folder as "<command> <AUMID>", and "next" and "previous" move
// along the list.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "lyrics/lyrics_lookup.h"
#include "media/art_images.h"
#include "media/fake_broker.h"
#include "support/lyrics_services_env.h"

namespace halvane::media {

namespace {

using testing::FakeBroker;
using testing::FakeSession;
using testing::Rgb;

constexpr int64_t kSecond = 10'000'000;

struct Track {
    const char* title;
    const char* artist;
    const char* album;
    Rgb colour;
};

constexpr Track kTracks[] = {
    {"First Fake Track", "Halvane Test Artist", "Fake Album", {230, 40, 30}},
    {"Second Fake Track", "Halvane Test Artist", "Fake Album", {30, 60, 230}},
};

void show_track(FakeBroker& b, size_t index) {
    const Track& t = kTracks[index % 2];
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
                    show_track(w, track = track == 0 ? 1 : track - 1);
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

LyricsServices program_lyrics_services() { return testing::lyrics_services_from_environment(); }

}  // namespace halvane
