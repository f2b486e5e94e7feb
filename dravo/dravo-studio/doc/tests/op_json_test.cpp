/*
 * Checks the JSON form of document edits in both directions. Fixed cases pin the exact error
 * texts, the nesting limit, the reading of absent and null members, and the exact text written for
 * an op. A seeded generator then makes random ops, which are written, read back and compared with
 * what normal() says the format keeps. That last step is needed because JSON has no NaN or
 * infinity and the reader sorts and merges repeated keys, so an op need not come back exactly as
 * it was built.
 */
#include "dravo/dravo-studio/doc/op_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "dravo/dravo-studio/doc/data_json.h"

namespace dravo::studio {
namespace {

using package::DataEntry;

DataValue map_of(std::vector<DataEntry> entries) { return DataValue(DataMap(std::move(entries))); }

// Messages are compared in full, so their wording is part of the format. Errors in the JSON itself
// or in `op` end with a line and column. Errors in the fields of a known op carry no place.
TEST(OpFromJson, Errors) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Part of a message that is compared whole, so the names must stand in the order the reader
    // lists them.
    const std::string variants =
        "expected one of `add_entity`, `remove_entity`, `set_field`, `add_component`, "
        "`remove_component`, `rename`, `set_folder`, `set_block_setting`, `pin_block`, "
        "`unpin_block`, `set_script`, `set_manifest`, `set_tables`, `set_map`";
    // Columns count from 1 and name the last character taken in: {"op": is six characters long and
    // fails at column 6, while an empty text fails at column 0. For a repeated `op` the place is
    // the end of the second key, column 19. A member may come before `op`, so the reader can judge
    // `x` in {"x":1,"op":"set_field"} only once the kind is known. Absent fields are reported in
    // the order of the kind, so a set_field with just `field` names `id` first.
    const Case cases[] = {
        {"not JSON", "{\"op\":", "EOF while parsing a value at line 1 column 6"},
        {"empty text", "", "EOF while parsing a value at line 1 column 0"},
        {"trailing comma", "{\"op\":\"rename\",}", "trailing comma at line 1 column 16"},
        {"key not a string", "{op: 1}", "key must be a string at line 1 column 2"},
        {"text after the op", "{\"op\":\"remove_entity\",\"id\":\"a\"} x",
         "trailing characters at line 1 column 33"},
        {"a string", "\"set_field\"",
         "invalid type: string \"set_field\", expected internally tagged enum OpDto at line 1 "
         "column 11"},
        {"a number", "5",
         "invalid type: integer `5`, expected internally tagged enum OpDto at "
         "line 1 column 1"},
        {"null", "null",
         "invalid type: null, expected internally tagged enum OpDto at line 1 column 4"},
        {"no op", "{\"id\":\"a\"}", "missing field `op` at line 1 column 10"},
        {"op twice", "{\"op\":\"rename\",\"op\":\"rename\"}",
         "duplicate field `op` at line 1 column 19"},
        {"op not a string", "{\"op\":3}",
         "invalid type: integer `3`, expected variant identifier at line 1 column 7"},
        {"op of another case", "{\"op\":\"SetField\"}",
         "unknown variant `SetField`, " + variants + " at line 1 column 16"},
        {"an unknown member", "{\"op\":\"rename\",\"id\":\"a\",\"new_id\":\"b\",\"x\":1}",
         "unknown field `x`, expected `id` or `new_id`"},
        {"an unknown member of set_field", "{\"x\":1,\"op\":\"set_field\"}",
         "unknown field `x`, expected one of `id`, `component`, `field`, `value`"},
        {"an unknown member of remove_entity", "{\"op\":\"remove_entity\",\"name\":\"a\"}",
         "unknown field `name`, expected `id`"},
        {"a field twice", "{\"op\":\"remove_entity\",\"id\":\"a\",\"id\":\"b\"}",
         "duplicate field `id`"},
        {"a missing field", "{\"op\":\"rename\",\"new_id\":\"b\"}", "missing field `id`"},
        {"the first missing field in kind order", "{\"op\":\"set_field\",\"field\":\"f\"}",
         "missing field `id`"},
        {"a text of another type", "{\"op\":\"remove_entity\",\"id\":7}",
         "invalid type: integer `7`, expected a string"},
        {"a null text", "{\"op\":\"remove_entity\",\"id\":null}",
         "invalid type: null, expected a string"},
        {"at as a float", "{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\"},\"at\":2.0}",
         "invalid type: floating point `2.0`, expected usize"},
        {"at negative", "{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\"},\"at\":-1}",
         "invalid value: integer `-1`, expected usize"},
        {"entity not an object", "{\"op\":\"add_entity\",\"entity\":[]}",
         "invalid type: sequence, expected struct EntityDto"},
        {"entity null", "{\"op\":\"add_entity\",\"entity\":null}",
         "invalid type: null, expected struct EntityDto"},
        {"entity without id", "{\"op\":\"add_entity\",\"entity\":{\"folder\":\"f\"}}",
         "missing field `id`"},
        {"entity id twice", "{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\",\"id\":\"b\"}}",
         "duplicate field `id`"},
        {"components not a map",
         "{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\",\"components\":1}}",
         "invalid type: integer `1`, expected a map"},
        {"pin version too large",
         "{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\",\"version\":65536}}",
         "invalid value: integer `65536`, expected u16"},
        {"pin version negative", "{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\",\"version\":-1}}",
         "invalid value: integer `-1`, expected u16"},
        {"pin version a string",
         "{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\",\"version\":\"1\"}}",
         "invalid type: string \"1\", expected u16"},
        {"pin without version", "{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\"}}",
         "missing field `version`"},
        {"pin not an object", "{\"op\":\"pin_block\",\"pin\":\"b\"}",
         "invalid type: string \"b\", expected struct PinDto"},
        {"tables null", "{\"op\":\"set_tables\",\"tables\":null}",
         "invalid type: null, expected a map"},
        {"table rows not a list", "{\"op\":\"set_tables\",\"tables\":{\"t\":{}}}",
         "invalid type: map, expected a sequence"},
        {"values missing", "{\"op\":\"add_component\",\"id\":\"a\",\"component\":\"C\"}",
         "missing field `values`"},
        {"set_manifest value missing", "{\"op\":\"set_manifest\",\"field\":\"name\"}",
         "missing field `value`"},
        {"source not a string", "{\"op\":\"set_script\",\"path\":\"p\",\"source\":1.5}",
         "invalid type: floating point `1.5`, expected a string"},
    };
    for (const Case& c : cases) {
        auto op = op_from_json(c.text);
        // Stops at a text that reads after all, since there is no error to compare then.
        ASSERT_FALSE(op) << c.name;
        EXPECT_EQ(op.error(), c.message) << c.name;
    }
}

TEST(OpFromJson, NestingLimit) {
    // Builds a set_field whose value is the given number of lists, one inside the other; 2 levels
    // give [[]].
    const auto set_field = [](std::size_t levels) {
        return "{\"op\":\"set_field\",\"id\":\"a\",\"component\":\"C\",\"field\":\"f\",\"value\":" +
               std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // The op's own object counts as a level too: 126 lists and the object make 127, which reads,
    // and one list more makes 128, which is refused.
    EXPECT_TRUE(op_from_json(set_field(126)));
    auto deep = op_from_json(set_field(127));
    ASSERT_FALSE(deep);
    // Just the start is compared, which leaves the exact column open.
    EXPECT_TRUE(deep.error().starts_with("recursion limit exceeded at line 1 column"))
        << deep.error();
}

TEST(OpFromJson, OptionalFieldsAndNull) {
    // A text that does not read is noted as a failure and gives a default op, so the checks after
    // it still run.
    const auto read = [](const char* text) {
        auto op = op_from_json(text);
        EXPECT_TRUE(op) << text << ": " << (op ? "" : op.error());
        return op ? *op : StudioOp{};
    };
    // `op` need not be the first member. An absent `value` gives nullopt, while the null in the
    // next check gives a value that is null, and the two must stay apart.
    EXPECT_EQ(read("{\"id\":\"a\",\"op\":\"set_field\",\"component\":\"C\",\"field\":\"f\"}"),
              StudioOp(op::SetField{"a", "C", "f", std::nullopt}));
    EXPECT_EQ(read("{\"op\":\"set_field\",\"id\":\"a\",\"component\":\"C\",\"field\":\"f\","
                   "\"value\":null}"),
              StudioOp(op::SetField{"a", "C", "f", DataValue()}));
    EXPECT_EQ(
        read("{\"op\":\"set_block_setting\",\"block\":\"b\",\"setting\":\"s\",\"value\":null}"),
        StudioOp(op::SetBlockSetting{"b", "s", DataValue()}));
    // For a map, null and absent mean the same, unlike the `value` of set_field. The folder of
    // set_folder follows this rule as well.
    EXPECT_EQ(read("{\"op\":\"set_map\",\"id\":\"m\",\"map\":null}"),
              StudioOp(op::SetMap{"m", std::nullopt}));
    EXPECT_EQ(read("{\"op\":\"set_map\",\"id\":\"m\"}"), StudioOp(op::SetMap{"m", std::nullopt}));
    EXPECT_EQ(read("{\"op\":\"set_folder\",\"id\":\"a\",\"folder\":null}"),
              StudioOp(op::SetFolder{"a", std::nullopt}));
    EXPECT_EQ(read("{\"op\":\"set_folder\",\"id\":\"a\"}"),
              StudioOp(op::SetFolder{"a", std::nullopt}));
    // 65535 is the largest version a u16 holds; 65536 is among the errors above. Absent and null
    // settings both become an empty map, and the unknown member `x` of the pin is passed over.
    BlockPin pin{"b", DataValue(DataMap{}), 65535};
    EXPECT_EQ(read("{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\",\"version\":65535,\"x\":1}}"),
              StudioOp(op::PinBlock{pin, std::nullopt}));
    EXPECT_EQ(
        read("{\"op\":\"pin_block\",\"pin\":{\"name\":\"b\",\"version\":65535,\"settings\":null}}"),
        StudioOp(op::PinBlock{pin, std::nullopt}));
    // An entity needs only its id; without the other members it has no folder and no components.
    EXPECT_EQ(read("{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\"}}"),
              StudioOp(op::AddEntity{StudioEntity{"a", std::nullopt, {}}, std::nullopt}));
    // The largest unsigned 64-bit number, 2^64 - 1, must arrive exactly. Reading it by way of a
    // double would round it to 2^64.
    EXPECT_EQ(read("{\"op\":\"add_entity\",\"entity\":{\"id\":\"a\"},\"at\":18446744073709551615}"),
              StudioOp(op::AddEntity{StudioEntity{"a", std::nullopt, {}}, ~Index{0}}));
    // Components and map members come in byte order, a repeated key keeping its last value.
    StudioEntity entity{"e", "f", {{"A", map_of({{"k", 2.0}})}, {"B", DataValue(5.0)}}};
    // The integer 5 becomes the number 5.0, and `k` ends as 2. The unknown member `other` is
    // ignored inside an entity, while an unknown member of the op itself is an error.
    EXPECT_EQ(read("{\"op\":\"add_entity\",\"entity\":{\"components\":{\"B\":5,\"A\":{\"k\":1,"
                   "\"k\":2}},\"id\":\"e\",\"folder\":\"f\",\"other\":[]}}"),
              StudioOp(op::AddEntity{entity, std::nullopt}));
}

TEST(OpToJson, MemberOrderAndLeftOutMembers) {
    struct Case {
        StudioOp op;
        const char* text;
    };
    // An absent optional is mostly left out, but set_folder writes its folder as null and
    // set_tables writes null for a table without rows. An `at` of 0 is written, as it is a real
    // place and not an absent one. Infinity has no JSON form and becomes null. Whole numbers keep
    // ".0", and very large or small ones use an exponent, as in 1e16 and 1e-7.
    const Case cases[] = {
        {op::AddEntity{StudioEntity{"a", std::nullopt, {{"Z", map_of({})}, {"A", 5.0}}},
                       std::nullopt},
         R"({"op":"add_entity","entity":{"id":"a","components":{"A":5.0,"Z":{}}}})"},
        {op::AddEntity{StudioEntity{"a", "f", {}}, 3},
         R"({"op":"add_entity","entity":{"id":"a","folder":"f","components":{}},"at":3})"},
        {op::RemoveEntity{"a"}, R"({"op":"remove_entity","id":"a"})"},
        {op::SetField{"a", "C", "f", std::nullopt},
         R"({"op":"set_field","id":"a","component":"C","field":"f"})"},
        {op::SetField{"a", "C", "f", DataValue(1e16)},
         R"({"op":"set_field","id":"a","component":"C","field":"f","value":1e16})"},
        {op::SetField{"a", "C", "f", DataValue(std::numeric_limits<double>::infinity())},
         R"({"op":"set_field","id":"a","component":"C","field":"f","value":null})"},
        {op::AddComponent{"a", "C", map_of({{"b", 1e-7}, {"a", DataValue()}}), 0},
         R"({"op":"add_component","id":"a","component":"C","values":{"a":null,"b":1e-7},"at":0})"},
        {op::RemoveComponent{"a", "C"}, R"({"op":"remove_component","id":"a","component":"C"})"},
        {op::Rename{"a", "b"}, R"({"op":"rename","id":"a","new_id":"b"})"},
        {op::SetFolder{"a", std::nullopt}, R"({"op":"set_folder","id":"a","folder":null})"},
        {op::SetFolder{"a", "f"}, R"({"op":"set_folder","id":"a","folder":"f"})"},
        {op::SetBlockSetting{"b", "s", std::nullopt},
         R"({"op":"set_block_setting","block":"b","setting":"s"})"},
        {op::PinBlock{BlockPin{"b", map_of({{"x", true}}), 2}, std::nullopt},
         R"({"op":"pin_block","pin":{"name":"b","version":2,"settings":{"x":true}}})"},
        {op::UnpinBlock{"b"}, R"({"op":"unpin_block","block":"b"})"},
        {op::SetScript{"server/a.luau", std::nullopt},
         R"({"op":"set_script","path":"server/a.luau"})"},
        {op::SetScript{"server/a.luau", "print(\"hi\")\n"},
         R"({"op":"set_script","path":"server/a.luau","source":"print(\"hi\")\n"})"},
        {op::SetManifest{"name", "G"}, R"({"op":"set_manifest","field":"name","value":"G"})"},
        {op::SetTables{{{"b", std::nullopt}, {"a", DataList{map_of({{"id", "x"}})}}}},
         R"({"op":"set_tables","tables":{"a":[{"id":"x"}],"b":null}})"},
        {op::SetMap{"m", std::nullopt}, R"({"op":"set_map","id":"m"})"},
        {op::SetMap{"m", DataValue(DataList{5.0, -0.5})},
         R"({"op":"set_map","id":"m","map":[5.0,-0.5]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(op_to_json(c.op), c.text);
}

// ---- Generated ops read back as written, up to the format's normal form ----

class OpGenerator {
  public:
    // The same seed gives the same ops, so a failing op turns up again on the next run.
    explicit OpGenerator(std::uint64_t seed) : random_(seed) {}

    // Parts are drawn inside braces, which evaluate from left to right, so the draws come in a
    // fixed order. As arguments in a function call their order would be up to the compiler.
    StudioOp op() {
        // Numbers above 12 all go to SetMap. A kind added to the format needs a case of its own
        // here, or it is not generated.
        switch (pick(op_kind_count)) {
            case 0:
                return op::AddEntity{entity(), maybe_index()};
            case 1:
                return op::RemoveEntity{text()};
            case 2:
                return op::SetField{text(), text(), text(), maybe_value()};
            case 3:
                // The values may be of any type, not just a map, so the format must carry those as
                // well.
                return op::AddComponent{text(), text(), value(3), maybe_index()};
            case 4:
                return op::RemoveComponent{text(), text()};
            case 5:
                return op::Rename{text(), text()};
            case 6:
                return op::SetFolder{text(), maybe_text()};
            case 7:
                return op::SetBlockSetting{text(), text(), maybe_value()};
            case 8:
                // The cast keeps the low 16 bits, which spreads versions over 0 to 65535.
                return op::PinBlock{
                    BlockPin{text(), value(2), static_cast<std::uint16_t>(random_())},
                    maybe_index()};
            case 9:
                return op::UnpinBlock{text()};
            case 10:
                return op::SetScript{text(), maybe_text()};
            case 11:
                return op::SetManifest{text(), value(2)};
            case 12: {
                op::SetTables tables;
                // Makes up to three tables. About a third have no rows at all (nullopt), which is
                // not the same as an empty list.
                for (std::size_t i = pick(4); i > 0; --i) {
                    std::optional<DataList> rows;
                    if (pick(3) > 0) {
                        // Makes the list present before rows are added, so that a count of 0 gives
                        // an empty table and not an absent one.
                        rows.emplace();
                        for (std::size_t r = pick(3); r > 0; --r) rows->push_back(value(2));
                    }
                    // A name drawn twice keeps its last rows, so there can be fewer tables than
                    // rounds.
                    tables.tables.insert_or_assign(text(), std::move(rows));
                }
                return tables;
            }
            default:
                return op::SetMap{text(), maybe_value()};
        }
    }

  private:
    // Gives 0 to n - 1; n must be above 0, as the remainder by zero is undefined.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    // Joins up to four pieces, so the text may be empty. The pieces hold what JSON has to escape
    // (quote, backslash, newline, a control character) and characters of several bytes, which are
    // added whole and so never cut.
    std::string text() {
        static const char* const pieces[] = {"a",  "Z",  "k",    "é",  "\"",
                                             "\\", "\n", "\x01", "日", " "};
        std::string out;
        for (std::size_t i = pick(5); i > 0; --i) out += pieces[pick(std::size(pieces))];
        return out;
    }
    std::optional<std::string> maybe_text() {
        if (pick(3) == 0) return std::nullopt;
        return text();
    }
    std::optional<Index> maybe_index() {
        if (pick(2) == 0) return std::nullopt;
        // Half of the indexes are full 64-bit numbers, which would show a loss of digits; the
        // others are 0 to 9.
        return pick(2) == 0 ? Index{random_()} : Index{pick(10)};
    }
    double number() {
        switch (pick(6)) {
            case 0:
                return static_cast<double>(pick(100));
            case 1:
                return std::bit_cast<double>(random_());  // any bits, NaN and inf included
            case 2:
                return std::numeric_limits<double>::infinity();
            case 3:
                return -0.0;
            default:
                // Gives fractions from -976.5625 to just under 976.5625. Dividing by 1024 is exact
                // in binary, so the text has to carry every digit.
                return (static_cast<double>(random_() % 2000000) - 1e6) / 1024.0;
        }
    }
    DataValue value(int depth) {
        // At depth 0 just the first four cases, which hold no other values, can be drawn. Each
        // list or map passes on depth - 1, so value(2) nests at most two containers and the
        // recursion ends.
        switch (pick(depth > 0 ? 6 : 4)) {
            case 0:
                return DataValue();
            case 1:
                return DataValue(pick(2) == 0);
            case 2:
                return DataValue(number());
            case 3:
                return DataValue(text());
            case 4: {
                DataList items;
                for (std::size_t i = pick(4); i > 0; --i) items.push_back(value(depth - 1));
                return DataValue(std::move(items));
            }
            default: {
                DataMap entries;
                for (std::size_t i = pick(4); i > 0; --i) {
                    // Repeated keys occur: "a" is drawn often.
                    entries.push_back({pick(2) == 0 ? std::string("a") : text(), value(depth - 1)});
                }
                return DataValue(std::move(entries));
            }
        }
    }
    std::optional<DataValue> maybe_value() {
        // Absent is not the same as null: value(3) can also give a null that is present.
        if (pick(3) == 0) return std::nullopt;
        return value(3);
    }
    StudioEntity entity() {
        StudioEntity out{text(), maybe_text(), {}};
        for (std::size_t i = pick(4); i > 0; --i) {
            // Half of the names are "T", so entities with two components of one name occur and the
            // merging on reading is tried.
            out.components.push_back({pick(2) == 0 ? std::string("T") : text(), value(3)});
        }
        return out;
    }

    // The one state of the generator. Every draw moves it on, so a draw added anywhere changes all
    // ops after it.
    std::mt19937_64 random_;
};

// The value as the format gives it back.
DataValue normal(const DataValue& value) { return json_to_data(*json::parse(data_to_json(value))); }

// Gives the op that reading back should produce. It works on its own copy and sends just the data
// inside it through JSON, not the op as a whole, so op_from_json is not checked against itself.
// Kinds that hold only texts and places, such as Rename or SetScript, match no branch and stay as
// they are.
StudioOp normal(StudioOp op) {
    std::visit(
        [](auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, op::AddEntity>) {
                // The entity goes through the text as a whole, since its component list changes
                // too: two components named "T" come back as one.
                std::string text;
                write_entity_dto(text, o.entity);
                o.entity = *entity_from_dto(*json::parse(text));
            } else if constexpr (std::is_same_v<T, op::SetField> ||
                                 std::is_same_v<T, op::SetBlockSetting>) {
                // A value that turns into null stays present. An infinite number thus reads back
                // as a null value, not as nullopt.
                if (o.value) o.value = normal(*o.value);
            } else if constexpr (std::is_same_v<T, op::AddComponent>) {
                o.values = normal(o.values);
            } else if constexpr (std::is_same_v<T, op::PinBlock>) {
                // Settings written as null (also a number that is not finite) read as a map.
                o.pin.settings = normal(o.pin.settings);
                if (o.pin.settings.is_null()) o.pin.settings = DataValue(DataMap{});
            } else if constexpr (std::is_same_v<T, op::SetManifest>) {
                o.value = normal(o.value);
            } else if constexpr (std::is_same_v<T, op::SetTables>) {
                for (auto& [name, rows] : o.tables) {
                    // A table without rows is written as null and stays absent, so there is
                    // nothing to change.
                    if (!rows) continue;
                    for (DataValue& row : *rows) row = normal(row);
                }
            } else if constexpr (std::is_same_v<T, op::SetMap>) {
                if (o.map) o.map = normal(*o.map);
                // Must come after the line above: an infinite number becomes null only by going
                // through the text, and a null map reads back as absent.
                if (o.map && o.map->is_null()) o.map.reset();
            }
        },
        op);
    return op;
}

TEST(OpJson, GeneratedOpsReadBack) {
    // The fixed seed keeps the run the same each time.
    OpGenerator generate(42);
    for (int i = 0; i < 3000; ++i) {
        const StudioOp op = generate.op();
        const std::string text = op_to_json(op);
        auto back = op_from_json(text);
        // Without an op to compare, the test stops here and prints the text that did not read. A
        // mismatch below lets the loop go on and show further ones.
        ASSERT_TRUE(back) << text << ": " << back.error();
        // The normal form went through the text too, so NaN became null on both sides.
        EXPECT_EQ(*back, normal(op)) << text;
    }
}

}  // namespace
}  // namespace dravo::studio
