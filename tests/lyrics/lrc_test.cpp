#include "lyrics/lrc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvane {
namespace {

using Lines = std::vector<LyricLine>;

::testing::AssertionResult same_lines(const Lines& got, const Lines& want) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << got.size() << " lines, want " << want.size();
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::fabs(got[i].time - want[i].time) > 1e-9 || got[i].text != want[i].text) {
            return ::testing::AssertionFailure() << "line " << i << ": " << got[i].time << " \"" << got[i].text
                                                 << "\", want " << want[i].time << " \"" << want[i].text << '"';
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ParseLrc, LineForms) {
    struct Case {
        std::string_view text;
        Lines lines;
    } cases[] = {
        {"[00:12.50][01:15.00]Chorus", {{12.5, "Chorus"}, {75.0, "Chorus"}}},
        {"[ar:Someone]", {}},
        {"[offset:+500]", {}},
        {"[01:02:03]x", {{62.03, "x"}}},
        {"[1:2]x", {{62.0, "x"}}},
        {"[00:05.00]", {{5.0, ""}}},
        {"  [00:01.00]  padded  text \t\r", {{1.0, "padded  text"}}},
        {"[ 00 : 07.5 ]x", {{7.5, "x"}}},
        {"[+1:+1]x", {{61.0, "x"}}},
        {"[-1:30]x", {{-30.0, "x"}}},                 // negative times stay
        {"[00:01.00] [00:02.00]x", {{1.0, "[00:02.00]x"}}},  // tags must follow each other directly
        {"[00:01.00][ti:Name][00:03]x", {{1.0, "x"}, {3.0, "x"}}},
        {"[00:01.00][never closed", {{1.0, "[never closed"}}},
        {"[never closed [00:01]x", {}},
        {"plain words", {}},
        {"", {}},
        {"[:]x\n[00:]x\n[:05]x\n[1:2:3:4]x", {}},
        {"[inf:00]x\n[nan:00]x\n[00:nan]x\n[00:infinity]x", {}},  // not numbers
        {"[1e400:00]x\n[1e308:00]x\n[1e307:-1e308]x", {}},  // out of range or not finite
        {"[0x1:00]x\n[+-1:00]x\n[1 2:00]x\n[--1:00]x", {}},
        {"\xEF\xBB\xBF[00:01]bom", {}},  // a byte-order mark is not a tag
        {"[00:01]\xC3\x28 stray\xFF", {{1.0, "\xEF\xBF\xBD( stray\xEF\xBF\xBD"}}},  // repaired
        {"[00:01]a\r\n[00:02]b\r\n", {{1.0, "a"}, {2.0, "b"}}},
        {"[00:01]a\rb", {{1.0, "a\rb"}}},  // a lone carriage return is text
    };
    for (const auto& c : cases) EXPECT_TRUE(same_lines(parse_lrc(c.text), c.lines)) << '"' << c.text << '"';
}

TEST(ParseLrc, SortsStablyByTime) {
    const Lines got = parse_lrc(
        "[00:03]c\n"
        "[00:02][00:01]x\n"
        "[00:01]a1\n"
        "[00:02]b\n"
        "[00:01]a2\n"
        "[-0:00.5]early\n");
    EXPECT_TRUE(same_lines(got, {{0.5, "early"}, {1, "x"}, {1, "a1"}, {1, "a2"}, {2, "x"}, {2, "b"}, {3, "c"}}));
}

