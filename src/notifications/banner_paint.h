#pragma once
// Drawing of the banner in the collapsed notch.

#include <string>
#include <string_view>

#include "notifications/banner.h"
#include "render/panel.h"

namespace halvane::notify {

struct BannerPainter {
    const BannerState* state = nullptr;
    double open_progress = 0;    // OpenProgress
    double banner_progress = 0;  // BannerProgress
    void operator()(render::PaintContext& ctx, const render::PanelFrame& frame) const;
};

// The opacity of the banner's content; nothing is drawn at or below 0.001.
float banner_opacity(double open_progress, double banner_progress);

// The placeholder letter of an app name: its first code point, upper-cased
// ("•" for an empty name).
std::string placeholder_letter(std::string_view app_name);

}  // namespace halvane::notify
