/*
 * Checks the Unicode case mapping. simple_lower and simple_upper map one code point to one code
 * point. to_lower and to_upper work on UTF-8 strings, where a result may change length or depend
 * on the letters around it. Each table row carries a label that is streamed into the failure
 * message, so a failing row names its script or rule.
 */
#include "text/case_map.h"

#include <gtest/gtest.h>

namespace halvane::unicode {
namespace {

TEST(CaseMap, SimpleMappingsBothWays) {
    const struct {
        char32_t capital;
        char32_t small;
        const char* what;
    } pairs[] = {
        {U'A', U'a', "ASCII"},
        {0x00C0, 0x00E0, "Latin-1"},
        {0x0178, 0x00FF, "Y with diaeresis"},
        {0x0100, 0x0101, "alternating Latin Extended-A"},
        {0x0391, 0x03B1, "Greek"},
        {0x0401, 0x0451, "Cyrillic Io"},
        {0x042F, 0x044F, "Cyrillic Ya"},
        {0x0531, 0x0561, "Armenian"},
        {0x13A0, 0xAB70, "Cherokee"},
        {0x10A0, 0x2D00, "Georgian"},
        {0xFF21, 0xFF41, "full-width Latin"},
        {0x10400, 0x10428, "Deseret, outside the BMP"},
    };
    // Each pair is checked four ways: the mapping in each direction, and each function leaving a
    // letter already in its target case unchanged.
    for (const auto& p : pairs) {
        EXPECT_EQ(simple_lower(p.capital), p.small) << p.what;
        EXPECT_EQ(simple_upper(p.small), p.capital) << p.what;
        EXPECT_EQ(simple_lower(p.small), p.small) << p.what;
        EXPECT_EQ(simple_upper(p.capital), p.capital) << p.what;
    }
}

TEST(CaseMap, UpperCaseOfLettersWithSeveralCapitals) {
    const struct {
        char32_t from;
        char32_t upper;
        const char* what;
    } cases[] = {
        {U'k', U'K', "not the Kelvin sign"},
        {0x00E5, 0x00C5, "not the Angstrom sign"},
        {0x03C9, 0x03A9, "not the Ohm sign"},
        {0x03B8, 0x0398, "not the theta symbol"},
        {0x00DF, 0x00DF, "sharp s has no simple capital"},
        {0x03C2, 0x03A3, "final sigma"},
        {0x00B5, 0x039C, "micro sign"},
        {0x0131, U'I', "dotless i"},
        {0x017F, U'S', "long s"},
        {0x01C6, 0x01C4, "dz digraph"},
        {0x01C5, 0x01C4, "title-case dz digraph"},
        {0x212A, 0x212A, "the Kelvin sign itself has no capital"},
        {U'1', U'1', "no case"},
    };
    // A compatibility sign such as the Kelvin sign lowers to an ordinary letter, but that letter's
    // capital is the usual one, so upper-casing does not undo lower-casing here.
    for (const auto& c : cases) EXPECT_EQ(simple_upper(c.from), c.upper) << c.what;
    EXPECT_EQ(simple_lower(0x212A), U'k');
    // U+1E9E lowers to sharp s, while sharp s upper-cases to itself in the table above: another
    // one-way pair.
    EXPECT_EQ(simple_lower(0x1E9E), 0x00DF);
}

TEST(CaseMap, FullMappingsOfStrings) {
    const struct {
        const char* in;
        const char* lower;
        const char* upper;
    } cases[] = {
        {"Straße.Док", "straße.док", "STRASSE.ДОК"},
        {"\xC4\xB0", "i\xCC\x87", "\xC4\xB0"},                 // capital I with dot above
        {"ΣΑΣ ΣΟΦΙΑ", "σας σοφια", "ΣΑΣ ΣΟΦΙΑ"},            // final sigma only at a word's end
        {"Σ", "σ", "Σ"},                                        // alone: not after a letter
        {"x.ΣΑΣ", "x.σας", "X.ΣΑΣ"},
        {"a\xFF" "B\xC3", "a\xFF" "b\xC3", "A\xFF" "B\xC3"},    // stray bytes copied
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_lower(c.in), c.lower) << c.in;
        EXPECT_EQ(to_upper(c.in), c.upper) << c.in;
    }
}

}  // namespace
}  // namespace halvane::unicode
