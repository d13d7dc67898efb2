#pragma once
// The effect the notch answers to a drag of files over it. The shelf keeps a
// reference to each file, so a copy is what it does; a source that allows
// only links gets a link, and one that allows neither (move only) is refused.

#include <cstdint>

namespace halvane {

// The DROPEFFECT_* bits.
inline constexpr uint32_t kDropEffectNone = 0;
inline constexpr uint32_t kDropEffectCopy = 1;
inline constexpr uint32_t kDropEffectMove = 2;
inline constexpr uint32_t kDropEffectLink = 4;

constexpr uint32_t choose_drop_effect(uint32_t allowed) {
    if (allowed & kDropEffectCopy) return kDropEffectCopy;
    if (allowed & kDropEffectLink) return kDropEffectLink;
    return kDropEffectNone;
}

}  // namespace halvane
