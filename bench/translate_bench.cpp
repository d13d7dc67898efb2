// translate() runs for every shown text on every painted frame.
#include <benchmark/benchmark.h>

#include "text/translate.h"

namespace {

void BM_TranslateRussianHit(benchmark::State& state) {
    // A global switch set before timing; the hit case cycles through five texts so consecutive
    // look-ups differ.
    halvane::set_ui_english(false);
    const std::string_view texts[] = {"Now Playing", "Clipboard", "Search templates",
                                      "Use “Add an event” to plan this day", "Settings…"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(halvane::translate(texts[i++ % std::size(texts)]));
    }
}
BENCHMARK(BM_TranslateRussianHit);

void BM_TranslateRussianMiss(benchmark::State& state) {
    halvane::set_ui_english(false);
    // A song title, which the look-up is expected not to find, so this times the miss path.
    const std::string_view text = "Bohemian Rhapsody - Remastered 2011";
    for (auto _ : state) benchmark::DoNotOptimize(halvane::translate(text));
}
BENCHMARK(BM_TranslateRussianMiss);

}  // namespace
