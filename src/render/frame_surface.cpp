#include "render/frame_surface.h"

#include <cmath>

namespace halvane::render {

SizeI frame_surface_size(float scale) {
    const double s = scale;
    return SizeI{trunc_sat(std::ceil(kPanelMaxWidth * s)),
                 trunc_sat(std::ceil(kPanelMaxHeight * s))};
}

}  // namespace halvane::render
