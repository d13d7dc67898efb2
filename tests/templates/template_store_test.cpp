/*
 * Tests the template store's loading, saving, filtering and scrolling, and the rules make_template
 * enforces on names and texts. Most tests use MemoryFile, which serves reads from a string and
 * records writes; the last one uses the real file access over a temporary folder. Every store
 * change goes through a TemplateFileAccess write, and a change stays only if that write succeeds.
 * A failed load refuses later changes without touching the file. Lengths are counted in UTF-16
 * units, so a four-byte character or a \r\n costs two.
 */
#include "templates/template_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"

namespace halvane::templates {
namespace {

// templates.json in memory; writes can be made to fail.
struct MemoryFile {
    // Missing is the default, so a fresh MemoryFile behaves like a file not yet created.
    TemplateFileRead::Kind kind = TemplateFileRead::Kind::Missing;
    std::string bytes;
    bool fail_writes = false;
    int writes = 0;

    // The lambdas capture this, so the MemoryFile must outlive the access it returns.
    TemplateFileAccess access() {
        TemplateFileAccess a;
        // Bytes are handed out only for a readable file; a Missing or Failed read carries none.
        a.read = [this] {
            TemplateFileRead r;
            r.kind = kind;
            if (kind == TemplateFileRead::Kind::Read) r.bytes = bytes;
            return r;
        };
        // Counts every attempt. A failed write leaves kind and bytes untouched, while a success
        // makes the file readable with the new bytes.
        a.write = [this](std::string_view b) {
            ++writes;
            if (fail_writes) return false;
            kind = TemplateFileRead::Kind::Read;
            bytes = std::string(b);
            return true;
        };
        return a;
    }
};

// Fails the test when make_template refuses the input, and returns an empty Template so the test
// can continue.
Template make(std::string_view name, std::string_view text, bool favorite = false) {
    auto t = make_template(name, text, favorite);
    EXPECT_TRUE(t.has_value()) << name;
    return t ? *t : Template{};
}

// Lists the names in view order, since view holds indices into templates.
std::vector<std::string> names(const TemplateStore& s) {
    std::vector<std::string> out;
    for (size_t i : s.view) out.push_back(s.templates[i].name);
    return out;
}

// Builds one element with its members in the order favorite, name, text, the order the store
// writes them. name and text go in as already-escaped JSON.
std::string element(std::string_view name, std::string_view text, bool fav = false) {
    return std::string("{\"favorite\":") + (fav ? "true" : "false") + ",\"name\":\"" +
           std::string(name) + "\",\"text\":\"" + std::string(text) + "\"}";
}

TEST(TemplateStore, RoundTripIsByteExact) {
    const std::string file =
        "[{\"favorite\":true,\"name\":\"Quote \\\"x\\\" \\\\ / \\u0001\",\"text\":\"line one\\r\\nline "
        "two\\ttab \xF0\x9F\x98\x80 \xD0\xB4\\u001f\"},{\"favorite\":false,\"name\":\"b\",\"text\":\"  "
        "lead\"}]";
    MemoryFile f{TemplateFileRead::Kind::Read, file};
    TemplateStore s;
    s.load(f.access());
    ASSERT_FALSE(s.load_failed);
    ASSERT_EQ(s.templates.size(), 2u);
    EXPECT_EQ(*s.templates[0].text, "line one\r\nline two\ttab \xF0\x9F\x98\x80 \xD0\xB4\x1f");
    EXPECT_EQ(s.templates[1].name, "b");
    EXPECT_EQ(*s.templates[1].text, "  lead");
    // Serializing what was loaded gives back the same bytes, escapes included.
    EXPECT_EQ(serialize_templates(s.templates), file);
}

TEST(TemplateStore, EveryBrokenFileFailsTheLoadAndAddLeavesItsBytes) {
    std::string many = "[";
    // 129 well-formed elements, which the load refuses for their count alone.
    for (int i = 0; i < 129; ++i) many += (i ? "," : "") + element("n" + std::to_string(i), "t");
    many += "]";
    std::string huge = "[" + element("n", "t") + "]";
    // Padding with spaces keeps the JSON valid, so only the size exceeds kMaxFileBytes.
    huge.resize(kMaxFileBytes + 1, ' ');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"invalid JSON", "[{\"favorite\":true,"},
        {"not an array", "{\"favorite\":true,\"name\":\"a\",\"text\":\"b\"}"},
        {"129 elements", many},
        {"element not an object", "[1]"},
        {"missing favorite", "[{\"name\":\"a\",\"text\":\"b\"}]"},
        {"missing name", "[{\"favorite\":true,\"text\":\"b\"}]"},
        {"favorite a string", "[{\"favorite\":\"true\",\"name\":\"a\",\"text\":\"b\"}]"},
        {"text a number", "[{\"favorite\":true,\"name\":\"a\",\"text\":5}]"},
        {"NUL in text", "[" + element("a", "b\\u0000c") + "]"},
        {"NUL in name", "[" + element("a\\u0000", "b") + "]"},
        {"121-unit name", "[" + element(std::string(121, 'n'), "b") + "]"},
        {"4,097-unit text", "[" + element("a", std::string(4097, 't')) + "]"},
        {"blank text", "[" + element("a", " \\r\\n ") + "]"},
        {"invalid UTF-8", "[" + element("a\xC3", "b") + "]"},
        {"lone surrogate escape", "[" + element("a", "\\ud800") + "]"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
        {"4,194,305 bytes", huge},
    };
    for (const auto& c : cases) {
        MemoryFile f{TemplateFileRead::Kind::Read, c.bytes};
        TemplateStore s;
        s.load(f.access());
        EXPECT_TRUE(s.load_failed) << c.what;
        EXPECT_TRUE(s.templates.empty()) << c.what;
        // After a failed load, add refuses and never writes, so the broken file's bytes survive.
        EXPECT_FALSE(s.add(f.access(), make("x", "y"))) << c.what;
        EXPECT_EQ(f.bytes, c.bytes) << c.what;
        EXPECT_EQ(f.writes, 0) << c.what;
    }
    // The file that cannot be read at all.
    MemoryFile unreadable{TemplateFileRead::Kind::Failed};
    TemplateStore s;
    s.load(unreadable.access());
    EXPECT_TRUE(s.load_failed);
    // A file that cannot be read is treated the same way: no add and no write.
    EXPECT_FALSE(s.add(unreadable.access(), make("x", "y")));
    EXPECT_EQ(unreadable.writes, 0);
}

TEST(TemplateStore, MissingFileIsEmptyAndLoadsOnce) {
    MemoryFile f;
    TemplateStore s;
    s.load(f.access());
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.load_failed);
    EXPECT_TRUE(s.templates.empty());
    // The second load does nothing once the store is loaded, so these bytes are never read. The
    // add then overwrites them from the empty list.
    f.kind = TemplateFileRead::Kind::Read;
    f.bytes = "[" + element("a", "b") + "]";
    s.load(f.access());
    EXPECT_TRUE(s.templates.empty());
    EXPECT_TRUE(s.add(f.access(), make("first", "text")));
    EXPECT_EQ(f.bytes, "[{\"favorite\":false,\"name\":\"first\",\"text\":\"text\"}]");
}

