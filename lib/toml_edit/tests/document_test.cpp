#include "lib/toml_edit/document.h"

#include <gtest/gtest.h>

#include <cmath>

namespace toml_edit {
namespace {

Document parse_ok(std::string_view text) {
    auto doc = parse_document(text);
    EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().to_string()) << "\n" << text;
    return doc ? std::move(*doc) : Document{};
}

TEST(TomlEditRoundTrip, RendersEveryInputByteForByte) {
    const std::string_view cases[] = {
        "",
        "\n\n",
        "# only a comment",
        "# only a comment\n",
        "a = 1",
        "a = 1\n",
        "a=1\nb   =   \"x\"   # trailing\n",
        "a = 1\r\nb = 2\r\n# end\r\n",
        "a = 1\r\n\n[t]\r\nx = 1\n",
        "  indented = true  \n\t\n   # indented comment\n",
        "a = 1   \n\n\n# two blank lines above\nb = 2\n\n",
        "name = \"x\" # c\n\n[blocks.chat]\nversion = \"1\"\n",
        "[a]\n[a.b]\nc = 1\n[a.b.d]\n",
        "[a.b]\nc = 1\n[a]\nd = 2\n",
        "[ a . b ]  # spaced header\nx = 1\n",
        "[[items]]\nid = \"a\"\n\n# second\n[[items]] # c\nid = \"b\"\n[items.sub]\nk = 1\n",
        "[[a.b]]\n[[a.b]]\nx = 1\n",
        "\"quoted key\" = 1\n'literal key' = 2\n\"\" = 3\n\"a.b\" = 4\n",
        "a.b.c = 1\na . d = 2\n\"x\".'y' = 3\n",
        "apple.type = \"fruit\"\norange.type = \"fruit\"\napple.skin = \"thin\"\n",
        "[fruit]\napple.color = \"red\"\n[fruit.apple.texture]\nsmooth = true\n",
        "s1 = \"esc \\\" \\\\ \\n \\u00e9 \\U0001F600\"\ns2 = 'C:\\path'\n",
        "ml = \"\"\"\nline one\n  line two \\\n    joined\"\"\"\n",
        "ml = '''\nraw \\n text\n'''\nq = \"\"\"two quotes \"\"\"\"\"\n",
        "ints = [1_000, +5, -0, 0xDEAD_beef, 0o755, 0b1010]\n",
        "floats = [1.0, -0.5, 6.02e23, 1E-5, inf, -inf, nan, +nan, 3_1.4_1]\n",
        "dates = [1979-05-27T07:32:00Z, 1979-05-27 07:32:00.999-07:00, 1979-05-27, 07:32:00]\n",
        "b = [true, false]\nempty = []\nspaced = [ ]\n",
        "arr = [\n  1, # one\n  2,\n  # before three\n  3\n]\n",
        "arr = [\n  \"a\",\n  \"b\",\n] # after\n",
        "nested = [[1, 2], [\"a\", [true]], { x = 1 }]\n",
        "it = { a = 1, b.c = \"x\", d = { e = [1, 2] } }\nempty = {}\nsp = {  }\n",
        "it = {a=1,b=2}\ntight = {x.y.z=1}\n",
        "\xEF\xBB\xBF"
        "a = 1\n",
        "a = 1\n[t]\nx = 1 # no final line end",
        "[t]\n# comment at the end without line end",
        "a = \"\u00e9t\u00e9\" # caf\u00e9\n",
    };
    for (const std::string_view text : cases) {
        const Document doc = parse_ok(text);
        EXPECT_EQ(render(doc), text);
    }
}

TEST(TomlEditParse, BuildsTheDocumentTree) {
    const Document doc = parse_ok(
        "top = 1\n"
        "dot.a = 2\n"
        "[blocks.chat]\n"
        "version = \"1\"\n"
        "settings = { max = 3 }\n"
        "[[items]]\n"
        "id = \"x\"\n"
        "[[items]]\n"
        "id = \"y\"\n");
    ASSERT_TRUE(doc.root.get("top") && doc.root.get("top")->as_value());
    EXPECT_EQ(*doc.root.get("top")->as_value()->as_integer(), 1);
    const Table* dot = doc.root.get("dot")->as_table();
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->dotted());
    const Table* blocks = doc.root.get("blocks")->as_table();
    ASSERT_TRUE(blocks);
    EXPECT_TRUE(blocks->implicit());
    EXPECT_FALSE(blocks->position().has_value());
    const Table* chat = blocks->get("chat")->as_table();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->position(), 1u);
    EXPECT_EQ(*chat->get("version")->as_value()->as_string(), "1");
    const InlineTable* settings = chat->get("settings")->as_value()->as_inline_table();
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings->get("max")->as_integer(), 3);
    const ArrayOfTables* items = doc.root.get("items")->as_array_of_tables();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->tables.size(), 2u);
    EXPECT_EQ(*items->tables[1].get("id")->as_value()->as_string(), "y");
    EXPECT_EQ(items->tables[1].position(), 3u);
}

