#pragma once
// The Windows side of the frame pacer: the thread that produces WM_APP_TICK
// for the notch window.

#include <windows.h>

#include <memory>

#include "app/frame_pacer.h"

namespace halvane {

// Handed to the pacer thread, which takes ownership.
struct PacerStart {
    HWND hwnd = nullptr;
    std::shared_ptr<PacerShared> shared;
};

// Thread entry: `param` is a PacerStart allocated with new. Returns when the
// shared running flag is cleared, or at once when dwmapi.dll has no DwmFlush.
DWORD WINAPI pacer_main(void* param);

}  // namespace halvane
