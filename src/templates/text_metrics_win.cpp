/*
 * Measures runs with a GDI font selected into a memory DC and returns per-unit extents in layout
 * units. When fallback faces are given and the page font lacks characters of the run,
 * render::layout_runs lays the run out across several fonts and each cluster's extents are read
 * from that layout. Otherwise one GetTextExtentExPointW call fills the reused dx_ buffer.
 */
#include "templates/text_metrics_win.h"

#include <windows.h>

#include <climits>

namespace halvane::templates {

GdiTextMetrics::GdiTextMetrics(HFONT font, float scale, render::FallbackFonts* fallback,
                               size_t slot)
    : dc_(CreateCompatibleDC(nullptr)),
      font_(dc_.get(), font),
      scale_(scale > 0 ? scale : 1),
      fallback_(fallback),
      slot_(slot) {}

void GdiTextMetrics::measure(std::u16string_view run, std::vector<float>& extents) {
    // Zeroing every entry first means each early return below leaves a run of zero widths rather
    // than stale values.
    extents.assign(run.size(), 0.0f);
    if (run.empty() || !dc_ || run.size() > size_t(INT_MAX)) return;
    if (fallback_ != nullptr && !fallback_->page_covers(slot_, run)) {
        // Inside a cluster the extent stays at the cluster's start; its last
        // unit takes the cluster's whole width.
        render::layout_runs(dc_.get(), *fallback_, slot_, run, layout_);
        size_t begin = 0;
        for (const text::ClusterEdge& e : layout_.edges) {
            const float start = layout_.x_at(begin);
            for (size_t i = begin; i < e.end; ++i) {
                // Dividing by scale_ turns device pixels into layout units; for example, with
                // start 14 and right 26 at scale 2, a three-unit cluster gives 7, 7, 13.
                extents[i] = (i + 1 == e.end ? e.right : start) / scale_;
            }
            begin = e.end;
        }
        return;
    }
    dx_.assign(run.size(), 0);
    SIZE size{};
    if (!GetTextExtentExPointW(dc_.get(), reinterpret_cast<const wchar_t*>(run.data()), int(run.size()), 0,
                               nullptr, dx_.data(), &size)) {
        return;
    }
    for (size_t i = 0; i < run.size(); ++i) extents[i] = float(dx_[i]) / scale_;
}

}  // namespace halvane::templates
