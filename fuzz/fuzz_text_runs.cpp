// Font character maps (the system's font files, read through GetFontData)
// and the cluster, run and layout rules on arbitrary bytes: the first part
// of the input is a cmap table, the rest UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "text/text_runs.h"

namespace {

using namespace halvane::text;

// Face 0 answers from the coverage read from the fuzzed cmap. Every other face covers c when (c +
// face) % 3 == 0, so face 1 covers 'A' (65 + 1 = 66) but not 'B'.
class FuzzCoverage final : public FaceCoverage {
public:
    explicit FuzzCoverage(const FontCoverage& c) : page_(c) {}
    bool covers(size_t face, char32_t c) override {
        return face == 0 ? page_.contains(c) : (c + face) % 3 == 0;
    }

private:
    const FontCoverage& page_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the cmap length, big-endian, clamped to the input: 00 04 makes
    // bytes 2-5 the cmap and the text start at byte 6.
    const size_t split = std::min<size_t>(size, (size_t{data[0]} << 8 | data[1]) + 2);
    const std::span<const uint8_t> cmap(data + 2, split - 2);
    // A cmap that cannot be read yields empty coverage.
    const FontCoverage cov = read_cmap_coverage(cmap).value_or(FontCoverage{});
    const auto& ranges = cov.ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first > ranges[i].last || ranges[i].last > 0x10FFFF) std::abort();
        // Ranges must be sorted and neither overlap nor touch: each next first must exceed the
        // previous last + 1.
        if (i > 0 && ranges[i - 1].last + 1 >= ranges[i].first) std::abort();
    }
    for (const GlyphGroup& g : read_cmap_supplementary(cmap)) {
        if (g.first < 0x10000 || g.first > g.last) std::abort();
    }

    std::u16string text;
    // Pairs of bytes become little-endian units; an odd trailing byte is dropped.
    for (size_t i = split; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    FuzzCoverage faces(cov);
    std::vector<TextRun> runs;
    split_runs(text, faces, runs);
    // Runs must tile the text from 0 to its end with no gap and no empty run.
    size_t at = 0;
    for (const TextRun& r : runs) {
        if (r.begin != at || r.end <= r.begin || r.face >= kFaceCount) std::abort();
        if (cluster_floor(text, r.end) != r.end) std::abort();  // runs end on clusters
        at = r.end;
    }
    if (at != text.size()) std::abort();

    std::vector<ClusterEdge> edges;
    float x = 0;
    for (size_t i = 0; i < text.size();) {
        i = cluster_end(text, i);
        // Each cluster gets a width of its last unit mod 17, and x accumulates into the cluster
        // edges.
        x += static_cast<float>(text[i - 1] % 17);
        edges.push_back({static_cast<uint32_t>(i), x});
    }
    // The kept length must not pass the text and must fall on a cluster boundary.
    const LineCut cut = cut_line(edges, 100, 8);
    if (cut.keep > text.size() || cluster_floor(text, cut.keep) != cut.keep) std::abort();
    std::vector<std::pair<size_t, size_t>> lines;
    wrap_lines(text, edges, 60, lines);
    size_t previous_end = 0;
    // Wrapped lines must be ordered, non-overlapping and inside the text.
    for (const auto& [b, e] : lines) {
        if (b > e || e > text.size() || b < previous_end) std::abort();
        previous_end = e;
    }
    return 0;
}
