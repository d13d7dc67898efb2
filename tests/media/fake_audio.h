/*
 * Stands in for the audio system in the volume tests. FakeAudio keeps a list of FakeSessionVolume
 * records per image name, counts each lookup by that name, calls an optional hook during it, and
 * counts the Apple Music window checks. Each session answers from its own fields, or fails every
 * read and write while `fails` is set. Successful writes bump a counter, so a test can tell a real
 * set from a skipped one.
 */
#pragma once
// A scripted AudioSystem: sessions are plain records per image name; walks
// are counted and the sessions record every change made to them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "media/volume.h"

namespace halvane::media::testing {

struct FakeSessionVolume : SessionVolume {
    float volume = 0.5f;
    bool muted = false;
    bool fails = false;
    int level_sets = 0;
    int mute_sets = 0;

    std::optional<float> level() override { return fails ? std::nullopt : std::optional(volume); }
    std::optional<bool> mute() override { return fails ? std::nullopt : std::optional(muted); }
    bool set_level(float l) override {
        if (fails) return false;
        ++level_sets;
        volume = l;
        return true;
    }
    bool set_mute(bool on) override {
        if (fails) return false;
        ++mute_sets;
        muted = on;
        return true;
    }
};

struct FakeAudio : AudioSystem {
    // `std::less<>` lets `find` take the string_view directly, without building a string.
    std::map<std::string, SessionList, std::less<>> sessions;  // by image name
    std::map<std::string, int, std::less<>> walks;
    bool apple_music = false;
    int apple_music_checks = 0;
    std::function<void(std::string_view image)> on_walk;

    std::shared_ptr<FakeSessionVolume> add(const std::string& image, float level, bool muted = false) {
        auto s = std::make_shared<FakeSessionVolume>();
        s->volume = level;
        s->muted = muted;
        sessions[image].push_back(s);
        return s;
    }
    SessionList find_audio_sessions(std::string_view image) override {
        ++walks[std::string(image)];
        // The hook runs before the lookup, so it can add sessions that this same walk then
        // returns.
        if (on_walk) on_walk(image);
        const auto it = sessions.find(image);
        // An unknown name gives an empty list rather than a failure; the list holds the same
        // shared pointers, so a test sees every change made through it.
        return it == sessions.end() ? SessionList{} : it->second;
    }
    bool apple_music_window() override {
        ++apple_music_checks;
        return apple_music;
    }
};

}  // namespace halvane::media::testing
