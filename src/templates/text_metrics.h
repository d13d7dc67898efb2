#pragma once
// How the template editor measures its text: one call gives the x of every
// boundary of a run. On Windows the field font answers (GetTextExtentExPointW);
// tests, fuzzing and benchmarks use the uniform metrics below.

#include <string_view>
#include <vector>

namespace halvane::templates {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // extents[i] is the width in layout units of the first i + 1 UTF-16
    // units of the run (one entry per unit, non-decreasing).
    virtual void measure(std::u16string_view run, std::vector<float>& extents) = 0;
};

// Every UTF-16 unit the same width; a surrogate pair counts as one unit's
// width at its second unit.
class UniformTextMetrics final : public TextMetrics {
public:
    explicit UniformTextMetrics(float unit_width = 7) : width_(unit_width) {}
    void measure(std::u16string_view run, std::vector<float>& extents) override {
        extents.resize(run.size());
        float x = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            const bool high = run[i] >= 0xD800 && run[i] <= 0xDBFF && i + 1 < run.size();
            if (!high) x += width_;
            extents[i] = x;
        }
    }

private:
    float width_;
};

}  // namespace halvane::templates
