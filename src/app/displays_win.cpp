/*
 * Reads the monitors from the system and turns them into notch::Display records. Monitors are
 * enumerated with their bounds, primary flag and effective DPI. Friendly names from the display
 * configuration are then matched to them by GDI device name. Optional system functions are looked
 * up at run time, so systems that lack them still work. Monitor arrival and removal notifications
 * are registered and recognised by the monitor device interface class.
 */
#include "app/displays_win.h"

#include <dbt.h>

#include <cwchar>
#include <iterator>
#include <map>
#include <string>

#include "base/handles_win.h"
#include "base/wide_win.h"

namespace halvane {

namespace {

// Caps the list in add_monitor and bounds the buffer counts accepted from
// GetDisplayConfigBufferSizes (4 paths and 8 modes per display).
constexpr size_t kMaxDisplays = 64;

// GUID_DEVINTERFACE_MONITOR, written out rather than linked from a library.
constexpr GUID kMonitorInterface = {0xE6F07B5F, 0xEE97, 0x4A90, {0xB0, 0x76, 0x33, 0xF5, 0x7B, 0xF4, 0xEA, 0xA7}};

// Only a handle lookup; GetModuleHandleW neither loads the module nor adds a reference.
HMODULE user32() { return GetModuleHandleW(L"user32.dll"); }

// MDT_EFFECTIVE_DPI of shcore's GetDpiForMonitor.
using GetDpiForMonitorFn = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;

GetDpiForMonitorFn* dpi_for_monitor() {
    // Resolved once, on first use; a null result stays cached, so a system without the export is
    // asked only once.
    static GetDpiForMonitorFn* const fn =
        win::system_export<GetDpiForMonitorFn>(win::load_system_library(L"shcore.dll"), "GetDpiForMonitor");
    return fn;
}

// The friendly name of each active display's source, by GDI device name.
std::map<std::wstring, std::wstring> friendly_names() {
    std::map<std::wstring, std::wstring> names;
    std::vector<DISPLAYCONFIG_PATH_INFO> paths;
    std::vector<DISPLAYCONFIG_MODE_INFO> modes;
    LONG result = ERROR_INSUFFICIENT_BUFFER;
    // The configuration may change between the two calls: a few tries.
    for (int attempt = 0; attempt < 3 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        UINT32 path_count = 0;
        UINT32 mode_count = 0;
        if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &path_count, &mode_count) != ERROR_SUCCESS) {
            return names;
        }
        // Counts past these bounds give no friendly names rather than large buffers.
        if (path_count > kMaxDisplays * 4 || mode_count > kMaxDisplays * 8) return names;
        paths.resize(path_count);
        modes.resize(mode_count);
        result = QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &path_count, paths.data(), &mode_count,
                                    modes.data(), nullptr);
        // QueryDisplayConfig writes back how many paths it filled; modes are not trimmed, since
        // only paths are read.
        paths.resize(path_count);
    }
    if (result != ERROR_SUCCESS) return names;
    for (const DISPLAYCONFIG_PATH_INFO& p : paths) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = p.sourceInfo.adapterId;
        source.header.id = p.sourceInfo.id;
        // A path whose source or target name cannot be read is skipped, and its display keeps its
        // device name.
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS) continue;
        DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
        target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
        target.header.size = sizeof target;
        target.header.adapterId = p.targetInfo.adapterId;
        target.header.id = p.targetInfo.id;
        if (DisplayConfigGetDeviceInfo(&target.header) != ERROR_SUCCESS) continue;
        // Both names are fixed arrays; a missing terminator is not trusted.
        const std::wstring_view device(source.viewGdiDeviceName,
                                       wcsnlen(source.viewGdiDeviceName, std::size(source.viewGdiDeviceName)));
        const std::wstring_view name(target.monitorFriendlyDeviceName,
                                     wcsnlen(target.monitorFriendlyDeviceName,
                                             std::size(target.monitorFriendlyDeviceName)));
        // When two paths share a source device, emplace keeps the first path's name.
        if (!device.empty() && !name.empty()) names.emplace(device, name);
    }
    return names;
}

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list_param) {
    auto& list = *reinterpret_cast<std::vector<notch::Display>*>(list_param);
    // Returning FALSE stops the enumeration once 64 entries are in the list.
    if (list.size() >= kMaxDisplays) return FALSE;
    MONITORINFOEXW mi{};
    mi.cbSize = sizeof mi;
    // A monitor whose info cannot be read is skipped, and enumeration goes on.
    if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
    notch::Display d;
    d.device = narrow(std::wstring_view(mi.szDevice, wcsnlen(mi.szDevice, std::size(mi.szDevice))));
    d.bounds = RectI{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
    d.primary = (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
    // 0 stays when shcore has no GetDpiForMonitor or the call fails; only the horizontal DPI is
    // kept.
    d.dpi = 0;
    if (GetDpiForMonitorFn* fn = dpi_for_monitor()) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y))) d.dpi = x;
    }
    // Entries with no device name or an empty rectangle are dropped.
    if (!d.device.empty() && !d.bounds.empty()) list.push_back(std::move(d));
    return TRUE;
}

}  // namespace

bool make_process_dpi_aware() {
    using SetContextFn = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
    if (auto* set_context = win::system_export<SetContextFn>(user32(), "SetProcessDpiAwarenessContext")) {
        if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return true;
    }
    // Used where the V2 context is missing or refused; its result is not checked, and false is
    // returned either way.
    SetProcessDPIAware();
    return false;
}

std::vector<notch::Display> list_displays() {
    std::vector<notch::Display> list;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&list));
    const std::map<std::wstring, std::wstring> names = friendly_names();
    for (notch::Display& d : list) {
        // The names are keyed by wide device names, so the narrow name is widened for the lookup;
        // a display with no friendly name is named by its device.
        const auto it = names.find(wide(d.device));
        d.name = it != names.end() ? narrow(it->second) : d.device;
    }
    return list;
}

HDEVNOTIFY register_monitor_notifications(HWND hwnd) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kMonitorInterface;
    // The filter names the monitor interface class, so only monitor interface changes are reported
    // to the window.
    return RegisterDeviceNotificationW(hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

bool is_monitor_device_change(WPARAM wp, LPARAM lp) {
    // Only arrival and completed removal count; lp points to a header whose type says how the rest
    // may be read.
    if (wp != DBT_DEVICEARRIVAL && wp != DBT_DEVICEREMOVECOMPLETE) return false;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lp);
    if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
    const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    // The header is read as the device-interface form only after its type was checked.
    return IsEqualGUID(iface->dbcc_classguid, kMonitorInterface) != FALSE;
}

}  // namespace halvane
