#include "lib/toml_read/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace toml_read {
namespace {

const Node& at_path(const Node& root, std::initializer_list<std::string_view> keys) {
    const Node* node = &root;
    for (std::string_view key : keys) {
        node = node->find(key);
        if (node == nullptr) throw std::runtime_error("no key " + std::string(key));
    }
    return *node;
}

TEST(TomlParse, ValuesOfEveryKind) {
    const auto doc = parse(
        "# comment\r\n"
        "s = \"a\\tb\\u00e9\\U0001F600\"\r\n"
        "l = 'C:\\x'\n"
        "ml = \"\"\"\nline\\\n   next\"\"\"\"\n"
        "mll = '''\n''it'''''\n"
        "i = -1_000\n"
        "h = 0xFF\n"
        "o = 0o17\n"
        "b = 0b101\n"
        "big = 340282366920938463463374607431768211455\n"  // beyond 127 bits: overflow below
        "f = 6.02e23\n"
        "neg_zero = -0.0\n"
        "ninf = -inf\n"
        "nan = nan\n"
        "t = true\n"
        "d = 1979-05-27 07:32:00.5-07:00\n"
        "ld = 1979-05-27\n"
        "lt = 07:32:00\n"
        "a = [1, 'x', [2], {k = 1},]\n");
    ASSERT_FALSE(doc) << "the 128-bit literal overflows";
    EXPECT_EQ(doc.error().message, "integer number overflowed");
    EXPECT_EQ(doc.error().at, (Position{13, 7}));

    const auto ok = parse(
        "s = \"a\\tb\\u00e9\\U0001F600\"\r\n"
        "l = 'C:\\x'\n"
        "ml = \"\"\"\nline\\\n   next\"\"\"\"\n"
        "mll = '''\n''it'''''\n"
        "i = -1_000\nh = 0xFF\no = 0o17\nb = 0b101\n"
        "u = 18446744073709551616\n"
        "f = 6.02e23\nneg_zero = -0.0\nninf = -inf\nnan = nan\nt = true\n"
        "d = 1979-05-27 07:32:00.5-07:00\nld = 1979-05-27\nlt = 07:32:00\n"
        "a = [1, 'x', [2], {k = 1},]\n");
    ASSERT_TRUE(ok) << ok.error().message;
    const Node& root = *ok;
    EXPECT_EQ(at_path(root, {"s"}).text, "a\tb\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(at_path(root, {"l"}).text, "C:\\x");
    EXPECT_EQ(at_path(root, {"ml"}).text, "linenext\"");
    EXPECT_EQ(at_path(root, {"mll"}).text, "''it''");
    EXPECT_TRUE(at_path(root, {"i"}).integer == -1000);
    EXPECT_TRUE(at_path(root, {"h"}).integer == 255);
    EXPECT_TRUE(at_path(root, {"o"}).integer == 15);
    EXPECT_TRUE(at_path(root, {"b"}).integer == 5);
    EXPECT_TRUE(at_path(root, {"u"}).integer == static_cast<Int>(1) << 64);
    EXPECT_DOUBLE_EQ(at_path(root, {"f"}).floating, 6.02e23);
    EXPECT_TRUE(std::signbit(at_path(root, {"neg_zero"}).floating));
    EXPECT_EQ(at_path(root, {"ninf"}).floating, -INFINITY);
    EXPECT_TRUE(std::isnan(at_path(root, {"nan"}).floating));
    EXPECT_TRUE(at_path(root, {"t"}).boolean);
    EXPECT_EQ(at_path(root, {"d"}).kind, Kind::datetime);
    EXPECT_EQ(at_path(root, {"d"}).text, "1979-05-27 07:32:00.5-07:00");
    EXPECT_EQ(at_path(root, {"ld"}).kind, Kind::datetime);
    EXPECT_EQ(at_path(root, {"lt"}).kind, Kind::datetime);
    const Node& a = at_path(root, {"a"});
    ASSERT_EQ(a.items.size(), 4u);
    EXPECT_EQ(a.items[1].text, "x");
    EXPECT_EQ(a.items[3].find("k")->kind, Kind::integer);
    EXPECT_EQ(a.at, (Position{21, 5}));
    EXPECT_EQ(a.span, 23u);
}

TEST(TomlParse, TablesKeepDocumentOrderAndPositions) {
    const auto doc = parse(
        "top = 1\n"
        "\n"
        "[[model]]\n"
        "id = \"a\"\n"
        "\n"
        "[[model.zones]]\n"
        "name = \"z\"\n"
        "\n"
        "[[model]]\n"
        "id = \"b\"\n"
        "zones = []\n"
        "x.y.z = 1\n"
        "x.y.w = 2\n"
        "\"quoted key\" = 3\n"
        "[table.sub]\n"
        "[table]\n"
        "k = 1\n");
    ASSERT_TRUE(doc) << doc.error().message;
    const Node& models = at_path(*doc, {"model"});
    ASSERT_EQ(models.items.size(), 2u);
    EXPECT_EQ(models.items[0].at, (Position{3, 1}));
    EXPECT_EQ(models.items[0].span, 9u);
    EXPECT_EQ(models.items[0].entries[0].key, "id");
    EXPECT_EQ(models.items[0].entries[1].key, "zones");
    EXPECT_EQ(models.items[0].find("zones")->items[0].find("name")->text, "z");
    EXPECT_EQ(models.items[1].find("zones")->items.size(), 0u);
    EXPECT_EQ(at_path(models.items[1], {"x", "y", "w"}).integer, 2);
    EXPECT_NE(models.items[1].find("quoted key"), nullptr);
    EXPECT_EQ(at_path(*doc, {"table", "k"}).integer, 1);
    EXPECT_EQ(doc->entries[0].key, "top");
}

TEST(TomlParse, RefusedTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        Position at;
    };
    const Case cases[] = {
        {"duplicate key", "a = 1\na = 2\n", "duplicate key `a`", {2, 1}},
        {"table twice", "[a]\n[a]\n", "table `a` is defined twice", {2, 1}},
        {"dotted then header", "a.b = 1\n[a]\n", "table `a` is defined twice", {2, 1}},
        {"header then dotted",
         "[a.b]\n[a]\nb.c = 1\n",
         "`b` is not a table that dotted keys can extend",
         {3, 1}},
        {"inline extended",
         "a = {x = 1}\n[a.b]\n",
         "`a` is not a table that can be extended",
         {2, 2}},
        {"static array appended", "a = []\n[[a]]\n", "`a` is not an array of tables", {2, 1}},
        {"table as array", "[a]\n[[a]]\n", "`a` is not an array of tables", {2, 1}},
        {"value then table", "a = 1\n[a.b]\n", "`a` is not a table that can be extended", {2, 2}},
        {"float overflow", "x = 1e400\n", "floating-point number overflowed", {1, 5}},
        {"float overflow in array",
         "x = [[1.8e308]]\n",
         "floating-point number overflowed",
         {1, 7}},
        {"integer overflow",
         "x = -170141183460469231731687303715884105729\n",
         "integer number overflowed",
         {1, 5}},
        {"leading zero", "x = 012\n", "leading zeros are not allowed", {1, 5}},
        {"bad underscore", "x = 1__0\n", "invalid number", {1, 5}},
        {"signed hex", "x = +0x1\n", "invalid number", {1, 5}},
        {"two values", "x = 1 2\n", "expected a newline after the value", {1, 7}},
        {"no value", "x =\n", "expected a value", {1, 4}},
        {"bad escape", "x = \"\\q\"\n", "invalid escape sequence", {1, 6}},
        {"open string", "x = \"abc\n", "unterminated string", {1, 5}},
        {"raw control", "x = \"a\x01\"\n", "control characters must be escaped in strings", {1, 7}},
        {"bad date", "x = 1979-13-01\n", "invalid date-time", {1, 5}},
        {"inline trailing comma", "x = {a = 1,}\n", "trailing `,` in an inline table", {1, 12}},
        {"inline newline", "x = {a = 1,\nb = 2}\n", "expected a key", {1, 12}},
        {"bad utf8", "x = \"\xff\"\n", "invalid UTF-8", {1, 6}},
        {"bare cr", "x = 1\r", "expected a newline after the value", {1, 6}},
    };
    for (const Case& c : cases) {
        const auto doc = parse(c.text);
        ASSERT_FALSE(doc) << c.name;
        EXPECT_EQ(doc.error().message, c.message) << c.name;
        EXPECT_EQ(doc.error().at, c.at)
            << c.name << " at " << doc.error().at.line << ":" << doc.error().at.column;
    }
}

TEST(TomlParse, DeepNestingIsRefusedNotOverflowed) {
    std::string arrays = "x = " + std::string(600, '[') + std::string(600, ']') + "\n";
    const auto deep = parse(arrays);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "keys and values nest more than 512 levels");

    std::string dotted = "a";
    for (int i = 0; i < 100000; ++i) dotted += ".a";
    const auto keys = parse(dotted + " = 1\n");
    ASSERT_FALSE(keys);
    EXPECT_EQ(keys.error().message, "keys and values nest more than 512 levels");
}

TEST(TomlParse, LargeTablesStayFast) {
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "k777 = 1\n";
    const auto doc = parse(text);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().message, "duplicate key `k777`");
    EXPECT_EQ(doc.error().at.line, 50001u);
}

TEST(TomlParse, ProblemTextShowsTheLine) {
    const std::string text = "a = 1\nb = tru\n";
    const auto doc = parse(text);
    ASSERT_FALSE(doc);
    EXPECT_EQ(problem_text(text, doc.error()),
              "TOML parse error at line 2, column 5\n  |\n2 | b = tru\n  |     ^\nexpected a "
              "value");
}

}  // namespace
}  // namespace toml_read
