#pragma once
// The most heap memory a piece of code holds at once, counted through the
// address sanitizer's allocation hooks (native test builds). Without the
// sanitizer nothing can be counted: heap_peak_available() is false and
// tests skip.

#include <cstddef>
#include <functional>

namespace halvane::testing {

bool heap_peak_available();

// Runs `work` and returns the largest number of bytes it had allocated and
// not yet freed at any moment (every thread's allocations count while it
// runs). 0 when heap_peak_available() is false.
size_t heap_peak_during(const std::function<void()>& work);

}  // namespace halvane::testing
