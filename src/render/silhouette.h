#pragma once
// The notch outline: cuts the ears at the top corners and rounds the bottom
// corners of a finished frame by writing the alpha of its edge columns, and
// premultiplies those pixels for the layered window.

#include <cstdint>

namespace halvane::render {

// Radius of the bottom corners in layout units: 10 collapsed, 20 with a
// banner, 26 open.
double silhouette_bottom_radius(double open_progress, double banner_progress);

// pixels: 0xAARRGGBB words, top-down, `stride` pixels per row; the frame is
// width x height device pixels and every pixel is expected opaque. Only the
// columns the outline reaches are touched; the others keep alpha 255.
void apply_silhouette(uint32_t* pixels, int width, int height, int stride, double open_progress,
                      double banner_progress, double dpi_scale);

}  // namespace halvane::render
