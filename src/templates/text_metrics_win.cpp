#include "templates/text_metrics_win.h"

#include <windows.h>

#include <climits>

namespace halvane::templates {

GdiTextMetrics::GdiTextMetrics(HFONT__* font, float scale) : scale_(scale > 0 ? scale : 1) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ != nullptr && font != nullptr) old_font_ = SelectObject(dc_, font);
}

GdiTextMetrics::~GdiTextMetrics() {
    if (dc_ == nullptr) return;
    if (old_font_ != nullptr) SelectObject(dc_, static_cast<HGDIOBJ>(old_font_));
    DeleteDC(dc_);
}

void GdiTextMetrics::measure(std::u16string_view run, std::vector<float>& extents) {
    extents.assign(run.size(), 0.0f);
    if (run.empty() || dc_ == nullptr || run.size() > size_t(INT_MAX)) return;
    dx_.assign(run.size(), 0);
    SIZE size{};
    if (!GetTextExtentExPointW(dc_, reinterpret_cast<const wchar_t*>(run.data()), int(run.size()), 0,
                               nullptr, dx_.data(), &size)) {
        return;
    }
    for (size_t i = 0; i < run.size(); ++i) extents[i] = float(dx_[i]) / scale_;
}

}  // namespace halvane::templates
