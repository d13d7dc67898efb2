#pragma once
// Core Audio sessions and process images on Windows: the AudioSystem of the
// program.

#include <windows.h>

#include <audiopolicy.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "media/volume.h"

namespace halvane::media {

// The full image path of a process (opened for limited query), UTF-8.
std::optional<std::string> process_image_path(uint32_t pid);

// The sessions of the image on every active render endpoint (the caller's
// thread gets COM if it has none; an OLE thread keeps its own).
SessionList find_audio_sessions(std::string_view image);

// A visible, titled top-level window of "applemusic.exe" exists.
bool apple_music_window();

// One session's volume through its ISimpleAudioVolume; levels are clamped
// to 0..1 (not-a-number as 0) before they reach it.
std::shared_ptr<SessionVolume> wrap_simple_audio_volume(ISimpleAudioVolume* volume);

std::shared_ptr<AudioSystem> make_system_audio();

}  // namespace halvane::media
