#pragma once
// A TraySystem for native tests: a registrar that refuses chosen
// combinations, a Run value in a field, and a menu that answers with a
// chosen command.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tray/tray_system.h"

namespace halvane::testing {

class FakeTraySystem final : public tray::TraySystem {
public:
    // Registrar.
    struct Call {
        bool reg = true;  // register (true) or unregister
        int id = 0;
        uint32_t modifiers = 0;
        uint32_t key = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    // Combinations (without the no-repeat flag) that another program holds.
    std::set<std::pair<uint32_t, uint32_t>> taken;

    bool register_hotkey(int id, uint32_t modifiers, uint32_t key) override {
        calls.push_back(Call{true, id, modifiers, key});
        return taken.count({modifiers & ~tray::kModNoRepeat, key}) == 0;
    }
    void unregister_hotkey(int id) override { calls.push_back(Call{false, id, 0, 0}); }

    // Run value.
    std::optional<std::string> run_value;
    std::string exe = "C:\\Program Files\\Halvane\\halvane.exe";
    int run_writes = 0;
    std::optional<std::string> read_run_value() override { return run_value; }
    void write_run_value(std::string_view v) override {
        ++run_writes;
        run_value = std::string(v);
    }
    void delete_run_value() override { run_value.reset(); }
    std::string executable_path() override { return exe; }

    // Icon.
    bool icon_drawable = true;
    int adds = 0, readds = 0, redraws = 0, removes = 0;
    uint32_t taskbar_created_message() override { return 0xC123; }
    bool add_icon() override {
        ++adds;
        return icon_drawable;
    }
    void readd_icon() override { ++readds; }
    void redraw_icon() override { ++redraws; }
    void remove_icon() override { ++removes; }

    // Menu.
    int menu_answer = 0;
    std::vector<tray::MenuItem> last_menu;
    int menus_shown = 0;
    std::function<void()> during_menu;
    int show_menu(const std::vector<tray::MenuItem>& menu) override {
        ++menus_shown;
        if (during_menu) during_menu();
        last_menu = menu;
        return menu_answer;
    }

    int focus_calls = 0;
    void focus_window() override { ++focus_calls; }
    std::optional<bool> animations = true;
    std::optional<bool> client_area_animation() override { return animations; }
};

}  // namespace halvane::testing