TEST(TomlEditParse, DecodesScalars) {
    const Document doc = parse_ok(
        "s = \"a\\tb\\u00e9\"\n"
        "l = 'x\\y'\n"
        "ml = \"\"\"\nab \\\n   cd\"\"\"\n"
        "i = -9_223_372_036_854_775_808\n"
        "h = 0xff\n"
        "f = 1e3\n"
        "n = -inf\n"
        "d = 1979-05-27 07:32:00Z\n");
    const auto value = [&](std::string_view key) { return doc.root.get(key)->as_value(); };
    EXPECT_EQ(*value("s")->as_string(), "a\tb\xC3\xA9");
    EXPECT_EQ(*value("l")->as_string(), "x\\y");
    EXPECT_EQ(*value("ml")->as_string(), "ab cd");
    EXPECT_EQ(*value("i")->as_integer(), INT64_MIN);
    EXPECT_EQ(*value("h")->as_integer(), 255);
    EXPECT_EQ(*value("f")->as_float(), 1000.0);
    EXPECT_TRUE(std::isinf(*value("n")->as_float()) && *value("n")->as_float() < 0);
    EXPECT_EQ(value("d")->as_datetime()->text, "1979-05-27 07:32:00Z");
}

TEST(TomlEditParse, RefusesInvalidDocumentsWithAPosition) {
    const std::string_view cases[] = {
        "a = ",
        "a = 1\na = 2\n",
        "[t]\n[t]\n",
        "a = \"unterminated\n",
        "a = 1 b = 2\n",
        "a = [1, 2\n",
        "a = {x = 1,}\n",
        "a = 1\n[a]\n",
        "x = \"\\q\"\n",
        "n = 99999999999999999999\n",
        "d = 1979-02-30\n",
        "[[a]]\n[a]\n",
        "\xC3(",
    };
    for (const std::string_view text : cases) {
        auto doc = parse_document(text);
        ASSERT_FALSE(doc.has_value()) << text;
        EXPECT_FALSE(doc.error().message().empty());
    }
    EXPECT_TRUE(parse_document("a = \n").error().message().starts_with("line 1"));
}

TEST(TomlEditParse, RefusesDeepNestingWithoutCrashing) {
    std::string deep = "a = " + std::string(5000, '[') + std::string(5000, ']') + "\n";
    EXPECT_FALSE(parse_document(deep).has_value());
}

TEST(TomlEditEdit, ReplacesAValueKeepingItsDecor) {
    Document doc = parse_ok("# head\ntick_hz = 30  # ticks per second\r\nname = \"x\"\r\n");
    doc.root.get("tick_hz")->as_value()->replace_keeping_decor(Value(60));
    EXPECT_EQ(render(doc), "# head\ntick_hz = 60  # ticks per second\r\nname = \"x\"\r\n");
}

TEST(TomlEditEdit, InsertsAndRemovesKeys) {
    Document doc = parse_ok("a = 1 # keep\n# about b\nb = 2\nc = 3\n\n[t]\nx = 1\n");
    EXPECT_TRUE(doc.root.remove("b"));
    EXPECT_FALSE(doc.root.remove("missing"));
    doc.root.insert("d", Item(Value("new")));
    doc.root.get("t")->as_table()->insert("y", Item(Value(2.5)));
    EXPECT_EQ(render(doc), "a = 1 # keep\nc = 3\nd = \"new\"\n\n[t]\nx = 1\ny = 2.5\n");
}

TEST(TomlEditEdit, InsertsAfterALastLineWithoutLineEnd) {
    Document doc = parse_ok("a = 1 # end");
    doc.root.insert("b", Item(Value(true)));
    EXPECT_EQ(render(doc), "a = 1 # end\nb = true\n");
}

TEST(TomlEditEdit, NewTablesFollowTheSectionBeforeThem) {
    Document doc = parse_ok(
        "name = \"g\"\n\n[blocks.chat]\nversion = \"1\"\n\n[controls]\nquick_use = false\n");
    Table fresh;
    fresh.insert("version", Item(Value("2")));
    doc.root.get("blocks")->as_table()->insert("teams", Item(std::move(fresh)));
    Table tail;
    tail.insert("k", Item(Value(1)));
    doc.root.insert("zz", Item(std::move(tail)));
    EXPECT_EQ(render(doc),
              "name = \"g\"\n\n[blocks.chat]\nversion = \"1\"\n\n[blocks.teams]\nversion = \"2\"\n"
              "\n[controls]\nquick_use = false\n\n[zz]\nk = 1\n");
}

TEST(TomlEditEdit, ImplicitTablesAppearOnlyWithValues) {
    Document doc = parse_ok("[a.b]\nx = 1\n");
    Table* a = doc.root.get("a")->as_table();
    a->get("b")->as_table()->remove("x");
    EXPECT_EQ(render(doc), "[a.b]\n");
    a->remove("b");
    EXPECT_EQ(render(doc), "");
    a->insert("v", Item(Value(1)));
    EXPECT_EQ(render(doc), "[a]\nv = 1\n");
}

TEST(TomlEditEdit, DefaultSpellingsOfMemoryValues) {
    Document doc;
    Array list;
    list.values = {Value(1), Value("two"), Value(0.5)};
    InlineTable table;
    table.entries.push_back(InlineEntry{Key{"a b", std::nullopt}, Value(1e20), {}, {}});
    table.entries.push_back(InlineEntry{Key{"c", std::nullopt}, Value(false), {}, {}});
    doc.root.insert("list", Item(Value(std::move(list))));
    doc.root.insert("t", Item(Value(std::move(table))));
    doc.root.insert("quote\"d", Item(Value("line\nbreak\x01")));
    EXPECT_EQ(render(doc),
              "list = [1, \"two\", 0.5]\n"
              "t = { \"a b\" = 1e20, c = false }\n"
              "\"quote\\\"d\" = \"line\\nbreak\\u0001\"\n");
    auto again = parse_document(render(doc));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again->root.get("quote\"d")->as_value()->as_string(), "line\nbreak\x01");
}

}  // namespace
}  // namespace toml_edit
