#pragma once
// The notch window's private messages (WM_APP = 0x8000).

#include <cstdint>

namespace halvane {

inline constexpr uint32_t kWmApp = 0x8000;
inline constexpr uint32_t WM_APP_TICK = 0x8001;
inline constexpr uint32_t WM_APP_DRAG_ENTER = 0x8004;
inline constexpr uint32_t WM_APP_DRAG_LEAVE = 0x8005;
inline constexpr uint32_t WM_APP_DROP_FILES = 0x8006;
inline constexpr uint32_t WM_APP_DRAG_OVER = 0x8007;
inline constexpr uint32_t WM_APP_TRAY = 0x8010;
inline constexpr uint32_t WM_APP_SCREENSHOTS_SCANNED = 0x8050;
inline constexpr uint32_t WM_APP_CLIPBOARD_DONE = 0x8061;
inline constexpr uint32_t WM_APP_TEMPLATE_CLIPBOARD_DONE = 0x8062;
inline constexpr uint32_t WM_APP_TEMPLATE_SEARCH_PASTE = 0x8063;
inline constexpr uint32_t WM_APP_UPDATE_PROGRESS = 0x8064;
inline constexpr uint32_t WM_APP_DRAG_OUT = 0x8065;
inline constexpr uint32_t WM_APP_SCREENSHOT_SAVED = 0x8066;

// Returned by the drop-target messages to refuse a drag.
inline constexpr intptr_t kRefuseDrop = 1;

}  // namespace halvane
