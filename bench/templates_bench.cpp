// Speed goals of the Templates page: the filtered view, loading the largest
// templates.json the program writes, and one character typed into a full text.
#include <benchmark/benchmark.h>

#include <string>

#include "templates/template_store.h"
#include "templates/text_field.h"
#include "templates/text_metrics.h"

namespace {

using namespace halvane::templates;

// Words of mixed scripts, lower and upper case.
std::string words(size_t units, size_t seed) {
    static const char* kWords[] = {"Hello", "world", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                   "invoice", "MEETING", "\xD1\x81\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE",
                                   "regards", "Tuesday"};
    std::string out;
    size_t n = 0;
    for (size_t i = seed; n + 12 < units; ++i) {
        const std::string w = kWords[i % 8];
        out += w;
        out += ' ';
        n += utf16_units(w) + 1;
    }
    while (n < units) {
        out += 'x';
        ++n;
    }
    return out;
}

void fill(TemplateStore& store, size_t count, size_t units) {
    for (size_t i = 0; i < count; ++i) {
        auto t = make_template("Template " + std::to_string(i), words(units, i), i % 5 == 0);
        store.templates.push_back(std::move(*t));
    }
}

// A two-term query over 128 templates of 4,096 units (goal: under 1 ms).
void BM_TemplatesViewLargeTexts(benchmark::State& state) {
    TemplateStore store;
    fill(store, 128, 4096);
    // The second term occurs nowhere: every text is searched to its end.
    store.query = "TUESDAY \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\xD1\x8B ";
    for (auto _ : state) {
        store.refresh_view();
        benchmark::DoNotOptimize(store.view.data());
    }
}
BENCHMARK(BM_TemplatesViewLargeTexts)->Unit(benchmark::kMicrosecond);

// The same over 1,000 templates of 200 characters (goal: under 1 ms).
void BM_TemplatesViewManyShort(benchmark::State& state) {
    TemplateStore store;
    fill(store, 1000, 200);
    store.query = "regards template";
    for (auto _ : state) {
        store.refresh_view();
        benchmark::DoNotOptimize(store.view.data());
    }
}
BENCHMARK(BM_TemplatesViewManyShort)->Unit(benchmark::kMicrosecond);

// The largest file the program writes: 128 templates of 4,096 non-ASCII
// units (goal: under 30 ms).
void BM_TemplatesLoadLargest(benchmark::State& state) {
    std::vector<Template> list;
    std::string text;
    for (int i = 0; i < 4096; ++i) text += "\xD0\xB6";
    for (int i = 0; i < 128; ++i) list.push_back(*make_template(std::string(120, 'n'), text, i % 2 == 0));
    const std::string file = serialize_templates(list);
    for (auto _ : state) {
        auto parsed = parse_templates(file);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(BM_TemplatesLoadLargest)->Unit(benchmark::kMillisecond);

// One character typed into a 4,095-unit text and taken back by undo: two
// edits, each with layout (uniform metrics) and caret visibility (goal: each
// under 1 ms).
void BM_TemplatesTypeIntoFullText(benchmark::State& state) {
    UniformTextMetrics metrics;
    TextField field(TextField::Kind::Text);
    std::string text = words(4000, 3);
    for (int i = 0; i < 40; ++i) text[size_t(i) * 90] = '\n';
    while (text_units(text) < 4095) text += 'y';
    field.reset(text, metrics);
    field.caret = field.anchor = text.size() / 2;
    for (auto _ : state) {
        field.replace_selection("q", metrics);
        field.undo_last(metrics);
        benchmark::DoNotOptimize(field.lines.data());
    }
}
BENCHMARK(BM_TemplatesTypeIntoFullText)->Unit(benchmark::kMicrosecond);

}  // namespace
