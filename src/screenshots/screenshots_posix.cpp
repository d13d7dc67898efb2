// The native test bed has no notch window: the feature runs without system
// pieces there (its tests pass their own).
#include "screenshots/screenshots_system.h"

namespace halvane::screenshots {

std::shared_ptr<ScreenshotsSystem> make_screenshots_system(uintptr_t, uint32_t, uint32_t) {
    return nullptr;
}

}  // namespace halvane::screenshots
