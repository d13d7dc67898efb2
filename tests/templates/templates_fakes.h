/*
 * Stands in for the window behind the Templates page, with no real window involved. templates.json
 * lives in `file` and `file_kind`. Each override either counts the request or keeps it for the
 * test to inspect. A successful write switches the kind to Read, so the next read returns exactly
 * what was written; a failed write leaves `file` as it was. Clipboard work is never run: editor
 * jobs are queued in `jobs` and search pastes are only counted, and both are refused while
 * `clipboard_ok` is false.
 */
#pragma once
// A scripted TemplatesHost: templates.json in memory (writes can fail),
// uniform text metrics (7 units a UTF-16 unit) and a record of what the page
// asked of the window.

#include <memory>
#include <string>
#include <vector>

#include "templates/templates_host.h"

namespace halvane::templates::testing {

class FakeTemplatesHost : public TemplatesHost {
public:
    FakeTemplatesHost() {
        // Bytes are filled in only for Kind::Read, so Missing and Failed reads come back with no
        // content.
        files_.read = [this] {
            TemplateFileRead r;
            r.kind = file_kind;
            if (file_kind == TemplateFileRead::Kind::Read) r.bytes = file;
            return r;
        };
        // `writes` counts every attempt, including ones refused by `fail_writes`.
        files_.write = [this](std::string_view b) {
            ++writes;
            if (fail_writes) return false;
            file_kind = TemplateFileRead::Kind::Read;
            file = std::string(b);
            return true;
        };
    }

    const TemplateFileAccess& files() override { return files_; }
    TextMetrics& metrics() override { return metrics_; }
    void take_focus() override { ++focus_takes; }
    void set_capture() override { ++captures; }
    void release_capture() override { ++releases; }
    bool cursor_outside_window() override { return cursor_outside; }
    void close_panel() override { ++panel_closes; }
    void copy_template(std::shared_ptr<const std::string> text) override {
        // A null text is recorded as an empty string, so `copies` keeps one entry per copy
        // request.
        copies.push_back(text ? *text : std::string());
    }
    bool start_editor_clipboard(TemplateClipboardJob job) override {
        if (!clipboard_ok) return false;
        jobs.push_back(std::move(job));
        return true;
    }
    bool start_search_paste() override {
        ++search_pastes;
        return clipboard_ok;
    }

    TemplateFileRead::Kind file_kind = TemplateFileRead::Kind::Missing;
    std::string file;
    bool fail_writes = false;
    int writes = 0;
    bool cursor_outside = false;
    bool clipboard_ok = true;
    int focus_takes = 0, captures = 0, releases = 0, panel_closes = 0, search_pastes = 0;
    std::vector<std::string> copies;
    std::vector<TemplateClipboardJob> jobs;

private:
    TemplateFileAccess files_;
    UniformTextMetrics metrics_{7};
};

}  // namespace halvane::templates::testing
