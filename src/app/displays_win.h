#pragma once
// The connected displays as the system reports them, and the process's DPI
// awareness (Win32).

#include <windows.h>

#include <vector>

#include "notch/displays.h"

namespace halvane {

// Per-monitor DPI awareness (V2) where the system has it (Windows 10 1703
// and later), else system DPI awareness. True for per-monitor awareness.
bool make_process_dpi_aware();

// Every monitor of the desktop (EnumDisplayMonitors, GetMonitorInfoW with its
// device name), its effective DPI (GetDpiForMonitor where shcore has it,
// else 0: unknown) and its friendly name (QueryDisplayConfig with
// DisplayConfigGetDeviceInfo; the device name where the system gives none).
// At most 64 monitors.
std::vector<notch::Display> list_displays();

// Asks for WM_DEVICECHANGE when a monitor arrives or goes (the device
// interface of monitors); nullptr when the system refuses.
HDEVNOTIFY register_monitor_notifications(HWND hwnd);

// The WM_DEVICECHANGE is about a monitor's arrival or removal.
bool is_monitor_device_change(WPARAM wp, LPARAM lp);

}  // namespace halvane
