/* Waits until no copy of the program runs in this Wine prefix: the program's
 * single-instance mutex no longer exists (the last handle to it closes when
 * the copy holding it has ended). Exits 0 once it is free, 1 when it is still
 * held after the given seconds (10 when none are given). The end-to-end
 * scripts run it before they start the program. */
#include <windows.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 10;
    const ULONGLONG end = GetTickCount64() + (ULONGLONG)(seconds > 0 ? seconds : 0) * 1000;
    for (;;) {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\HalvaneTirrelEdition.4fb98533");
        if (!mutex) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return 0;
        } else {
            CloseHandle(mutex);
        }
        if (GetTickCount64() >= end) return 1;
        Sleep(50);
    }
}
