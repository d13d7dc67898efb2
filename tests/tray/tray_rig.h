#pragma once
// A NotchApp over a fake window, a fake tray system and a temporary data
// folder, for the tray and Settings page tests that go through the app.

#include <filesystem>
#include <memory>
#include <string>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "support/app_rig.h"
#include "tray/tray_fakes.h"

namespace halvane::testing {

struct TempData {
    std::filesystem::path root;
    DataFolder data;
    explicit TempData(const std::string& name)
        : root(std::filesystem::temp_directory_path() / name), data(root) {
        std::filesystem::remove_all(root);
    }
    ~TempData() { std::filesystem::remove_all(root); }
};

struct TrayRig : AppRig {
    FakeTraySystem sys;

    explicit TrayRig(const AppConfig& config = {}, const DataFolder* data = nullptr)
        : AppRig(kDeferred) {
        start(config, data);
    }
    explicit TrayRig(Deferred) : AppRig(kDeferred) {}
    ~TrayRig() { app.reset(); }

    // A program start over the rig's tray system (and `data` when given).
    void start(AppConfig config = {}, const DataFolder* data = nullptr) {
        config.tray_system = &sys;
        if (data != nullptr) config.data = data;
        AppRig::start(config);
    }
    AppState& state() { return s(); }
    // Opens the panel on the Settings page and lets it settle, pointer inside.
    void open_settings() {
        host.cursor = px(100, 100);
        app->open_panel();
        app->select_tab(Tab::Settings);
        settle();
    }
    // A page point of the Settings page as window device pixels.
    PointF page_px(float x, float y) const {
        const float pw = app->panel_width();
        return px(x + (pw - 440) / 2, y);
    }
    void click_page(float x, float y) {
        app->on_left_down(page_px(x, y));
        app->on_left_up(page_px(x, y));
    }
};

}  // namespace halvane::testing
