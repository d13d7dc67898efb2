#pragma once
// Process-wide settings made at start-up, and the calls newer than the first
// Windows 10 release, which are looked up at run time so that the program
// starts on every Windows 10.

#include <windows.h>

namespace halvane {

// Before anything else: DLLs load from the system folder only (never from the
// program's or the current folder), and exceptions in window procedures that
// the system calls back (sent messages) are no longer swallowed by it.
void prepare_process();

// After COM is initialised on the UI thread: COM lets exceptions in the
// program's own objects through instead of handling them. False when the
// setting could not be made.
bool prepare_com();

// The window's DPI: GetDpiForWindow where the system has it (Windows 10
// 1607 and later), else the system DPI, which is the same for a process
// that is system-DPI aware.
UINT window_dpi(HWND hwnd);

// While one is alive on a thread, a hardware fault on that thread (access
// violation, illegal instruction, division by zero, stack overflow ...) ends
// the program through the fatal-error hook at once, before any handler above
// it can swallow it (faults in system DLLs, which may expect and handle their
// own, are left to them): the system's own handlers around callbacks do, on x64
// Windows and under Wine, whatever the process policy says.
class FaultGuard {
public:
    FaultGuard() noexcept;
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;
};

}  // namespace halvane
