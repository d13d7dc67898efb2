#include <windows.h>

#include <string>

#include "base/handles_win.h"
#include "base/wide_win.h"
#include "base/thread_name.h"

namespace halvane {

void set_current_thread_name(const char* name) {
    // SetThreadDescription is newer than the oldest supported Windows 10, so
    // it is looked up rather than imported.
    using SetDescription = HRESULT WINAPI(HANDLE, PCWSTR);
    static SetDescription* const set =
        win::system_export<SetDescription>(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
    if (set == nullptr) return;
    set(GetCurrentThread(), wide(name).c_str());
}

}  // namespace halvane
