// A stand-in for the companion player's command line, for the Windows tests
// and the fake-broker build's end-to-end run. Beside its own executable it
// appends its raw command line to "commands.txt" and keeps the volume in
// percent in "volume.txt" (40 at first). The environment variable
// HALVANE_FAKE_COMPANION picks a misbehaviour: "fail" (exit code 1), "flood"
// (1 MB on standard error first), "hang" (never ends), and for the window
// checks "window", "untitled-window" and "hidden-window" (a top-level window
// that stays until the process is ended).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring beside(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

std::string utf8(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

int read_volume() {
    int v = 40;
    if (FILE* f = _wfopen(beside(L"volume.txt").c_str(), L"rb")) {
        if (std::fscanf(f, "%d", &v) != 1) v = 40;
        std::fclose(f);
    }
    return v;
}

void write_volume(int v) {
    if (FILE* f = _wfopen(beside(L"volume.txt").c_str(), L"wb")) {
        std::fprintf(f, "%d", v);
        std::fclose(f);
    }
}

int window_mode(const std::wstring& mode) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HalvaneFakeCompanionWindow";
    RegisterClassW(&wc);
    const wchar_t* title = mode == L"untitled-window" ? L"" : L"Fake player";
    HWND w = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (mode != L"hidden-window") ShowWindow(w, SW_SHOWNOACTIVATE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (FILE* f = _wfopen(beside(L"commands.txt").c_str(), L"ab")) {
        std::fprintf(f, "%s\n", utf8(GetCommandLineW()).c_str());
        std::fclose(f);
    }
    wchar_t mode_buffer[64] = L"";
    GetEnvironmentVariableW(L"HALVANE_FAKE_COMPANION", mode_buffer, 64);
    const std::wstring mode = mode_buffer;
    if (mode == L"fail") return 1;
    if (mode == L"hang") {
        Sleep(INFINITE);
        return 0;
    }
    if (mode.find(L"window") != std::wstring::npos) return window_mode(mode);
    if (mode == L"flood") {
        const std::string chunk(1024, 'x');
        for (int i = 0; i < 1024; ++i) std::fwrite(chunk.data(), 1, chunk.size(), stderr);
        std::fflush(stderr);
    }
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"now-playing") {
        std::printf("Fake Title\tFake Artist\tFake Album\tplaying\t12\t200\t%d\tend\r\nsecond line\r\n",
                    read_volume());
    } else if (command == L"volume" && argc > 2) {
        write_volume(_wtoi(argv[2]));
    } else if (command == L"mute") {
        write_volume(0);
    } else {
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
