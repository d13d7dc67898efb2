#pragma once
// What changed between two frames: a digest of each row of each band of
// 32 columns of the last frame shown, compared with the next one's, so that
// only the rectangle that changed is handed to the window, and nothing when
// nothing did. The digests take 1/16 of the frame's memory, not a copy of it.

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "render/coverage_mask.h"

namespace halvane::render {

inline constexpr int32_t kDiffBand = 32;  // columns per digest

class FrameDiff {
public:
    // The top-left width x height pixels of `frame` are the next frame. Returns
    // the bounding rectangle of the bands that differ from the last frame
    // (the whole area when its size or `placement` changed, or on the first
    // frame); an empty rectangle when nothing changed. Remembers the frame.
    RectI changed(const PixelBuffer& frame, int32_t width, int32_t height, int64_t placement);
    // Forgets the last frame: the next one is changed as a whole.
    void reset() { width_ = 0; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t placement_ = 0;
    std::vector<uint64_t> digests_;  // row-major: rows x bands
};

}  // namespace halvane::render
