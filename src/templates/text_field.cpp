/*
 * Implements the editor's text field over a UTF-8 string, with caret and anchor as byte offsets on
 * code-point boundaries. Every edit stores the previous text, caret and anchor as the single undo
 * level, then goes through changed. That call advances revision, drops line_hint, rebuilds lines
 * through layout and scrolls the caret into view. caret_line, x_of and the movement methods read
 * those lines, so they rely on a layout of the current text. layout splits at LF only in the
 * multiline kind, measures each paragraph as UTF-16 units and wraps at kWrapWidth, preferring a
 * break after white space.
 */
#include "templates/text_field.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "clipboard/clipboard_payload.h"
#include "templates/template_store.h"

namespace halvane::templates {

namespace {

// Drops C0 controls below 0x20 and DEL through the C1 range 0x7F to 0x9F; tab and LF survive only
// when keep_tab_lf.
bool removed_control(char32_t cp, bool keep_tab_lf) {
    if (keep_tab_lf && (cp == U'\t' || cp == U'\n')) return false;
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

std::string normalise(std::string_view s, bool lines) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = next_code_point(s, i);
        // A CR, plus any LF right after it, becomes one LF, so CR LF and a lone CR both give a
        // single break.
        if (cp == U'\r') {
            if (i < s.size() && s[i] == '\n') ++i;
            cp = U'\n';
        }
        // In one-line mode tab and LF turn into spaces before the control filter, so "a\r\nb"
        // becomes "a b".
        if (!lines && (cp == U'\t' || cp == U'\n')) cp = U' ';
        if (removed_control(cp, lines)) continue;
        append_utf8(out, cp);
    }
    return out;
}

size_t next_boundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    next_code_point(s, i);
    return i;
}

