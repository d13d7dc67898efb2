#include "templates/text_metrics_win.h"

#include <windows.h>

#include <climits>

namespace halvane::templates {

GdiTextMetrics::GdiTextMetrics(HFONT font, float scale)
    : dc_(CreateCompatibleDC(nullptr)), font_(dc_.get(), font), scale_(scale > 0 ? scale : 1) {}

void GdiTextMetrics::measure(std::u16string_view run, std::vector<float>& extents) {
    extents.assign(run.size(), 0.0f);
    if (run.empty() || !dc_ || run.size() > size_t(INT_MAX)) return;
    dx_.assign(run.size(), 0);
    SIZE size{};
    if (!GetTextExtentExPointW(dc_.get(), reinterpret_cast<const wchar_t*>(run.data()), int(run.size()), 0,
                               nullptr, dx_.data(), &size)) {
        return;
    }
    for (size_t i = 0; i < run.size(); ++i) extents[i] = float(dx_[i]) / scale_;
}

}  // namespace halvane::templates