TEST(ParseLrc, HostileInputStaysBounded) {
    // Long runs of brackets, a huge number and a long line must neither hang
    // nor read past the end.
    EXPECT_TRUE(parse_lrc(std::string(200'000, '[')).empty());
    EXPECT_TRUE(parse_lrc("[" + std::string(100'000, '9') + ":00]x").empty());  // too big for a double
    EXPECT_TRUE(same_lines(parse_lrc("[" + std::string(100'000, '0') + "1:00]x"), {{60.0, "x"}}));
    std::string many;
    for (int i = 0; i < 10'000; ++i) many += "[00:01]";
    EXPECT_TRUE(parse_lrc(many + "x").empty());  // far more tags than a line may have
    EXPECT_TRUE(parse_lrc("[00:01]" + std::string(1 << 20, 'y')).empty());
}

// What a list may hold, summed over what it keeps.
struct Kept {
    size_t lines = 0;
    size_t text_bytes = 0;
};
Kept kept(const Lines& lines) {
    Kept k{lines.size(), 0};
    for (const auto& l : lines) k.text_bytes += l.text.size();
    return k;
}

std::string tags(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "[00:" + std::to_string(10 + i % 50) + ".00]";
    return s;
}

// A line that would pass a bound is dropped whole; the lines around it stay.
TEST(ParseLrc, LinesPastTheBoundsAreDropped) {
    const std::string text_at_bound(kMaxLyricLineBytes, 'w');
    struct Case {
        const char* what;
        std::string text;
        size_t lines;
        size_t text_bytes;
    } cases[] = {
        {"tags at the bound", tags(kMaxLrcTagsPerLine) + "x\n[00:01]y", kMaxLrcTagsPerLine + 1,
         kMaxLrcTagsPerLine + 1},
        {"one tag more", tags(kMaxLrcTagsPerLine + 1) + "x\n[00:01]y", 1, 1},
        {"metadata tags count too", "[ar:a]" + tags(kMaxLrcTagsPerLine) + "x\n[00:01]y", 1, 1},
        {"text at the bound", "[00:01]" + text_at_bound + "\n[00:02]y", 2, kMaxLyricLineBytes + 1},
        {"one byte more", "[00:01]" + text_at_bound + "w\n[00:02]y", 1, 1},
        // 700 stray bytes repair to 2,100.
        {"repaired text past the bound", "[00:01]" + std::string(700, '\xFF') + "\n[00:02]y", 1, 1},
    };
    for (const auto& c : cases) {
        const Kept k = kept(parse_lrc(c.text));
        EXPECT_EQ(k.lines, c.lines) << c.what;
        EXPECT_EQ(k.text_bytes, c.text_bytes) << c.what;
    }

    // Lines in the list: a two-tag line that no longer fits is dropped, a
    // later one-tag line still fits.
    std::string full;
    for (size_t i = 0; i + 1 < kMaxLyricLines; ++i) full += "[00:01]\n";
    const Lines lines = parse_lrc(full + "[00:02][00:03]two\n[00:04]last\n[00:05]over");
    ASSERT_EQ(lines.size(), kMaxLyricLines);
    EXPECT_EQ(lines.back().text, "last");

    // Text in the list, every copy counted: a chorus of 40 tags over 2,000
    // bytes is 80,000 bytes, so the third no longer fits; a short line does.
    const std::string chorus = tags(40) + text_at_bound + "\n";
    const Kept k = kept(parse_lrc(chorus + chorus + chorus + "[00:01]tail"));
    EXPECT_EQ(k.lines, 81u);
    EXPECT_EQ(k.text_bytes, 160'004u);
}

// The answers that made the program run out of memory keep no more than the
// bounds allow.
TEST(ParseLrc, HugeAnswersKeepWithinTheBounds) {
    // One line of 150,000 time tags and 2.4 MB of text: nothing.
    std::string one_line;
    for (int i = 0; i < 150'000; ++i) one_line += "[00:01.00]";
    one_line += std::string(2'400'000, 'x');
    EXPECT_TRUE(parse_lrc(one_line).empty());

    // 300,000 one-character timed lines: the first kMaxLyricLines.
    std::string many;
    for (int i = 0; i < 300'000; ++i) many += "[00:01.00]a\n";
    const Kept k = kept(parse_lrc(many));
    EXPECT_EQ(k.lines, kMaxLyricLines);
    EXPECT_EQ(k.text_bytes, kMaxLyricLines);

    // Long lines each with many tags: never past the text bound.
    std::string heavy;
    for (int i = 0; i < 200; ++i) heavy += tags(kMaxLrcTagsPerLine) + std::string(kMaxLyricLineBytes, 'h') + "\n";
    const Kept h = kept(parse_lrc(heavy));
    EXPECT_LE(h.text_bytes, kMaxLyricTextBytes);
    EXPECT_GT(h.text_bytes, kMaxLyricTextBytes - kMaxLrcTagsPerLine * kMaxLyricLineBytes);
}

TEST(JsonStringValues, FindsValuesInOrderAtAnyDepth) {
    const std::string_view body =
        R"({"a":"x","b":{"a":"y","list":[{"a":"z"}]},"a":null,"a" : "spaced colon",)"
        R"("a":  "w","ab":"no","xa":"no","p":"said \"a\":\"inner\"","a":"",)"
        "\"a\":\xC2\xA0\xE2\x80\x83\"u\"}";
    EXPECT_EQ(json_string_values(body, "a"), (std::vector<std::string>{"x", "y", "z", "w", "", "u"}));
    EXPECT_TRUE(json_string_values(body, "missing").empty());
    EXPECT_TRUE(json_string_values("", "a").empty());
}

TEST(JsonStringValues, DecodesEscapes) {
    struct Case {
        std::string_view raw;  // between the quotes
        std::string_view decoded;
    } cases[] = {
        {R"(l1\nl2\r\t!)", "l1\nl2\r\t!"},
        {R"(a\bb\fc)", "abc"},  // \b and \f are dropped
        {R"(\"\\\/\q)", "\"\\/q"},
        {R"(\u0041\u00e9\u4E2D)", "A\xC3\xA9\xE4\xB8\xAD"},
        {R"(\ud83c\udfb5)", "\xF0\x9F\x8E\xB5"},  // a surrogate pair is one character
        {R"(\ud800x)", "x"},                      // lone high surrogate: nothing
        {R"(\udc00)", ""},                        // lone low surrogate: nothing
        {R"(\udfb5\ud83c)", ""},                  // pair in the wrong order
        {R"(\ud800\u0041)", "A"},
        {R"(\ud800\ud800\udc00)", "\xF0\x90\x80\x80"},
        {R"(\u41x)", "Ax"},                       // fewer than four digits
        {R"(\uzz)", "zz"},                        // no digits at all: nothing
        {R"(\u0000end)", std::string_view("\0end", 4)},
        {"\xFF\xC3 raw", "\xFF\xC3 raw"},         // stray bytes pass through
    };
    for (const auto& c : cases) {
        const std::string body = "{\"k\":\"" + std::string(c.raw) + "\"}";
        const auto values = json_string_values(body, "k");
        ASSERT_EQ(values.size(), 1u) << c.raw;
        EXPECT_EQ(values[0], c.decoded) << c.raw;
    }
}

TEST(JsonStringValues, UnterminatedValuesAreDropped) {
    struct Case {
        std::string_view body;
        std::vector<std::string> values;
    } cases[] = {
        {R"({"k":"abc)", {}},
        {R"({"k":"ok","k":"abc\)", {"ok"}},
        {R"({"k":"ok","k":"\u12)", {"ok"}},
        {R"({"k":"ok","k":)", {"ok"}},
        {R"({"k":"ok","k":   )", {"ok"}},
        {R"("k":)", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string_values(c.body, "k"), c.values) << c.body;
}

TEST(CurrentLineIndex, LeadOfAQuarterSecond) {
    const Lines two = {{0.0, "a"}, {10.0, "b"}};
    const Lines ties = {{1.0, "a"}, {1.0, "b"}, {1.0, "c"}, {5.0, "d"}};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const Lines* lines;
        double position;
        std::ptrdiff_t index;
    } cases[] = {
        {&two, 9.80, 1},
        {&two, 9.75, 1},   // exactly at the lead
        {&two, 9.70, 0},
        {&two, -0.25, 0},
        {&two, -0.30, -1},  // before the first line
        {&two, 1e9, 1},
        {&two, inf, 1},
        {&two, -inf, -1},
        {&two, std::nan(""), -1},
        {&ties, 0.75, 2},  // the last of equal times
        {&ties, 4.74, 2},
        {&ties, 4.76, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(current_line_index(*c.lines, c.position), c.index) << c.position;
    EXPECT_EQ(current_line_index({}, 5.0), -1);
}

}  // namespace
}  // namespace halvane
