// Placeholder until the full text table lands: passes every text through.
#include "app/translate.h"

#include <atomic>

namespace halvane {

namespace {
std::atomic<bool> g_english{false};
}

bool ui_is_english() { return g_english.load(std::memory_order_relaxed); }
void set_ui_english(bool english) { g_english.store(english, std::memory_order_relaxed); }

std::string_view translate(std::string_view english) { return english; }

std::string_view plural_form(uint64_t n, std::string_view one, std::string_view few,
                             std::string_view many) {
    const uint64_t m100 = n % 100;
    const uint64_t m10 = n % 10;
    if (m100 >= 11 && m100 <= 14) return many;
    if (m10 == 1) return one;
    if (m10 >= 2 && m10 <= 4) return few;
    return many;
}

}  // namespace halvane
