// The area-screenshot shortcut reached as the user reaches it: WM_HOTKEY
// through NotchApp, with a recorded selection-window starter.
#include "app/capture_feature.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/notch_app.h"
#include "text/translate.h"
#include "tray/tray_rig.h"

namespace halvane {
namespace {

using screenshots::SaveStatus;

// Records each capture request the app hands over. When succeeds is false, the start is refused
// and nothing is recorded, so requests counts only the captures that really started.
struct Starter {
    std::vector<capture::CaptureRequest> requests;
    bool succeeds = true;
    // The returned starter captures this. The Starter must therefore outlive every config and app
    // that holds the function.
    capture::AreaCaptureStarter fn() {
        return [this](capture::CaptureRequest r) {
            if (!succeeds) return false;
            requests.push_back(std::move(r));
            return true;
        };
    }
};

struct Rig {
    // Declared before tray, so the starter exists when the TrayRig copies its function in. Members
    // are destroyed in reverse order, so it also outlives the tray.
    Starter starter;
    std::unique_ptr<testing::TrayRig> tray;
    int id = 0;
    Rig() {
        AppConfig config;
        config.start_area_capture = starter.fn();
        tray = std::make_unique<testing::TrayRig>(config);
        // The hotkey id is read from the state the tray rig built. press() sends that same id, so
        // it reaches the capture shortcut and not another hotkey.
        id = tray->state().hotkey.id;
    }
    NotchApp& app() { return *tray->app; }
    AppState& state() { return tray->state(); }
    void press() { app().on_hotkey(id); }
    // The capture window reports and posts WM_APP_SCREENSHOT_SAVED.
    void report(size_t request, SaveStatus status) {
        // request must be below starter.requests.size(). The status goes through that request's
        // own result channel, which is closed before the app is told, as the posted message would
        // do.
        starter.requests[request].result.send(status);
        starter.requests[request].result.close();
        app().on_screenshot_saved();
    }
};

TEST(CaptureFeature, ShortcutIsIgnoredWhileSomethingHoldsThePointer) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> set;
    };
    // Each case gets a fresh Rig, so one flag cannot leak into the next case's press.
    const Case cases[] = {
        {"tray menu open", [](Rig& r) { r.state().tray_menu_open = true; }},
        {"drag-out", [](Rig& r) { r.state().drag_out_in_progress = true; }},
        {"shelf drag", [](Rig& r) { r.state().shelf.dragging = true; }},
        {"tab drag", [](Rig& r) { r.state().tab_drag.state = TabDragState::Pressed; }},
        {"editor selection",
         [](Rig& r) {
             r.state().templates.editor.emplace();
             r.state().templates.editor->dragging = true;
         }},
        {"gallery press", [](Rig& r) { r.state().screenshots.pressed = 0; }},
        {"shortcut capture (swallowed)", [](Rig& r) { r.state().shortcut_capturing = true; }},
    };
    // Ignoring is silent: no request is made, no capture is running and no warning is shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.set(rig);
        rig.press();
        EXPECT_TRUE(rig.starter.requests.empty());
        EXPECT_FALSE(rig.app().capture().running());
        EXPECT_TRUE(rig.tray->host.warnings.empty());
    }
    // A press while a shortcut is being captured is used up and clears shortcut_capturing. Only
    // the following press reaches the capture.
    Rig swallowed;
    swallowed.state().shortcut_capturing = true;
    swallowed.press();
    EXPECT_FALSE(swallowed.state().shortcut_capturing);
    swallowed.press();  // the next press captures
    EXPECT_EQ(swallowed.starter.requests.size(), 1u);
}

TEST(CaptureFeature, OneCaptureAtATimeUntilItsStatusArrives) {
    Rig rig;
    rig.state().screenshots.folder_setting = "C:/Shots";
    rig.press();
    ASSERT_EQ(rig.starter.requests.size(), 1u);
    EXPECT_EQ(rig.starter.requests[0].folder_setting, std::optional<std::string>("C:/Shots"));
    EXPECT_TRUE(rig.app().capture().running());
    // The first capture is still running, so this press adds no second request.
    rig.press();  // the selection window is open
    EXPECT_EQ(rig.starter.requests.size(), 1u);

    // Cancelled: nothing shown, a new capture may start.
    rig.report(0, SaveStatus::Cancelled);
    // A Cancelled status ends the capture without a warning, which lets the next press start
    // request 1.
    EXPECT_FALSE(rig.app().capture().running());
    EXPECT_TRUE(rig.tray->host.warnings.empty());
    rig.press();
    ASSERT_EQ(rig.starter.requests.size(), 2u);

    // A save job goes to the Screenshots feature's saver; its status
    // arrives the same way.
    screenshots::SaveJob job;
    // The job takes request 1's result sender, so any status it reported would come back on the
    // channel the capture waits on. Reporting nothing leaves the capture running.
    job.result = std::move(rig.starter.requests[1].result);
    rig.starter.requests[1].start_save(std::move(job));  // no system: reports nothing
    EXPECT_TRUE(rig.app().capture().running());
}

TEST(CaptureFeature, AStartThatFailsWarnsAndLeavesNoCapture) {
    // The warning text is compared in English. The previous language is restored at the end, so
    // later tests see it unchanged.
    const bool was_english = ui_is_english();
    set_ui_english(true);
    Rig rig;
    rig.starter.succeeds = false;
    rig.press();
    EXPECT_FALSE(rig.app().capture().running());
    // A refused start leaves no capture running and gives exactly one warning. The next press,
    // with the starter succeeding, records the first request.
    EXPECT_EQ(rig.tray->host.warnings, (std::vector<std::string>{"Could not start area capture"}));
    rig.starter.succeeds = true;
    rig.press();
    EXPECT_EQ(rig.starter.requests.size(), 1u);
    set_ui_english(was_english);
}

}  // namespace
}  // namespace halvane
