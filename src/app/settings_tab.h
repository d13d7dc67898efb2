#pragma once
// The Settings tab as one page: the settings page, or the update page while
// the user has opened it from there.

#include "app/page.h"
#include "app/settings_feature.h"
#include "app/update_feature.h"

namespace halvane {

class SettingsTab final : public Page {
public:
    SettingsTab(SettingsFeature& settings, UpdateFeature& update) : settings_(settings), update_(update) {}

    Page& shown() { return update_.page_shown() ? static_cast<Page&>(update_) : settings_; }
    const Page& shown() const {
        return update_.page_shown() ? static_cast<const Page&>(update_) : settings_;
    }

    int on_move(PointF dip, bool in_content) override { return shown().on_move(dip, in_content); }
    int on_press(PointF dip, KeyMods mods) override { return shown().on_press(dip, mods); }
    void on_click(PointF dip) override { shown().on_click(dip); }
    bool on_escape() override { return shown().on_escape(); }
    render::PagePainter painter(Tab tab, const render::TabBarState& tabs) override {
        return shown().painter(tab, tabs);
    }

private:
    SettingsFeature& settings_;
    UpdateFeature& update_;
};

}  // namespace halvane
