// A test program: the notch window and its procedure as the program sets them
// up, with a host that faults while a frame tick is handled. The tick is sent
// from another thread, as the frame pacer sends it. The program must end with
// the fatal-error code; ending normally means the fault was swallowed.
#include <windows.h>
#include <ole2.h>

#include <memory>
#include <thread>

#include "app/messages.h"
#include "app/process_win.h"
#include "app/window_win.h"
#include "base/clock.h"
#include "base/fatal.h"
#include "support/fake_host.h"

using namespace halvane;

namespace {

class FaultingHost final : public testing::FakeHost {
public:
    void update_window() override {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
};

}  // namespace

int main() {
    install_fatal_error_hook();
    prepare_process();
    OleInitialize(nullptr);
    prepare_com();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!register_notch_class(instance)) return 10;
    HWND hwnd = create_notch_window(instance);
    if (hwnd == nullptr) return 11;
    FaultingHost host;
    NotchWindow window;
    window.hwnd = hwnd;
    window.host = std::make_unique<Win32Host>(hwnd);
    window.app = std::make_unique<NotchApp>(host, system_clock(), AppConfig{});
    host.app = window.app.get();
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));

    std::thread pacer([hwnd] {
        SendMessageW(hwnd, WM_APP_TICK, 0, 0);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    pacer.join();
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    OleUninitialize();
    return 0;
}
