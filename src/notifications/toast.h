#pragma once
// Toast payloads: the small XML document an app hands Windows for each
// notification, reduced to the texts and the app-logo path a banner shows.
//
// The payload is any app's input. It is scanned as text, left to right, in
// linear time: no XML parser, no entity declarations, no recursion.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::notify {

// Payloads larger than this give empty texts and no logo.
inline constexpr size_t kMaxPayloadBytes = size_t{1} << 20;

struct ToastContent {
    std::string title;
    std::string body;  // the remaining texts joined with " · "
    std::optional<std::string> logo_path;
    bool circle = false;  // the logo is marked for circular cropping
};

// Replaces the five named entities and numeric character references (names
// of at most 10 bytes); anything else keeps its ampersand.
std::string decode_entities(std::string_view text);

ToastContent parse_toast(std::string_view payload);

// The local file an appLogoOverride src (entities already decoded) names, or
// nothing. Only a drive path (letter, colon, slash) without control
// characters is taken, so that a toast can never make the reader open a
// network share or a device.
std::optional<std::string> logo_path_from_src(std::string_view src);

}  // namespace halvane::notify
