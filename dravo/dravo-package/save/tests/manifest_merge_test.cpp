/*
 * Checks how fresh manifest text is merged into existing text, and how TOML tables are reduced to
 * plain values for comparison. The merge tests compare rendered text character by character, since
 * comments, spacing and order are what a merge has to keep. The plain-value tests hold plain_table
 * against the package's own TOML reader, so the two readings cannot drift apart unnoticed.
 */
#include "dravo/dravo-package/save/manifest_merge.h"

#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"
#include "lib/toml_edit/document.h"

namespace dravo::package {
namespace {

// Uses EXPECT because the ASSERT macros need a function returning void. After a bad text the test
// goes on with an empty document, and the failure shows the text.
toml_edit::Document doc(std::string_view text) {
    auto parsed = toml_edit::parse_document(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? std::move(*parsed) : toml_edit::Document{};
}

// Merges `fresh` into `existing` and renders the result.
std::string merged(std::string_view existing, std::string_view fresh, bool drop_missing) {
    // The merge changes `target` in place, so the render shows the existing text with the fresh
    // values in it.
    toml_edit::Document target = doc(existing);
    merge_tables(target.root, doc(fresh).root, drop_missing);
    return toml_edit::render(target);
}

// Rebuilds the reader's value, level by level, in the type plain_table returns, so that the two
// can be compared with ==.
PlainValue plain_of(const DataValue& value) {
    switch (value.kind()) {
        case DataKind::Bool:
            return PlainValue{*value.as_bool()};
        case DataKind::Number:
            return PlainValue{*value.as_number()};
        case DataKind::String:
            return PlainValue{*value.as_string()};
        case DataKind::List: {
            PlainValue::List list;
            for (const DataValue& element : *value.as_list()) list.push_back(plain_of(element));
            return PlainValue{std::move(list)};
        }
        case DataKind::Map: {
            PlainValue::Map map;
            for (const DataEntry& entry : *value.as_map()) {
                map.emplace_back(entry.key, plain_of(entry.value));
            }
            return PlainValue{std::move(map)};
        }
        default:
            return PlainValue{};
    }
}

TEST(PlainValues, AgreeWithTheTomlReader) {
    // Covers number spellings, dotted keys, a multi-line string with a folded line, a subtable
    // that belongs to the last [[r]] row, and a quoted key whose dot does not split it.
    const std::string_view cases[] = {
        "a = 1\nb = 1.5\nc = 0x10\nd = 1_000\ne = 'x'\nf = \"\\u00e9\"\ng = true\n",
        "[t]\nx.y = [1, [2, {z = 3}]]\n[t.u]\nv = \"\"\"\nline\\\n  more\"\"\"\n",
        "[[r]]\nid = \"a\"\n[[r]]\nid = \"b\"\n[r.sub]\nk = inf\n",
        "k = { a.b = 1, c = [] }\n\"quoted.key\" = 2\n",
    };
    for (const std::string_view text : cases) {
        auto value = parse_toml_value("tovlen.toml", text);
        ASSERT_TRUE(value.has_value()) << text << value.error().message;
        EXPECT_EQ(plain_table(doc(text).root), plain_of(*value)) << text;
    }
}

TEST(PlainValues, FormattingDoesNotMatter) {
    EXPECT_EQ(plain_table(doc("a = 30\nb = { x = 1, y = 2 }\n").root),
              plain_table(doc("a = 30.0\n[b]\ny = 2\nx = 1\n").root));
    // NaN is unequal even to itself, so the same text twice still differs here; manifest_matches
    // treats this case as equal.
    EXPECT_NE(plain_table(doc("a = nan\n").root), plain_table(doc("a = nan\n").root));
    // The separator and the case of the zone letter do not count in a date-time.
    EXPECT_EQ(plain_table(doc("d = 1979-05-27 07:32:00z\n").root),
              plain_table(doc("d = 1979-05-27T07:32:00Z\n").root));
}

TEST(MergeTables, DropMissingDecidesAboutKeysTheFreshTableLacks) {
    const std::string_view existing = "a = 1\nextra = 2 # mine\nb = 3\n";
    const std::string_view fresh = "a = 1\nb = 4\n";
    EXPECT_EQ(merged(existing, fresh, false), "a = 1\nextra = 2 # mine\nb = 4\n");
    EXPECT_EQ(merged(existing, fresh, true), "a = 1\nb = 4\n");
}

// The inline table is replaced as a whole and takes the fresh inner spacing. The spaces before it
// and the comment after it belong to the line and stay.
TEST(MergeTables, ChangedInlineTableIsTakenFromTheFreshText) {
    EXPECT_EQ(merged("s =   {a=1,b=2}   # c\n", "s = { a = 1, b = 3 }\n", false),
              "s =   { a = 1, b = 3 }   # c\n");
}

// The new table has to land below `y`: under an [x] header at the top, `y = 1` would be read as a
// key of x.
TEST(MergeTables, KindChangeReplacesTheItemWithItsComments) {
    EXPECT_EQ(merged("# about x\nx = \"text\" # why\ny = 1\n", "y = 1\n\n[x]\nk = 1\n", false),
              "y = 1\n\n[x]\nk = 1\n");
}

// In the last case the fresh text has [t] first, yet the result keeps the existing order.
TEST(MergeTables, ArraysOfTablesMatchByIdThenPosition) {
    // Two fresh rows with one id: the first takes the existing row, the second is fresh.
    EXPECT_EQ(merged("[[r]] # one\nid = \"a\"\nv = 1\n",
                     "[[r]]\nid = \"a\"\nv = 1\n\n[[r]]\nid = \"a\"\nv = 2\n", false),
              "[[r]] # one\nid = \"a\"\nv = 1\n\n[[r]]\nid = \"a\"\nv = 2\n");
    // Rows without ids pair up by position.
    EXPECT_EQ(merged("[[r]]\nv = 1 # a\n[[r]]\nv = 2 # b\n", "[[r]]\nv = 1\n[[r]]\nv = 3\n", false),
              "[[r]]\nv = 1 # a\n[[r]]\nv = 3 # b\n");
    // An existing row no fresh row chose disappears with its comments.
    EXPECT_EQ(merged("[[r]]\nid = \"a\"\n\n# gone\n[[r]]\nid = \"b\"\n\n[t]\n",
                     "[t]\n\n[[r]]\nid = \"a\"\n", false),
              "[[r]]\nid = \"a\"\n\n[t]\n");
}

}  // namespace
}  // namespace dravo::package
