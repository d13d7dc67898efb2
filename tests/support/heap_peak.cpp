#include "support/heap_peak.h"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVANE_HEAP_HOOKS 1
#endif
#endif

#if HALVANE_HEAP_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace halvane::testing {

#if HALVANE_HEAP_HOOKS

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

void on_malloc(const volatile void*, size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const int64_t now = held.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

// Called before the block is released, while its size can still be read.
// A block allocated before counting began lowers the count below zero; the
// peak is taken over what was allocated during the work, so that is fine.
void on_free(const volatile void* p) {
    if (!counting.load(std::memory_order_relaxed) || p == nullptr) return;
    held.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}

bool install() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
    return installed;
}

}  // namespace

bool heap_peak_available() { return install(); }

size_t heap_peak_during(const std::function<void()>& work) {
    if (!install()) return 0;
    held = 0;
    peak = 0;
    counting = true;
    work();
    counting = false;
    return static_cast<size_t>(peak.load());
}

#else

bool heap_peak_available() { return false; }

size_t heap_peak_during(const std::function<void()>& work) {
    work();
    return 0;
}

#endif

}  // namespace halvane::testing
