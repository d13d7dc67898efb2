#pragma once
// The Win32 desktop of the fullscreen and covering checks.

#include <windows.h>

#include <memory>

#include "fullscreen/screen_host.h"

namespace halvane::fullscreen {

// notch: the notch window (skipped by the checks, shown and hidden by them).
std::unique_ptr<ScreenHost> make_win32_desktop(HWND notch);

}  // namespace halvane::fullscreen
