/* Reports which program shows the notch: the full path of the process that
 * owns the notch window and the product version in that file's resources,
 * one per line. Exits 1 when no notch window is shown, 2 when the process or
 * its version cannot be read. Used by scripts/release-update-e2e. */
#include <windows.h>
#include <stdio.h>

static void print_line(const wchar_t* text) {
    char utf8[4 * MAX_PATH];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, NULL, NULL);
    if (n > 0) printf("%s\n", utf8);
}

int wmain(void) {
    HWND window = FindWindowW(L"HalvaneTirrelEdition.Notch", NULL);
    if (!window) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return 2;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    BOOL named = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!named) return 2;

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return 2;
    void* info = HeapAlloc(GetProcessHeap(), 0, size);
    if (!info) return 2;
    wchar_t* version = NULL;
    UINT version_length = 0;
    if (!GetFileVersionInfoW(path, 0, size, info) ||
        !VerQueryValueW(info, L"\\StringFileInfo\\040904B0\\ProductVersion", (void**)&version, &version_length) ||
        version_length == 0) {
        HeapFree(GetProcessHeap(), 0, info);
        return 2;
    }
    print_line(path);
    print_line(version);
    HeapFree(GetProcessHeap(), 0, info);
    return 0;
}
