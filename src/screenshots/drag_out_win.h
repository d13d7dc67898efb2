#pragma once
// The drag-out of screenshots, run by the message loop: the data object,
// the drag image and SHDoDragDrop with copy.

#include <vector>

#include "screenshots/screenshot_item.h"

struct HWND__;

namespace halvane::screenshots {

// False (and no drag) when the data object cannot be built: a file changed
// or is unavailable.
bool run_screenshot_drag(HWND__* window, const std::vector<ScreenshotItem>& items);

}  // namespace halvane::screenshots
