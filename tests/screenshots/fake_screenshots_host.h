/*
 * A ScreenshotsHost and ScreenshotsSystem in one object for the gallery tests. A scan is computed
 * by run_scan over the fake file system at the moment it is requested, and is held in `running`
 * until deliver() sends it, oldest first. Menus pop their answer from `menu_answers`, dialogs
 * return fixed fields, and every call is counted or logged, so a test can check what the gallery
 * asked for. system() returns the object itself, so both interfaces share this state.
 */
#pragma once
// A ScreenshotsHost for the page's tests: scans run at once over a fake
// folder; menus answer from a queue; everything asked is recorded.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screenshots/screenshots_host.h"
#include "screenshots/screenshots_system.h"
#include "screenshots/fake_scan_fs.h"

namespace halvane::screenshots::testing {

class FakeScreenshotsHost : public ScreenshotsHost, public ScreenshotsSystem {
public:
    FakeScanFs fs;
    // When false, start_scan_worker refuses and records nothing, so scans fail to start.
    bool scans_start = true;
    int scans = 0;
    // Pending results, delivered by deliver().
    std::vector<std::pair<ScanResult, Sender<ScanResult>>> running;
    int captures = 0, releases = 0, focus = 0, invalidations = 0;
    std::vector<std::vector<std::string>> drag_outs;
    // Answers handed out by track_menu, front first; once empty, every menu returns 0.
    std::deque<uint32_t> menu_answers;
    std::vector<std::vector<MenuEntry>> menus;
    std::optional<std::string> folder_answer;
    // The gallery's own check on an item must pass as well: clearing this fails every item,
    // whatever the fake folder holds.
    bool valid = true;
    // What ask_yes_no returns, after recording the question.
    bool yes = true;
    bool copy_ok = true;
    std::vector<std::string> opened, revealed, warnings, questions, saved;
    std::vector<std::vector<std::string>> copied;
    // recycle() reports only those of the requested paths that appear here, in the order of the
    // items passed.
    std::vector<std::string> confirm_recycle;  // paths the bin confirms
    std::vector<std::vector<std::string>> recycled;

    void set_capture() override { ++captures; }
    void release_capture() override { ++releases; }
    void take_focus() override { ++focus; }
    void invalidate() override { ++invalidations; }
    PointF drag_distance() override { return {4, 4}; }
    // The result is computed now, from the folder as it stands, not when it is delivered. Files
    // added after this call only show up in a later scan.
    bool start_scan_worker(ScanRequest request, Sender<ScanResult> result) override {
        if (!scans_start) return false;
        ++scans;
        running.emplace_back(run_scan(fs, request), std::move(result));
        return true;
    }
    // The oldest running scan sends its result.
    bool deliver() {
        if (running.empty()) return false;
        // Moved out before erasing, so the slot's contents stay valid while it is sent.
        auto [r, tx] = std::move(running.front());
        running.erase(running.begin());
        // Returns whether the send succeeded. Rig::finish_scans stops at the first false, and also
        // delivers scans that on_scan_done starts, because those are appended to `running`.
        return tx.send(std::move(r));
    }
    void request_drag_out(std::vector<std::string> paths) override {
        drag_outs.push_back(std::move(paths));
    }
    uint32_t track_menu(const std::vector<MenuEntry>& entries) override {
        menus.push_back(entries);
        // 0 stands for "no command chosen" when a test queued no answer.
        if (menu_answers.empty()) return 0;
        const uint32_t id = menu_answers.front();
        menu_answers.pop_front();
        return id;
    }
    std::optional<std::string> choose_folder() override { return folder_answer; }
    bool still_valid(const ScreenshotItem& item) override {
        return valid && screenshots::still_valid(fs, item);
    }
    void open_path(const std::string& p) override { opened.push_back(p); }
    void reveal_path(const std::string& p) override { revealed.push_back(p); }
    void warning_box(std::string_view t) override { warnings.emplace_back(t); }
    // Runs while a question is up (a message box's own message loop).
    std::function<void()> during_question;
    bool ask_yes_no(std::string_view t) override {
        questions.emplace_back(t);
        // Lets a test act, for example by finishing a scan, while the question is still
        // unanswered.
        if (during_question) during_question();
        return yes;
    }
    bool copy_files(const std::vector<ScreenshotItem>& items) override {
        std::vector<std::string> paths;
        for (const auto& i : items) paths.push_back(i.path);
        copied.push_back(paths);
        return copy_ok;
    }
    std::vector<std::string> recycle(const std::vector<ScreenshotItem>& items) override {
        std::vector<std::string> paths, out;
        for (const auto& i : items) {
            paths.push_back(i.path);
            // A nested loop, so a path listed twice in confirm_recycle is reported twice.
            for (const auto& c : confirm_recycle)
                if (c == i.path) out.push_back(c);
        }
        recycled.push_back(paths);
        return out;
    }
    void save_settings(std::string_view json) override { saved.emplace_back(json); }
    ScreenshotsSystem& system() override { return *this; }
    void start_save(SaveJob) override {}
    void wait_for_workers() override {}
};

}  // namespace halvane::screenshots::testing
