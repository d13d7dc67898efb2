#pragma once
// The eight interface font slots and the rules for choosing their face and
// height. Creating the fonts is the platform's part (fonts_win.cpp).

#include <array>
#include <cstdint>
#include <string_view>

#include "render/canvas.h"

namespace halvane::render {

struct FontSlotSpec {
    float size;  // character height in DIP
    int weight;  // 400 regular, 500 medium
};

inline constexpr std::array<FontSlotSpec, kFontSlotCount> kFontSlots{{
    {15, 500},  // font15m
    {14, 400},  // font14
    {12, 400},  // font12
    {11, 500},  // font11m
    {40, 400},  // font40
    {30, 500},  // font30m
    {20, 500},  // font20m
    {13, 500},  // font13m
}};

inline constexpr std::string_view kInterFace = "Inter";
inline constexpr std::string_view kInterMediumFace = "Inter Medium";
inline constexpr std::string_view kFallbackFace = "Segoe UI";

// The font height asked of the system: -trunc(size x scale), the product
// truncated toward zero and saturated to the 32-bit range (negative = that
// character height).
int32_t font_height(float size, float scale);

// True when the face the system selected names the requested one: the same
// byte length and equal ignoring ASCII case.
bool face_names_match(std::string_view requested, std::string_view selected);

// What registering the embedded fonts gave.
struct InterRegistration {
    bool regular_handle = false;
    uint32_t regular_fonts = 0;
    bool medium_handle = false;
    uint32_t medium_fonts = 0;
};

// True when both files were registered with at least one font each and both
// faces resolve; `face_available` is asked for "Inter" first, then for
// "Inter Medium", and not at all when registration failed.
template <class FaceAvailable>
bool inter_usable(const InterRegistration& reg, FaceAvailable&& face_available) {
    if (!reg.regular_handle || !reg.medium_handle) return false;
    if (reg.regular_fonts < 1 || reg.medium_fonts < 1) return false;
    return face_available(kInterFace) && face_available(kInterMediumFace);
}

// The face of a slot weight: "Inter Medium" from 500 up, else "Inter", or
// "Segoe UI" for every weight when Inter is not usable.
std::string_view slot_face(int weight, bool use_inter);

}  // namespace halvane::render

#ifdef _WIN32
struct HFONT__;

namespace halvane::render {

// Whether GDI resolves a face name to that face: a font of the name is made
// and selected, and the face GDI reports must match (face_names_match).
bool font_face_available(std::string_view face);

// Registers the embedded Inter files privately for the process, regular then
// medium. Done once per process; later calls return the first result.
const InterRegistration& register_embedded_fonts();

// The eight slots, made once at start-up for a scale and deleted with the
// object. Move-only.
class Fonts {
public:
    explicit Fonts(float scale);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    HFONT__* get(FontSlot slot) const { return fonts_[static_cast<size_t>(slot) & 7]; }
    const std::array<HFONT__*, kFontSlotCount>& all() const { return fonts_; }
    bool using_inter() const { return inter_; }

private:
    std::array<HFONT__*, kFontSlotCount> fonts_{};
    bool inter_ = false;
};

}  // namespace halvane::render
#endif
