#pragma once
// The message loop of the Windows tests: runs it until a condition holds or
// the time is up.
#include <windows.h>

#include <functional>

namespace halvane::testing {

inline bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 3000) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (GetTickCount64() < end) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (done()) return true;
        Sleep(5);
    }
    return done();
}

}  // namespace halvane::testing