size_t previous_boundary(std::string_view s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace

std::string normalise_one_line(std::string_view s) { return normalise(s, false); }
std::string normalise_lines(std::string_view s) { return normalise(s, true); }

size_t TextField::capacity() const { return multiline() ? kMaxTextUnits : kMaxNameUnits; }

size_t TextField::units_of(std::string_view s) const {
    return multiline() ? text_units(s) : utf16_units(s);
}

// Clears undo, the line hint and both scroll positions before laying out, so nothing from the
// previous text carries over.
void TextField::reset(std::string value, TextMetrics& metrics) {
    text = std::move(value);
    caret = anchor = text.size();
    undo.reset();
    line_hint.reset();
    first_line = 0;
    scroll_x = 0;
    ++revision;
    layout(metrics);
    ensure_caret_visible();
}

void TextField::changed(TextMetrics& metrics) {
    ++revision;
    // line_hint is dropped because offsets may have shifted.
    line_hint.reset();
    layout(metrics);
    ensure_caret_visible();
}

bool TextField::replace_selection(std::string_view s, TextMetrics& metrics) {
    const size_t start = sel_start();
    const size_t end = sel_end();
    // Room counts only the text outside the selection, since the selected part is about to go.
    const size_t used = units_of(text) - units_of(std::string_view(text).substr(start, end - start));
    size_t room = capacity() > used ? capacity() - used : 0;
    // Whole characters from the start while they fit.
    size_t take = 0;
    while (take < s.size()) {
        size_t next = take;
        const char32_t cp = next_code_point(s, next);
        // An LF costs two units in the multiline field and a code point above U+FFFF costs two as
        // a surrogate pair. With room 3 and "ab" plus one such code point, a and b use 2, the
        // third needs 2 > 1, and take stops after b.
        const size_t cost = (multiline() && cp == U'\n') ? 2 : (cp > 0xFFFF ? 2 : 1);
        if (cost > room) break;
        room -= cost;
        take = next;
    }
    // An empty insert still deletes a non-empty selection; only with nothing to insert and nothing
    // selected does it return false and leave undo as it was.
    if (take == 0 && start == end) return false;
    undo = Saved{text, caret, anchor};
    text.replace(start, end - start, s.substr(0, take));
    caret = anchor = start + take;
    changed(metrics);
    return true;
}

bool TextField::erase_range(size_t start, size_t end, TextMetrics& metrics) {
    // end is clamped to the text size; an empty or reversed range changes nothing and keeps the
    // old undo state.
    end = std::min(end, text.size());
    if (start >= end) return false;
    undo = Saved{text, caret, anchor};
    text.erase(start, end - start);
    caret = anchor = start;
    changed(metrics);
    return true;
}

bool TextField::backspace(TextMetrics& metrics) {
    if (has_selection()) return erase_range(sel_start(), sel_end(), metrics);
    // Without a selection, one whole code point before or after the caret goes.
    return erase_range(previous_boundary(text, caret), caret, metrics);
}

bool TextField::delete_forward(TextMetrics& metrics) {
    if (has_selection()) return erase_range(sel_start(), sel_end(), metrics);
    return erase_range(caret, next_boundary(text, caret), metrics);
}

bool TextField::undo_last(TextMetrics& metrics) {
    // One level only: the stored state is consumed, so a second call returns false until another
    // edit.
    if (!undo) return false;
    Saved s = std::move(*undo);
    undo.reset();
    text = std::move(s.text);
    caret = std::min(s.caret, text.size());
    anchor = std::min(s.anchor, text.size());
    changed(metrics);
    return true;
}

void TextField::set_caret(size_t offset, bool extend) {
    caret = std::min(offset, text.size());
    if (!extend) anchor = caret;
}

void TextField::move_left(bool extend) {
    line_hint.reset();
    // Without extend, an existing selection collapses to its end instead of the caret moving
    // further.
    if (!extend && has_selection()) {
        set_caret(sel_start(), false);
    } else {
        set_caret(previous_boundary(text, caret), extend);
    }
    ensure_caret_visible();
}

void TextField::move_right(bool extend) {
    line_hint.reset();
    if (!extend && has_selection()) {
        set_caret(sel_end(), false);
    } else {
        set_caret(next_boundary(text, caret), extend);
    }
    ensure_caret_visible();
}

void TextField::move_lines(int delta, bool extend) {
    if (lines.empty()) return;
    const size_t from = caret_line();
    // The caret's x on its current line is carried over and the target is clamped, so moving up
    // from the first line lands on that line's boundary nearest to x.
    const float x = x_of(from, caret);
    const long target = std::clamp(long(from) + delta, 0L, long(lines.size()) - 1);
    set_caret(nearest_boundary(size_t(target), x), extend);
    // Records the target so an offset shared with the next wrapped line still resolves to this
    // line.
    line_hint = size_t(target);
    ensure_caret_visible();
}

void TextField::move_home(bool extend) {
    if (lines.empty()) return;
    const size_t line = caret_line();
    set_caret(lines[line].start, extend);
    line_hint = line;
    ensure_caret_visible();
}

void TextField::move_end(bool extend) {
    if (lines.empty()) return;
    const size_t line = caret_line();
    set_caret(lines[line].end, extend);
    // The end of a wrapped line is also the start of the next one: the caret
    // stays on this line.
    line_hint = line;
    ensure_caret_visible();
}

void TextField::move_text_start(bool extend) {
    line_hint.reset();
    set_caret(0, extend);
    ensure_caret_visible();
}

void TextField::move_text_end(bool extend) {
    line_hint.reset();
    set_caret(text.size(), extend);
    ensure_caret_visible();
}

void TextField::select_all() {
    line_hint.reset();
    anchor = 0;
    caret = text.size();
    ensure_caret_visible();
}

void TextField::place(size_t line, float x, bool extend) {
    if (lines.empty()) return;
    line = std::min(line, lines.size() - 1);
    set_caret(nearest_boundary(line, x), extend);
    line_hint = line;
    ensure_caret_visible();
}

size_t TextField::caret_line() const {
    if (lines.empty()) return 0;
    // The last line starting at or before the caret.
    auto it = std::upper_bound(lines.begin(), lines.end(), caret,
                               [](size_t c, const FieldLine& l) { return c < l.start; });
    size_t line = it == lines.begin() ? 0 : size_t(it - lines.begin()) - 1;
    if (line_hint && *line_hint + 1 == line && lines[*line_hint].end == caret &&
        !lines[*line_hint].ends_paragraph) {
        line = *line_hint;
    }
    return line;
}

float TextField::x_of(size_t line, size_t offset) const {
    if (line >= lines.size()) return 0;
    const FieldLine& l = lines[line];
    auto it = std::lower_bound(l.offsets.begin(), l.offsets.end(), offset);
    // Past the line's last offset this returns the line width; a line index out of range returns
    // 0.
    if (it == l.offsets.end()) return l.xs.empty() ? 0 : l.xs.back();
    return l.xs[size_t(it - l.offsets.begin())];
}

size_t TextField::nearest_boundary(size_t line, float x) const {
    const FieldLine& l = lines[line];
    // Takes the first boundary at or right of x and the nearer of it and its left neighbour, ties
    // going left. With xs 0, 7, 14 and x 10, 10 - 7 = 3 <= 4 gives offsets[1]. Needs line <
    // lines.size(); layout gives each line at least one offset.
    auto it = std::lower_bound(l.xs.begin(), l.xs.end(), x);
    if (it == l.xs.end()) return l.offsets.back();
    const size_t k = size_t(it - l.xs.begin());
    if (k == 0) return l.offsets.front();
    return (x - l.xs[k - 1] <= l.xs[k] - x) ? l.offsets[k - 1] : l.offsets[k];
}

void TextField::layout(TextMetrics& metrics) {
    lines.clear();
    size_t para = 0;
    for (;;) {
        // The name field takes the whole text as one paragraph.
        size_t para_end = multiline() ? text.find('\n', para) : std::string::npos;
        const bool last = para_end == std::string::npos;
        if (last) para_end = text.size();
        const std::string_view p = std::string_view(text).substr(para, para_end - para);

        // The display run (a tab as four spaces) and, for every character
        // boundary, its byte offset and the index of its last unit.
        std::vector<size_t> offsets{para};
        // unit_ends[k] is the run length after k characters; a tab adds four units and a
        // supplementary code point two.
        std::vector<size_t> unit_ends{0};
        std::vector<bool> after_space{false};
        run_.clear();
        size_t i = 0;
        while (i < p.size()) {
            const char32_t cp = next_code_point(p, i);
            if (cp == U'\t') {
                run_.append(4, u' ');
            } else if (cp > 0xFFFF) {
                run_ += char16_t(0xD800 + ((cp - 0x10000) >> 10));
                run_ += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                run_ += char16_t(cp);
            }
            offsets.push_back(para + i);
            unit_ends.push_back(run_.size());
            after_space.push_back(clipboard::is_unicode_white_space(cp));
        }
        scratch_.clear();
        if (!run_.empty()) metrics.measure(run_, scratch_);
        std::vector<float> xs(offsets.size(), 0.0f);
        for (size_t k = 1; k < offsets.size(); ++k) {
            const size_t u = unit_ends[k] - 1;
            // scratch_ is read as one x per UTF-16 unit, and a boundary takes the value at its
            // character's last unit.
            const float x = u < scratch_.size() ? scratch_[u] : xs[k - 1];
            // A missing or non-finite x repeats the previous one, and max keeps xs non-decreasing,
            // which the binary searches in x_of and nearest_boundary rely on.
            xs[k] = std::isfinite(x) ? std::max(x, xs[k - 1]) : xs[k - 1];
        }

        const size_t n = offsets.size() - 1;  // characters
        size_t s = 0;
        // The do-while gives an empty paragraph one empty line, so each LF yields a line the caret
        // can sit on.
        do {
            size_t e = s + 1;
            if (!multiline() || n == 0) {
                e = n;
            } else {
                const float limit = xs[s] + kWrapWidth;
                // fit starts at s + 1, so a single character wider than kWrapWidth still moves the
                // line on.
                size_t fit = s + 1;
                while (fit + 1 <= n && xs[fit + 1] <= limit) ++fit;
                if (fit < n) {
                    size_t space_end = 0;
                    // after_space[b] marks that the character ending at b is white space, so
                    // breaking there keeps the space on the earlier line; with none, the line
                    // breaks mid-word at fit.
                    for (size_t b = s + 1; b <= fit; ++b) {
                        if (after_space[b]) space_end = b;
                    }
                    e = space_end != 0 ? space_end : fit;
                } else {
                    e = n;
                }
            }
            FieldLine line;
            line.start = offsets[s];
            line.end = offsets[e];
            line.offsets.assign(offsets.begin() + std::ptrdiff_t(s), offsets.begin() + std::ptrdiff_t(e) + 1);
            line.xs.resize(e - s + 1);
            for (size_t k = s; k <= e; ++k) line.xs[k - s] = xs[k] - xs[s];
            // Only the last piece of a paragraph that an LF follows ends a paragraph.
            line.ends_paragraph = e == n && !last;
            lines.push_back(std::move(line));
            s = e;
        } while (s < n);

        if (last) break;
        para = para_end + 1;
    }
}

size_t TextField::max_first_line() const {
    // With 6 lines and 4 visible, the highest first line is 2.
    return lines.size() > kTextVisibleLines ? lines.size() - kTextVisibleLines : 0;
}

void TextField::ensure_caret_visible() {
    if (multiline()) {
        const size_t line = caret_line();
        const size_t low = line >= kTextVisibleLines - 1 ? line - (kTextVisibleLines - 1) : 0;
        first_line = std::clamp(first_line, low, line);
        first_line = std::min(first_line, max_first_line());
        return;
    }
    if (lines.empty()) return;
    const float x = caret_x();
    // scroll_x stays between caret x minus kNameScrollSlack and caret x, then snaps to the first
    // boundary at or after it. Because caret x is itself a boundary, the snap never passes it.
    scroll_x = std::clamp(scroll_x, std::max(0.0f, x - kNameScrollSlack), x);
    // To the first boundary at or after that x.
    const FieldLine& l = lines[0];
    auto it = std::lower_bound(l.xs.begin(), l.xs.end(), scroll_x);
    scroll_x = it == l.xs.end() ? (l.xs.empty() ? 0 : l.xs.back()) : *it;
}

bool TextField::scroll_lines(int delta) {
    const long next = std::clamp(long(first_line) + delta, 0L, long(max_first_line()));
    // Returns false when clamping leaves first_line unchanged.
    if (size_t(next) == first_line) return false;
    first_line = size_t(next);
    return true;
}

}  // namespace halvane::templates
