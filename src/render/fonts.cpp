/*
 * Implements the slot rules: the requested font height from size and scale, face-name matching,
 * and the face for each weight.
 */
#include "render/fonts.h"

#include "base/geometry.h"
#include "base/text.h"

namespace halvane::render {

int32_t font_height(float size, float scale) {
    // trunc(-v) == -trunc(v); saturating the negated product avoids
    // negating INT32_MIN.
    return trunc_sat(-(static_cast<double>(size) * static_cast<double>(scale)));
}

bool face_names_match(std::string_view requested, std::string_view selected) {
    return requested.size() == selected.size() && ascii_iequals(requested, selected);
}

std::string_view slot_face(int weight, bool use_inter) {
    if (!use_inter) return kFallbackFace;
    // Weights from 500 up take the medium face, so weight 500 gives "Inter Medium" and 400 gives
    // "Inter".
    return weight >= 500 ? kInterMediumFace : kInterFace;
}

}  // namespace halvane::render
