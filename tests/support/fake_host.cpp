/*
 * Delivers the drag-and-drop messages a test sends to itself straight to the app's handlers,
 * turning a handler's true into kRefuseDrop.
 */
#include "support/fake_host.h"

#include "app/notch_app.h"

namespace halvane::testing {

intptr_t FakeHost::send_to_self(uint32_t message, const std::vector<std::string>* paths) {
    if (app == nullptr) return 0;
    bool refuse = false;
    switch (message) {
        case WM_APP_DRAG_ENTER: refuse = app->on_drag_enter(); break;
        case WM_APP_DRAG_LEAVE: refuse = app->on_drag_leave(); break;
        // A drop with no path list is not handled and not refused.
        case WM_APP_DROP_FILES: refuse = paths && app->on_drop_files(*paths); break;
        default: break;
    }
    return refuse ? kRefuseDrop : 0;
}

}  // namespace halvane::testing
