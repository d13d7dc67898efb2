/* A stand-in for a copy of the program that does not close: it holds the
 * program's single-instance mutex, without a window, for as long as the file
 * named on its command line exists (it creates the file once it holds the
 * mutex). Used by scripts/installer-e2e. */
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HANDLE mutex = CreateMutexW(NULL, FALSE, L"Local\\HalvaneTirrelEdition.4fb98533");
    if (!mutex) return 1;
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    /* At most five minutes, in case nobody removes the file. */
    for (int i = 0; i < 3000 && GetFileAttributesW(argv[1]) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    CloseHandle(mutex);
    return 0;
}
