#pragma once
// The editor's text metrics from a GDI font: GetTextExtentExPointW gives the
// extent after every unit of a run in one call.

#include <vector>

#include "templates/text_metrics.h"

struct HDC__;
struct HFONT__;

namespace halvane::templates {

class GdiTextMetrics final : public TextMetrics {
public:
    // The font stays owned by the caller and must outlive this object.
    // scale: device pixels per layout unit.
    GdiTextMetrics(HFONT__* font, float scale);
    ~GdiTextMetrics() override;
    GdiTextMetrics(const GdiTextMetrics&) = delete;
    GdiTextMetrics& operator=(const GdiTextMetrics&) = delete;

    void measure(std::u16string_view run, std::vector<float>& extents) override;

private:
    HDC__* dc_ = nullptr;
    void* old_font_ = nullptr;
    float scale_ = 1;
    std::vector<int> dx_;
};

}  // namespace halvane::templates
