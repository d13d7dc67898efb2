#pragma once
// The editor's text metrics from a GDI font: GetTextExtentExPointW gives the
// extent after every unit of a run in one call. Only *_win.cpp files include
// this header.

#include <vector>

#include "base/handles_win.h"
#include "render/fallback_text_win.h"
#include "templates/text_metrics.h"

namespace halvane::templates {

class GdiTextMetrics final : public TextMetrics {
public:
    // The font stays owned by the caller and must outlive this object.
    // scale: device pixels per layout unit. With fallback faces (and the
    // font's slot among them) a run the font lacks characters of is measured
    // as the canvas draws it, in runs of several fonts.
    GdiTextMetrics(HFONT font, float scale, render::FallbackFonts* fallback = nullptr,
                   size_t slot = 0);
    GdiTextMetrics(const GdiTextMetrics&) = delete;
    GdiTextMetrics& operator=(const GdiTextMetrics&) = delete;

    void measure(std::u16string_view run, std::vector<float>& extents) override;

private:
    // Ends in reverse order: the old font back, then the DC.
    win::UniqueDc dc_;
    win::SelectGuard font_;
    float scale_ = 1;
    render::FallbackFonts* fallback_ = nullptr;
    size_t slot_ = 0;
    std::vector<int> dx_;
    render::RunLayout layout_;
};

}  // namespace halvane::templates
