/*
 * Splits a Windows command line into arguments. The program path is read first, with quote
 * handling only. Each later argument is then built one character at a time: a quoted flag lets
 * white space through, and each run of backslashes is counted before deciding what it becomes.
 */
#include "app/command_line.h"

namespace halvane {

namespace {
bool is_space(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::vector<std::u16string> args;
    size_t i = 0;
    const size_t n = line.size();

    // The program path: no escapes.
    std::u16string program;
    // A quoted path ends at the next quote, with no escapes; an unclosed quote takes the rest of
    // the line.
    if (i < n && line[i] == u'"') {
        ++i;
        while (i < n && line[i] != u'"') program += line[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !is_space(line[i])) program += line[i++];
    }
    // Always pushed, so the result is never empty; an empty line gives one empty program path.
    args.push_back(std::move(program));

    while (true) {
        while (i < n && is_space(line[i])) ++i;
        if (i >= n) break;
        std::u16string arg;
        bool quoted = false;
        while (i < n) {
            const char16_t c = line[i];
            if (c == u'\\') {
                size_t slashes = 0;
                while (i < n && line[i] == u'\\') ++slashes, ++i;
                if (i < n && line[i] == u'"') {
                    // Three backslashes and a quote give one backslash and a literal quote; four
                    // give two backslashes, and the quote then toggles quoting.
                    arg.append(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        arg += u'"';
                        ++i;
                    }
                    // An even count leaves the quote to be handled below.
                } else {
                    arg.append(slashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                // Inside quotes, two quotes in a row give one literal quote and quoting stays on.
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (is_space(c) && !quoted) break;
            arg += c;
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

bool has_smoke_test_switch(const std::vector<std::u16string>& args) {
    for (const auto& a : args) {
        if (a == u"--smoke-test") return true;
    }
    return false;
}

}  // namespace halvane
