/* A stand-in for the installer: writes the arguments it was started with,
   one a line after its own path, to the file HALVANE_STUB_OUTPUT names. */
#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    wchar_t output[MAX_PATH];
    if (GetEnvironmentVariableW(L"HALVANE_STUB_OUTPUT", output, MAX_PATH) == 0) return 2;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == NULL) return 3;
    HANDLE f = CreateFileW(output, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return 4;
    for (int i = 0; i < count; ++i) {
        char utf8[4 * MAX_PATH];
        const int n = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, utf8, sizeof utf8, NULL, NULL);
        DWORD wrote = 0;
        if (n > 1) WriteFile(f, utf8, (DWORD)(n - 1), &wrote, NULL);
        WriteFile(f, "\n", 1, &wrote, NULL);
    }
    CloseHandle(f);
    LocalFree(args);
    return 0;
}
