// The screenshot workers' threads carry their names, as a debugger or a
// crash dump shows them (SetThreadDescription, read back with
// GetThreadDescription).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/text.h"
#include "base/thread.h"
#include "screenshots/screenshots_system.h"

namespace halvane::screenshots {
namespace {

using namespace std::chrono_literals;

using GetDescriptionFn = HRESULT WINAPI(HANDLE, PWSTR*);

// The GetThreadDescription export is looked up in kernel32 only once and kept in a function-local
// static, so every later call reuses the same pointer; the test asserts it is non-null before
// anything calls through it.
GetDescriptionFn* get_description() {
    static GetDescriptionFn* const fn =
        win::system_export<GetDescriptionFn>(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
    return fn;
}

// The caller's own description is read via GetCurrentThread, so this must run on the thread being
// checked. The UTF-16 buffer is converted to UTF-8 and then released with LocalFree. A failed call
// or a null text gives "(failed)", which makes the name comparison fail instead of the test
// crashing.
std::string this_thread_description() {
    PWSTR text = nullptr;
    if (FAILED(get_description()(GetCurrentThread(), &text)) || text == nullptr) return "(failed)";
    const std::string name = utf16_to_utf8(reinterpret_cast<const char16_t*>(text));
    LocalFree(text);
    return name;
}

// Each thread started through thread_start is wrapped so it reports its description when it
// finishes. A scan of a folder that does not exist and a save of three zero bytes are enough to
// start both workers. Their outcomes are never read.
TEST(WorkerThreadNames, ScannerAndSaverThreadsCarryTheirNames) {
    ASSERT_NE(get_description(), nullptr) << "Wine 8 and Windows 10 1607 have GetThreadDescription";
    // Each thread tells its description once its body has run.
    auto [tx, rx] = make_channel<std::string>();
    thread_start::CreatorScope telling([tx](ThreadBody body) {
        return std::thread([tx, body = std::move(body)]() mutable {
            // The description is read only after body() returns, so a name the body sets at any
            // point is seen.
            body();
            tx.send(this_thread_description());
        });
    });
    const auto system = make_screenshots_system(0, WM_APP + 1, WM_APP + 2);

    auto [scan_tx, scan_rx] = make_channel<ScanResult>();
    ASSERT_TRUE(system->start_scan_worker(ScanRequest{"C:\\halvane-no-such-folder", 6, {}, {}}, std::move(scan_tx)));
    auto [save_tx, save_rx] = make_channel<SaveStatus>();
    system->start_save(SaveJob{std::vector<uint8_t>(3, 0), 1, 1, "", std::move(save_tx), 0});

    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        // Each name gets up to 20 seconds to arrive, so a worker that never starts fails the
        // assert instead of hanging the test.
        auto name = rx.recv_for(20s);
        ASSERT_TRUE(name) << "thread " << i << " never ran through the starter";
        names.push_back(*name);
    }
    // The two threads can finish in either order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"screenshot-scan", "snip-save"}));
    // Both workers are joined before the system and the channels go out of scope.
    system->wait_for_workers();
}

}  // namespace
}  // namespace halvane::screenshots