TEST(TemplateStore, ExtraMembersAnyOrderGoAtNextSave) {
    MemoryFile f{TemplateFileRead::Kind::Read,
                 "[{\"text\":\"t\",\"extra\":[1,2],\"name\":\" a \",\"favorite\":true}]"};
    TemplateStore s;
    s.load(f.access());
    ASSERT_FALSE(s.load_failed);
    // Members may come in any order. The extra member is dropped, and the name is written back
    // trimmed at the next save.
    ASSERT_TRUE(s.toggle_favorite(f.access(), 0));
    EXPECT_EQ(f.bytes, "[{\"favorite\":false,\"name\":\"a\",\"text\":\"t\"}]");
}

TEST(TemplateStore, MakeTemplateRules) {
    const struct {
        std::string name, text;
        bool ok;
    } cases[] = {
        {" a ", "  text", true},
        {std::string(120, 'n'), "t", true},
        {std::string(121, 'n'), "t", false},
        {" \xE3\x80\x80 ", "t", false},  // ideographic space only
        {"a", " \r\n \r\n", false},
        {"a", std::string(4096, 't'), true},
        {"a", std::string(4097, 't'), false},
        {"a", std::string("b\0c", 3), false},
        {"a", "\xF0\x9F\x98\x80" + std::string(4094, 't'), true},
        {"a", "\xF0\x9F\x98\x80" + std::string(4095, 't'), false},
    };
    // Names up to 120 units and texts up to 4,096 pass, while a blank name or text, or a NUL,
    // fails. The four-byte character counts two units, so 2 + 4,094 fits and 2 + 4,095 does not.
    for (const auto& c : cases) {
        // The message is the name's byte size, which tells the cases apart.
        EXPECT_EQ(make_template(c.name, c.text, false).has_value(), c.ok) << c.name.size();
    }
    // 2,048 \r\n pairs count 4,096 units, and the x makes 4,097; one pair fewer leaves 4,095.
    std::string breaks;
    for (int i = 0; i < 2048; ++i) breaks += "\r\n";
    EXPECT_FALSE(make_template("a", breaks + "x", false));
    EXPECT_TRUE(make_template("a", breaks.substr(2) + "x", false));

    // The name is trimmed and the text kept as given. The preview drops leading whitespace and
    // collapses the rest to single spaces. The search key is the lower-cased name, a line feed,
    // then the text.
    const auto t = make_template("  Name Here\t", "  one two\r\n three", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Name Here");
    EXPECT_EQ(*t->text, "  one two\r\n three");
    EXPECT_EQ(t->preview, "one two three");
    EXPECT_EQ(t->search_key, "name here\n  one two\r\n three");

    std::string words;
    for (int i = 0; i < 30; ++i) words += "w" + std::to_string(i) + "  ";
    // Words w0 to w23 stay in the preview: ten of two characters, fourteen of three, and 23 single
    // spaces between them, 85 in all.
    EXPECT_EQ(make_template("a", words, false)->preview.size(), 24u * 2 + 14 * 1 + 23);
    const auto long_preview = make_template("a", std::string(200, 'x'), false);
    // A single long word is cut to 115 characters.
    EXPECT_EQ(long_preview->preview, std::string(115, 'x'));
    // The search key of a name outside ASCII differs from the name's bytes, so its case is folded
    // too.
    EXPECT_EQ(make_template("\xD0\x98\xD0\x9C\xD0\xAF", "t", false)->search_key,
              "\xD0\xB8\xD0\xBC\xD1\x8F\nt");
}

TEST(TemplateStore, FailedSaveUndoesEveryChange) {
    MemoryFile f;
    TemplateStore s;
    s.load(f.access());
    // Each add goes first, so the list reads a, b.
    ASSERT_TRUE(s.add(f.access(), make("b", "2")));
    ASSERT_TRUE(s.add(f.access(), make("a", "1")));
    const std::string saved = f.bytes;
    f.fail_writes = true;

    // Every change fails on its write, and the list returns to its saved state, so both the
    // serialized list and the file equal saved.
    EXPECT_FALSE(s.add(f.access(), make("c", "3")));
    EXPECT_FALSE(s.replace(f.access(), 1, make("z", "9")));
    EXPECT_FALSE(s.remove(f.access(), 0));
    EXPECT_FALSE(s.toggle_favorite(f.access(), 1));
    EXPECT_EQ(s.status, kStatusSaveFailed);
    EXPECT_EQ(serialize_templates(s.templates), saved);
    EXPECT_EQ(f.bytes, saved);

    f.fail_writes = false;
    // Replacing b at index 1 with z and then removing a leaves only z.
    ASSERT_TRUE(s.replace(f.access(), 1, make("z", "9")));
    ASSERT_TRUE(s.remove(f.access(), 0));
    EXPECT_EQ(f.bytes, "[{\"favorite\":false,\"name\":\"z\",\"text\":\"9\"}]");
}

TEST(TemplateStore, AddRefusesPastTheLimit) {
    MemoryFile f;
    TemplateStore s;
    s.load(f.access());
    // Adds succeed up to kMaxTemplates; the next one is refused and the list keeps its size.
    for (size_t i = 0; i < kMaxTemplates; ++i) ASSERT_TRUE(s.add(f.access(), make("n", "t")));
    EXPECT_FALSE(s.add(f.access(), make("n", "t")));
    EXPECT_EQ(s.templates.size(), kMaxTemplates);
}

TEST(TemplateStore, ViewFiltersAndPutsFavouritesFirst) {
    TemplateStore s;
    s.templates = {make("A", "alpha"), make("B", "bravo", true), make("C", "charlie"),
                   make("D", "delta", true)};
    // Favourites come first, each group in stored order: B, D, then A, C.
    s.refresh_view();
    EXPECT_EQ(names(s), (std::vector<std::string>{"B", "D", "A", "C"}));
    s.favorites_only = true;
    s.refresh_view();
    EXPECT_EQ(names(s), (std::vector<std::string>{"B", "D"}));

    TemplateStore q;
    q.templates = {make("Greeting WORLD", "hello there"), make("Other", "hello"),
                   make("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "x")};
    const struct {
        const char* query;
        std::vector<std::string> shown;
    } queries[] = {
        {"", {"Greeting WORLD", "Other", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}},
        {"world HELLO", {"Greeting WORLD"}},
        {"  hello   ", {"Greeting WORLD", "Other"}},
        {"hello\nthere", {"Greeting WORLD"}},
        {"\xD0\x9F\xD0\xA0\xD0\x98", {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}},
        {"nothing", {}},
    };
    // Query words match case-insensitively, in any order, against name and text. Spaces and a line
    // feed only separate words, and an empty query shows everything.
    for (const auto& c : queries) {
        q.query = c.query;
        q.refresh_view();
        EXPECT_EQ(names(q), c.shown) << c.query;
    }
}

TEST(TemplateStore, ScrollIsClamped) {
    TemplateStore s;
    for (int i = 0; i < 10; ++i) s.templates.push_back(make("n" + std::to_string(i), "t"));
    s.refresh_view();
    // Ten entries clamp the scroll at 6 instead of 20.
    s.set_scroll(20);
    EXPECT_EQ(s.scroll, 6u);
    // A new query that leaves only n1 resets the scroll to 0.
    s.query = "n1";
    s.refresh_view();
    EXPECT_EQ(s.scroll, 0u);
}

TEST(TemplateStore, RealFileAccessTellsMissingFromUnreadable) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("halvane-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The folder is cleared first, so the first read finds no file.
    std::filesystem::remove_all(dir);
    const auto path = dir / "sub" / "templates.json";
    const TemplateFileAccess files = template_file_access(path_to_utf8(path));
    EXPECT_EQ(files.read().kind, TemplateFileRead::Kind::Missing);
    // The write creates the missing folders on its way.
    ASSERT_TRUE(files.write("[]"));
    EXPECT_EQ(files.read().kind, TemplateFileRead::Kind::Read);
    EXPECT_EQ(files.read().bytes, "[]");
    {
        // A file larger than kMaxFileBytes reads as Failed, not Missing.
        std::ofstream big(path, std::ios::binary | std::ios::trunc);
        big << std::string(kMaxFileBytes + 1, ' ');
    }
    EXPECT_EQ(files.read().kind, TemplateFileRead::Kind::Failed);
    std::filesystem::remove(path);
    // A folder standing at the file's path also reads as Failed.
    std::filesystem::create_directory(path);
    EXPECT_EQ(files.read().kind, TemplateFileRead::Kind::Failed);
    std::filesystem::remove_all(dir);

    // Without a path, reads are Missing and writes fail.
    const TemplateFileAccess none = template_file_access(std::nullopt);
    EXPECT_EQ(none.read().kind, TemplateFileRead::Kind::Missing);
    EXPECT_FALSE(none.write("[]"));
}

}  // namespace
}  // namespace halvane::templates
