/*
 * Holds both the clipboard contents and the system hooks in one object, so the real job functions
 * read and write the very list a test inspects. `contents` is an ordered list of (format, bytes)
 * pairs. `copy` acts as a foreign write and advances `sequence`. The ClipboardAccess side lets a
 * job open, empty, allocate and set blocks, and `close` advances the sequence only after such a
 * write. `start_job` hands the job to run_job_and_report within the call, and its report callback
 * adds to `posted_done`, which the test drains. The public flags script failures and count calls.
 */
#pragma once
// A scripted system clipboard for tests that drive the history the way the
// program does: other programs put data on it, the history's jobs run over
// it through the real job functions, and each finished job leaves a posted
// "done" message for the test to deliver.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_jobs.h"
#include "clipboard/clipboard_test_util.h"

namespace halvane::clipboard::testing {

class ScriptedClipboard final : public ClipboardAccess, public ClipboardSystem {
public:
    // The ids every successful registration returns; the feature test looks for the `exclusion`
    // member among the contents to see that a write marked itself.
    static constexpr ClipboardFormats kFormats{0xC001, 0xC002, 0xC003, 0xC004};

    // Another program replaces the contents (one sequence step).
    void copy(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> formats) {
        // Replaces everything at once, like a foreign program. Clearing `program_owns` makes
        // own_window_owns_clipboard report the change as not the program's. The sequence step is
        // what makes the history treat it as new.
        contents = std::move(formats);
        program_owns = false;
        ++sequence;
    }
    void copy_text(const std::u16string& text) {
        std::u16string z = text;
        // Appends the terminating zero unit that text() stops at, so the stored block ends the way
        // a real text format does.
        z.push_back(0);
        copy({{kFormatUnicodeText, utf16_block(z)}});
    }
    // The text on the clipboard (UTF-16 units up to the NUL), empty if none.
    std::u16string text() const {
        const auto* d = find(kFormatUnicodeText);
        std::u16string out;
        if (d == nullptr) return out;
        // Builds each unit from two bytes, low byte first. The `i + 1 < size` test drops an odd
        // trailing byte. For example, bytes {0x41,0,0x42,0,0,0} give u"AB" and stop at the zero
        // unit.
        for (size_t i = 0; i + 1 < d->size(); i += 2) {
            const auto u = static_cast<char16_t>((*d)[i] | ((*d)[i + 1] << 8));
            if (u == 0) break;
            out.push_back(u);
        }
        return out;
    }
    // Returns the first pair with that format. The pointer goes stale once `copy` or `set_block`
    // changes `contents`.
    const std::vector<uint8_t>* find(uint32_t format) const {
        for (const auto& [f, data] : contents)
            if (f == format) return &data;
        return nullptr;
    }

    // ClipboardSystem.
    ClipboardFormats register_formats() override {
        // Every call is counted, failed ones too. Each failed call uses up one of
        // `failing_registrations` and returns a default-constructed set.
        ++registrations;
        if (failing_registrations > 0) {
            --failing_registrations;
            return {};
        }
        return kFormats;
    }
    bool add_listener() override {
        // A refused listener leaves `listening` as it was.
        if (!listener_ok) return false;
        listening = true;
        return true;
    }
    void remove_listener() override { listening = false; }
    uint32_t sequence_number() override { return sequence; }
    bool own_window_owns_clipboard() override { return program_owns; }
    bool start_job(ClipboardJobStart start) override {
        if (!workers_ok) return false;
        // Only accepted jobs are counted, so `jobs_started` shows how many captures or writes
        // actually began.
        ++jobs_started;
        run_job_and_report(*this, start, [this] { ++posted_done; });
        return true;
    }

    // ClipboardAccess.
    bool open(bool as_program_window) override {
        // `held` makes every open fail. The caller's role is recorded so a later `empty` can
        // decide who owns the clipboard.
        if (held) return false;
        opened_by_program = as_program_window;
        return true;
    }
    void close() override {
        // Advances the sequence once per write session and only if `empty` or `set_block` ran, so
        // reads leave the number unchanged and a write yields exactly one new number.
        if (changed_while_open) ++sequence;
        changed_while_open = false;
    }
    bool program_window_is_owner() override { return program_owns; }
    bool has_format(uint32_t format) override { return find(format) != nullptr; }
    std::optional<std::vector<uint8_t>> read(uint32_t format, size_t min_bytes,
                                             size_t max_bytes) override {
        const auto* d = find(format);
        // Both bounds are inclusive: a 10-byte block passes with min 10 and max 10, and fails with
        // max 9.
        if (d == nullptr || d->size() < min_bytes || d->size() > max_bytes) return std::nullopt;
        return *d;
    }
    uint32_t next_format(uint32_t previous) override {
        // A walk starts from 0 and ends with 0 after the last format or on a format not present;
        // with duplicate formats the walk follows the first.
        if (previous == 0) return contents.empty() ? 0 : contents.front().first;
        for (size_t i = 0; i + 1 < contents.size(); ++i)
            if (contents[i].first == previous) return contents[i + 1].first;
        return 0;
    }
    std::optional<std::pair<int64_t, int64_t>> bitmap_size() override { return std::nullopt; }
    bool empty() override {
        contents.clear();
        // Ownership passes to the program only when the clipboard was opened as the program
        // window; that is what later hides the write's own notification from the history.
        program_owns = opened_by_program;
        changed_while_open = true;
        return true;
    }
    std::optional<Block> alloc_block(std::span<const uint8_t> bytes) override {
        // Copies the bytes under a new handle counting up from 1; allocation is never refused
        // here.
        blocks[next_block] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return next_block++;
    }
    void free_block(Block block) override { blocks.erase(block); }
    bool set_block(uint32_t format, Block block) override {
        // A refused write leaves the block in `blocks` and `contents` unchanged.
        if (refuse_writes) return false;
        // Appends after whatever `empty` left, so a write's formats come in the order they are
        // set; `at` throws for an unknown handle.
        contents.emplace_back(format, std::move(blocks.at(block)));
        blocks.erase(block);
        changed_while_open = true;
        return true;
    }
    // Returns at once, so tests don't wait.
    void pause_ms(int) override {}

    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> contents;
    uint32_t sequence = 500;
    // Set by `empty` when the program window opened the clipboard; cleared by each `copy`.
    bool program_owns = false;
    bool listening = false;
    bool listener_ok = true;
    bool workers_ok = true;
    bool held = false;  // another program keeps the clipboard open
    bool refuse_writes = false;
    int failing_registrations = 0;  // the next ones give every id as 0
    int registrations = 0;
    int jobs_started = 0;
    int posted_done = 0;

private:
    bool opened_by_program = false;
    // Set by `empty` and `set_block`; read and reset by `close`.
    bool changed_while_open = false;
    std::map<Block, std::vector<uint8_t>> blocks;
    Block next_block = 1;
};

}  // namespace halvane::clipboard::testing
