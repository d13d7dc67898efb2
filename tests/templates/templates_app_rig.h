#pragma once
// The program's notch over a real data folder in a temporary directory, its
// panel opened on the Templates page and driven through NotchApp's
// window-message calls, as the user reaches the page. Optionally with a
// scripted system clipboard in place of the platform's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/data_folder.h"
#include "app/notch_app.h"
#include "clipboard/clipboard_fakes.h"
#include "support/app_rig.h"
#include "text/translate.h"

namespace halvane::templates::testing {

inline constexpr uint32_t kReturn = 0x0D, kTab = 0x09, kEscape = 0x1B;

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TemplatesAppRig : halvane::testing::AppRig {
    struct Options {
        std::string templates_json;     // written as templates.json first when not empty
        bool scripted_clipboard = false;  // the program's clipboard is `clip`
    };

    std::filesystem::path appdata;
    DataFolder data;
    clipboard::testing::ScriptedClipboard clip;
    bool scripted_clipboard = false;

    // `name` keeps the temporary folders of test files apart.
    TemplatesAppRig(std::string_view name, const Options& options)
        : AppRig(kDeferred),
          appdata(std::filesystem::temp_directory_path() /
                  ("halvane-" + std::string(name) + "-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()))),
          data(appdata),
          scripted_clipboard(options.scripted_clipboard) {
        set_ui_english(true);
        std::filesystem::remove_all(appdata);
        if (!options.templates_json.empty()) {
            std::filesystem::create_directories(file().parent_path());
            std::ofstream(file(), std::ios::binary) << options.templates_json;
        }
        start();
    }
    ~TemplatesAppRig() {
        app.reset();
        std::filesystem::remove_all(appdata);
    }

    // A program start (again: a restart over the same data folder, the
    // clock back at its start).
    void start() {
        AppConfig config;
        config.data = &data;
        if (scripted_clipboard) config.clipboard = &clip;
        config.tabs.selected = Tab::Templates;
        clock.set(1000);
        AppRig::start(config);
    }
    // A click on the closed notch opens the panel on the Templates page.
    void open() {
        host.cursor = {270, 150};
        app->on_left_up({100, 10});
        settle();
        ASSERT_TRUE(app->input_gated());
        ASSERT_EQ(app->state().current_tab, Tab::Templates);
    }
    void click(float x, float y) {
        app->on_left_down({x, y});
        app->on_left_up({x, y});
    }
    void type(std::u16string_view s) {
        for (char16_t u : s) app->on_page_char(u);
    }
    bool ctrl(uint32_t key) { return app->on_key_down(key, KeyMods{true, false, false}); }
    std::filesystem::path file() const { return appdata / "Halvane-Tirrel" / "templates.json"; }
    TemplatesPage& page() { return app->state().templates; }
};

}  // namespace halvane::templates::testing
