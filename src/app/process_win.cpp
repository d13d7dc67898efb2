#include "app/process_win.h"

#include <objbase.h>
#include <objidl.h>

#include "base/fatal.h"
#include "base/handles_win.h"

namespace halvane {

namespace {

thread_local int t_fault_guards = 0;

bool is_hardware_fault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_STACK_OVERFLOW:
            return true;
        default:
            return false;
    }
}

// Whether the faulting instruction is the program's own. System DLLs may
// probe memory under their own handlers (a first-chance fault they expect);
// those faults are theirs to handle.
bool in_own_image(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return false;
    }
    return module == GetModuleHandleW(nullptr);
}

LONG CALLBACK on_first_chance(EXCEPTION_POINTERS* info) {
    if (t_fault_guards > 0 && info != nullptr && info->ExceptionRecord != nullptr &&
        is_hardware_fault(info->ExceptionRecord->ExceptionCode) &&
        (info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW ||
         in_own_image(info->ExceptionRecord->ExceptionAddress))) {
        fatal_error("fault in a window procedure");
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void install_fault_handler() {
    static const bool installed = AddVectoredExceptionHandler(1, on_first_chance) != nullptr;
    (void)installed;
}

HMODULE system_module(const wchar_t* name) {
    // Already loaded by the program's own imports; never freed.
    return GetModuleHandleW(name);
}

}  // namespace

void prepare_process() {
    // Windows 8 and later (and Windows 7 with KB2533623): the default search
    // path of every later LoadLibrary is the system folder.
    if (auto* set_dirs = win::system_export<BOOL WINAPI(DWORD)>(
            system_module(L"kernel32.dll"), "SetDefaultDllDirectories")) {
        set_dirs(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    // Neither the program's folder nor the current folder for what is still
    // found by name.
    SetDllDirectoryW(L"");

    HMODULE kernel = system_module(L"kernel32.dll");
    auto* get_policy =
        win::system_export<BOOL WINAPI(LPDWORD)>(kernel, "GetProcessUserModeExceptionPolicy");
    auto* set_policy =
        win::system_export<BOOL WINAPI(DWORD)>(kernel, "SetProcessUserModeExceptionPolicy");
    constexpr DWORD kCallbackFilterEnabled = 0x1;  // PROCESS_CALLBACK_FILTER_ENABLED
    DWORD flags = 0;
    if (get_policy != nullptr && set_policy != nullptr && get_policy(&flags)) {
        set_policy(flags & ~kCallbackFilterEnabled);
    }
    install_fault_handler();
}

bool prepare_com() {
    win::ComPtr<IGlobalOptions> options;
    if (FAILED(CoCreateInstance(CLSID_GlobalOptions, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IGlobalOptions, options.put_void())) ||
        !options) {
        return false;
    }
    return SUCCEEDED(options->Set(COMGLB_EXCEPTION_HANDLING, COMGLB_EXCEPTION_DONOT_HANDLE_ANY));
}

UINT window_dpi(HWND hwnd) {
    static auto* const for_window =
        win::system_export<UINT WINAPI(HWND)>(system_module(L"user32.dll"), "GetDpiForWindow");
    if (for_window != nullptr) {
        if (const UINT dpi = for_window(hwnd); dpi != 0) return dpi;
    }
    UINT dpi = 96;
    if (HDC screen = GetDC(nullptr)) {
        const int d = GetDeviceCaps(screen, LOGPIXELSX);
        if (d > 0) dpi = static_cast<UINT>(d);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

FaultGuard::FaultGuard() noexcept {
    install_fault_handler();
    ++t_fault_guards;
}

FaultGuard::~FaultGuard() { --t_fault_guards; }

}  // namespace halvane
