// Every text drawn is first asked whether the page font covers it; a text
// that needs runs is split once per cache miss and per measurement.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/text_runs.h"

namespace {

using namespace halvane::text;

// Inter's repertoire roughly (Latin, Greek, Cyrillic, punctuation), and a
// CJK and an emoji face, as sorted ranges like the real character maps.
class BenchCoverage final : public FaceCoverage {
public:
    BenchCoverage()
        : page_({{0x20, 0x7E}, {0xA0, 0x24F}, {0x300, 0x36F}, {0x370, 0x3FF}, {0x400, 0x52F},
                 {0x2000, 0x206F}, {0x20A0, 0x20BF}, {0x2190, 0x21FF}}),
          cjk_({{0x20, 0x7E}, {0x3000, 0x30FF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}}),
          emoji_({{0x2600, 0x27BF}, {0x1F000, 0x1FAFF}}) {}
    bool covers(size_t face, char32_t c) override {
        if (face == 0) return page_.contains(c);
        if (kFallbackFaces[face] == "Yu Gothic UI") return cjk_.contains(c);
        if (kFallbackFaces[face] == "Segoe UI Emoji") return emoji_.contains(c);
        return false;
    }

private:
    FontCoverage page_, cjk_, emoji_;
};

void BM_PageFontCoversRussianLabel(benchmark::State& state) {
    BenchCoverage cov;
    const std::u16string label = u"Запускать вместе с Windows";
    for (auto _ : state) benchmark::DoNotOptimize(page_font_covers(label, cov));
}
BENCHMARK(BM_PageFontCoversRussianLabel);

void BM_QuickCoverageRussianLabel(benchmark::State& state) {
    const QuickCoverage quick(FontCoverage({{0x20, 0x7E}, {0xA0, 0x24F}, {0x400, 0x52F}}));
    const std::u16string label = u"Запускать вместе с Windows";
    for (auto _ : state) benchmark::DoNotOptimize(quick.covers_all(label));
}
BENCHMARK(BM_QuickCoverageRussianLabel);

void BM_SplitRunsMixedTitle(benchmark::State& state) {
    BenchCoverage cov;
    const std::u16string title = u"\u6771\u4EAC\u30BF\u30EF\u30FC (Tokyo Tower) \U0001F5FC\u2764\uFE0F";
    std::vector<TextRun> runs;
    for (auto _ : state) {
        split_runs(title, cov, runs);
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_SplitRunsMixedTitle);

}  // namespace
