// Script values to field values and back, entity handles and the call-argument steps.

#include "dravo/dravo-script/values/conversions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/ui/action_down.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/base/function_ref.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/core_world.h"

namespace dravo::script {
namespace {

using morva::schema::FieldDef;
using morva::schema::FieldType;
using morva::schema::Value;
using morva::schema::ValueList;
using testing::EvalFixture;

using Converted = std::expected<Value, std::string>;

// Evaluates the Luau expression and converts its value with `convert`.
template <class Convert>
auto convert_expr(EvalFixture& f, const std::string& expression, Convert convert) {
    // Wrapping the text in `return` lets a bare expression load as a chunk; one that does not
    // compile fails the expectation below, which names it.
    auto chunk = f.host.lua->load("return " + expression, "expr");
    EXPECT_TRUE(chunk.has_value()) << expression;
    // `decltype` does not evaluate its operand, so `convert` is not called with the null state
    // here. The result type must be default constructible.
    decltype(convert(nullptr, 0)) result{};
    // Both the evaluation and the conversion run protected, so a raised script error fails the
    // test with its message.
    auto done = luau::protected_call(*f.host.lua, [&](lua_State* l) {
        luau::push_ref(l, *chunk);
        lua_call(l, 0, 1);
        // The value is on top, so `lua_gettop` gives its absolute index; the pop has to wait until
        // `convert` has read it.
        result = convert(l, lua_gettop(l));
        lua_pop(l, 1);
    });
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().message);
    return result;
}

Converted to_field(EvalFixture& f, const std::string& expression, const FieldType& type) {
    return convert_expr(
        f, expression, [&](lua_State* l, int index) { return lua_to_field_value(l, index, type); });
}

// The placeholder makes a test that expects a refusal fail with readable text when the conversion
// succeeds, since `error()` may not be called on a value.
std::string error_of(const Converted& converted) {
    return converted ? std::string("(converted)") : converted.error();
}

// A text is checked as UTF-8 whole, wherever its bad bytes lie; past its field's limit it is then
// cut on a character boundary or taken whole.
TEST(FieldConversion, LongTextsAreCheckedWholeThenCut) {
    EvalFixture f;
    struct Case {
        const char* text;  ///< a Luau expression
        LongTexts long_texts;
        const char* expected;  ///< the text kept, or "error: " and the conversion's refusal
    };
    // The limit of 8 counts bytes. "1234567" plus the two-byte U+00E9 makes 9, and cutting at 8
    // would split the character, so 7 bytes are kept; the three-byte U+20AC goes the same way. In
    // the row ending in e2 82 the cut would drop the unfinished character, yet the text is still
    // refused.
    const Case cases[] = {
        {"'12345678'", LongTexts::Cut, "12345678"},
        {"'123456789'", LongTexts::Cut, "12345678"},
        {"'123456789'", LongTexts::Whole, "123456789"},
        // A character across the limit is cut whole.
        {"'1234567\\u{e9}'", LongTexts::Cut, "1234567"},
        {"'1234567\\u{20ac}x'", LongTexts::Cut, "1234567"},
        {"string.rep('x', 2^20)", LongTexts::Cut, "xxxxxxxx"},
        // Bad bytes before the cut, right at it and far past it are all found.
        {"'1234\\xff6789'", LongTexts::Cut, "error: expected UTF-8 text"},
        {"'12345678\\xff'", LongTexts::Cut, "error: expected UTF-8 text"},
        {"'12345678' .. string.rep('\\x80', 10)", LongTexts::Cut, "error: expected UTF-8 text"},
        {"'1234567\\xe2\\x82'", LongTexts::Cut, "error: expected UTF-8 text"},
        {"string.rep('x', 2^20) .. '\\xff'", LongTexts::Cut, "error: expected UTF-8 text"},
        {"string.rep('x', 2^20) .. '\\xff'", LongTexts::Whole, "error: expected UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto converted = convert_expr(f, c.text, [&](lua_State* l, int index) {
            return lua_to_field_value(l, index, FieldType::string(8), c.long_texts);
        });
        const std::string got = converted ? *converted->as_str() : "error: " + converted.error();
        EXPECT_EQ(got, c.expected);
    }
    // In a list each long text is cut; a bad byte past the cut of any of them refuses the list.
    auto list_of = [&](const std::string& expression) {
        return convert_expr(f, expression, [&](lua_State* l, int index) {
            return lua_to_field_value(l, index, FieldType::list(FieldType::string(8), 10),
                                      LongTexts::Cut);
        });
    };
    // Items of 2, 9 and 20 bytes end up with 2, 8 and 8.
    auto listed = list_of("{'ab', 'abcdefghi', string.rep('y', 20)}");
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, Value::list({Value::string("ab"), Value::string("abcdefgh"),
                                    Value::string("yyyyyyyy")}));
    // The bad byte is the tenth, past the cut, and the valid first item does not save the list.
    EXPECT_EQ(error_of(list_of("{'ab', 'abcdefghi\\xff'}")), "expected UTF-8 text");
}

// A text for an enum is read as its variant names could hold it, each byte that is no part of a
// character as U+FFFD (so an overlong spelling of a name is none of them), and a refusal shows
// its first 64 characters, never the whole text.
TEST(FieldConversion, EnumTextsAreReadAsFarAsANameAndShownCut) {
    EvalFixture f;
    const FieldType level = FieldType::enumeration({"low", "h\u00e9"});
    const std::string expected = "expected \"low\" | \"h\u00e9\", got ";
    const std::string replacement = "\xEF\xBF\xBD";
    std::string fffd64;
    for (int i = 0; i < 64; ++i) fffd64 += replacement;
    struct Case {
        const char* text;      ///< a Luau expression
        std::string expected;  ///< the variant's index, or the refusal
    };
    // The bytes c1 ac would decode to 0x6c, the letter l, if overlong forms were accepted. The
    // shown part is counted in characters: 65 two-byte letters come back as 64, which is 128
    // bytes. A text of exactly 64 is shown whole, and `lowx` shows that a variant's name as a mere
    // prefix is no match.
    const Case cases[] = {
        {"'low'", "0"},
        {"'h\\u{e9}'", "1"},
        {"'lo'", expected + "\"lo\""},
        {"'lowx'", expected + "\"lowx\""},
        // 'l' spelled in two bytes, the second letter of a name cut in half.
        {"'\\xc1\\xacow'", expected + "\"" + replacement + replacement + "ow\""},
        {"'h\\xc3'", expected + "\"h" + replacement + "\""},
        {"string.rep('x', 64)", expected + "\"" + std::string(64, 'x') + "\""},
        {"string.rep('x', 2^24)", expected + "\"" + std::string(64, 'x') + "\""},
        {"string.rep('\\u{e9}', 65)", expected + "\"" + [] {
             std::string text;
             for (int i = 0; i < 64; ++i) text += "\u00e9";
             return text;
         }() + "\""},
        {"string.rep('\\xff', 2^24)", expected + "\"" + fffd64 + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Converted converted = to_field(f, c.text, level);
        const std::string got =
            converted ? std::to_string(converted->as_enum()->index) : converted.error();
        EXPECT_EQ(got, c.expected);
    }
}

TEST(FieldConversion, ShapesAndMismatchTexts) {
    EvalFixture f;
    FieldType boolean = FieldType::boolean();
    // Luau truthiness plays no part: nil and 1 are refused rather than read as false and true. The
    // refusal also tells whole numbers from others, so 1 is an integer and 1.5 a number.
    EXPECT_EQ(error_of(to_field(f, "nil", boolean)), "expected boolean, got nil");
    EXPECT_EQ(error_of(to_field(f, "1", boolean)), "expected boolean, got integer");
    EXPECT_EQ(error_of(to_field(f, "1.5", boolean)), "expected boolean, got number");
    EXPECT_EQ(*to_field(f, "false", boolean), Value::boolean(false));

    FieldType whole = FieldType::integer(0, 10);
    // The conversion does not apply the declared range of 0 to 10. 1e300 is whole but past 64
    // bits, so it stays a number.
    EXPECT_EQ(*to_field(f, "1e300", whole), Value::number(1e300));
    EXPECT_EQ(*to_field(f, "4", whole), Value::integer(4));
    // A fraction is kept as it is, not rounded, even for an integer field.
    EXPECT_EQ(*to_field(f, "2.5", whole), Value::number(2.5));
    // Negative zero equals 0 after the round trip through a 64-bit integer, so it turns into the
    // integer 0.
    EXPECT_EQ(*to_field(f, "-0", FieldType::number()), Value::integer(0));
    EXPECT_EQ(error_of(to_field(f, "'4'", whole)), "expected number, got string");

    FieldType level = FieldType::enumeration({"low", "high"});
    EXPECT_EQ(error_of(to_field(f, "'mid'", level)), "expected \"low\" | \"high\", got \"mid\"");
    EXPECT_EQ(*to_field(f, "'high'", level), Value::enumeration(1));
    // A script names a variant by its text; the index is refused, though 1 would be in range.
    EXPECT_EQ(error_of(to_field(f, "1", level)), "expected \"low\" | \"high\", got integer");

    EXPECT_EQ(error_of(to_field(f, "'\\xff'", FieldType::string(10))), "expected UTF-8 text");
    // Without a `LongTexts` argument the text is kept whole: 9 bytes pass a limit of 2.
    EXPECT_EQ(*to_field(f, "'long text'", FieldType::string(2)), Value::string("long text"));

    // 1e39 is beyond the largest 32-bit float, about 3.4e38, and narrows to infinity rather than
    // being refused.
    EXPECT_EQ(*to_field(f, "Vector3.new(0.1, 1e39, -2)", FieldType::vector3()),
              Value::vec3(0.1f, std::numeric_limits<float>::infinity(), -2.0f));
    // A userdata of another kind is named by its Luau type, not as Color.
    EXPECT_EQ(error_of(to_field(f, "Color.new(1, 0, 0)", FieldType::vector3())),
              "expected Vector3, got userdata");
    EXPECT_EQ(error_of(to_field(f, "{X = 1, Y = 2, Z = 3}", FieldType::vector3())),
              "expected Vector3, got table");
    EXPECT_EQ(*to_field(f, "Color.new(1, 0, 0.5)", FieldType::color()), Value::color(1, 0, 0.5f));
    // 0.36 + 0.64 = 1, so the quaternion has unit length, and its components arrive unchanged.
    EXPECT_EQ(*to_field(f, "Rotation.new(0.6, 0, 0, 0.8)", FieldType::rotation()),
              Value::rotation(0.6f, 0, 0, 0.8f));
    // For an entity field nil is a value, the empty handle, not a mismatch.
    EXPECT_EQ(*to_field(f, "nil", FieldType::entity()), Value::entity(std::nullopt));

    FieldType numbers = FieldType::list(FieldType::number(), 10);
    // The list ends at the first nil, so the 4 behind the gap is not read.
    EXPECT_EQ(*to_field(f, "{1, 2, nil, 4}", numbers),
              Value::list({Value::integer(1), Value::integer(2)}));
    EXPECT_EQ(error_of(to_field(f, "{'a', 2}", FieldType::list(FieldType::string(8), 4))),
              "expected string, got integer");

    FieldType point =
        FieldType::record({morva::schema::field("x", FieldType::number(), Value::number(0)),
                           morva::schema::field("y", FieldType::number(), Value::number(9))});
    // The absent y takes its default 9, and the unknown z is ignored; a component table refuses
    // such a key instead.
    EXPECT_EQ(*to_field(f, "{x = 1, z = 'ignored'}", point),
              Value::list({Value::integer(1), Value::number(9)}));
    EXPECT_EQ(error_of(to_field(f, "{x = '1'}", point)), "x: expected number, got string");
    // Fields are read through metamethods: the table itself is empty, and `__index` supplies 5 for
    // both x and y.
    EXPECT_EQ(*to_field(f, "setmetatable({}, {__index = function(_, k) return 5 end})", point),
              Value::list({Value::integer(5), Value::integer(5)}));
}

TEST(FieldConversion, ComponentTables) {
    EvalFixture f;
    std::vector<FieldDef> fields{
        morva::schema::field("hp", FieldType::number(), Value::number(10)),
        morva::schema::field("name", FieldType::string(8), Value::string("x"))};
    auto table = [&](const std::string& expression) {
        return convert_expr(f, expression, [&](lua_State* l, int index) {
            return lua_table_to_fields(l, "Health", fields, index);
        });
    };
    // nil and an empty table both give the full set of defaults, in the order of `fields`.
    ValueList defaults{Value::number(10), Value::string("x")};
    EXPECT_EQ(*table("nil"), defaults);
    EXPECT_EQ(*table("{}"), defaults);
    EXPECT_EQ(*table("{hp = 3}"), (ValueList{Value::integer(3), Value::string("x")}));
    // String, number and boolean keys alike are checked against the fields, and the message spells
    // each as text.
    EXPECT_EQ(table("{bogus = 1}").error(), "Health has no field bogus");
    EXPECT_EQ(table("{[1] = 2}").error(), "Health has no field 1");
    EXPECT_EQ(table("{[1.5] = 2}").error(), "Health has no field 1.5");
    EXPECT_EQ(table("{[true] = 2}").error(), "Health has no field true");
    EXPECT_EQ(table("{hp = 'x'}").error(), "Health.hp: expected number, got string");
    EXPECT_EQ(table("table.freeze({hp = 4})")->at(0), Value::integer(4));
}

TEST(FieldConversion, PlainValues) {
    EvalFixture f;
    auto plain = [&](const std::string& expression) {
        return convert_expr(f, expression,
                            [](lua_State* l, int index) { return lua_to_plain_value(l, index); });
    };
    EXPECT_EQ(plain("nil").error(), "a kit can't take nil");
    EXPECT_EQ(plain("Vector3.new()").error(), "a kit can't take userdata");
    EXPECT_EQ(plain("print").error(), "a kit can't take function");
    EXPECT_EQ(*plain("{true, 's', 3.5}"),
              Value::list({Value::boolean(true), Value::string("s"), Value::number(3.5)}));
    // Named keys are no list items, so the table reads as an empty list without an error.
    EXPECT_EQ(*plain("{a = 1}"), Value::list({}));
    EXPECT_EQ(plain("{{print}}").error(), "a kit can't take function");
    // A table that holds itself ends with an error, not a crash.
    EXPECT_EQ(plain("(function() local t = {} t[1] = t return t end)()").error(),
              "a kit can't take tables nested over 32 deep");
}

// Pushes the values to Luau and reads them back as text through `tostring` in Luau.
std::string lua_text(EvalFixture& f, base::FunctionRef<void(lua_State*)> push) {
    // Keys are collected as strings and sorted, so the comparison does not hang on Luau's table
    // order. A numeric key then misses on `v["1"]` and is found again through `tonumber`. Values
    // other than tables go straight through `tostring`.
    return f.eval(R"(
        local v = V
        if type(v) ~= "table" then return tostring(v) end
        local keys = {}
        for k in v do table.insert(keys, tostring(k)) end
        table.sort(keys)
        local out = {}
        for _, k in keys do
            local item = v[k]
            if item == nil then item = v[tonumber(k)] end
            table.insert(out, k .. "=" .. tostring(item))
        end
        return table.concat(out, ","))",
                  [&](lua_State* l, int env) {
                      // `push` must leave one value, which `lua_setfield` takes off the stack and
                      // stores as the variable V that the snippet reads.
                      push(l);
                      lua_setfield(l, env, "V");
                  });
}

TEST(FieldConversion, ValuesToScripts) {
    EvalFixture f;
    FieldType level = FieldType::enumeration({"low", "mid", "high"});
    // Index 5 has no name among three variants, so the script gets the number; index 2 below gives
    // its name.
    EXPECT_EQ(lua_text(f, [&](lua_State* l) { value_to_lua(l, Value::enumeration(5), &level); }),
              "5");
    EXPECT_EQ(lua_text(f, [&](lua_State* l) { value_to_lua(l, Value::enumeration(2), &level); }),
              "high");
    EXPECT_EQ(lua_text(f, [](lua_State* l) { value_to_lua(l, Value::entity(std::nullopt)); }),
              "nil");
    EXPECT_EQ(lua_text(f, [](lua_State* l) { value_to_lua(l, Value::entity(9)); }), "entity 9");
    // The nearest 32-bit float to 0.1 differs from the nearest double, and widening makes the
    // difference visible.
    EXPECT_EQ(lua_text(f, [](lua_State* l) { value_to_lua(l, Value::vec3(0.1f, 0, 0)); }),
              "0.10000000149011612, 0, 0");
    // Length 2 is not a unit quaternion; the value is passed on without being normalised or
    // refused.
    EXPECT_EQ(lua_text(f, [](lua_State* l) { value_to_lua(l, Value::rotation(0, 0, 0, 2)); }),
              "Rotation(0, 0, 0, 2)");
    std::vector<FieldDef> fields{
        morva::schema::field("a", FieldType::number(), Value::number(0)),
        morva::schema::field("b", level, Value::enumeration(0)),
        morva::schema::field("c", FieldType::boolean(), Value::boolean(false))};
    EXPECT_EQ(lua_text(f,
                       [&](lua_State* l) {
                           // Two values for three fields: c is left unset rather than filled with
                           // its default.
                           ValueList values{Value::integer(4), Value::enumeration(1)};
                           component_to_lua(l, fields, values);
                       }),
              "a=4,b=mid");
    FieldType record = FieldType::record(fields);
    EXPECT_EQ(lua_text(f,
                       [&](lua_State* l) {
                           // Four values for three fields: the 7 has no field and is dropped. The
                           // enum inside gets its name from the record's field type.
                           value_to_lua(l,
                                        Value::list({Value::integer(1), Value::enumeration(2),
                                                     Value::boolean(true), Value::integer(7)}),
                                        &record);
                       }),
              "a=1,b=high,c=true");
    EXPECT_EQ(lua_text(f,
                       [&](lua_State* l) {
                           value_to_lua(l, Value::list({Value::string("x"), Value::integer(2)}));
                       }),
              "1=x,2=2");
}

TEST(EntityHandle, MetatableAndReads) {
    EvalFixture f;
    auto with_handles = [](lua_State* l, int env) {
        push_entity(l, 0);
        lua_setfield(l, env, "E0");
        push_entity(l, 7);
        lua_setfield(l, env, "E7");
        // A handle is a light userdata whose address is the id plus 1, so 2^32 stands for the last
        // 32-bit id, 4294967295. The shift needs a 64-bit `uintptr_t`.
        lua_pushlightuserdata(l, reinterpret_cast<void*>(std::uintptr_t{1} << 32));
        lua_setfield(l, env, "ELast");
    };
    // In the rows below, `isActionDown` is one function shared by both handles. With the colon
    // call the handle is argument 1, so a bad action name is reported as #2. Unknown keys raise
    // instead of giving nil.
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return tostring(E0), E0.id, typeof(E0), getmetatable(E0)",
         "entity 0 | 0 | Entity | locked"},
        {"return E7.id, ELast.id", "7 | 4294967295"},
        {"return E7.name", "error: snippet:1: entity 7 has no field name"},
        {"return E7[1]", "error: snippet:1: entity 7 has no field 1"},
        {"return E0.isActionDown == E7.isActionDown", "true"},
        {"return E7:isActionDown('jump')", "false"},
        {"return E7:isActionDown({})",
         "error: snippet:1: invalid argument #2 to 'Entity.isActionDown' "
         "(string expected, got table)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(f.eval(row.source, with_handles), row.expected) << row.source;
    // The method needs the world, so the call that gives false inside the host's run raises
    // outside it.
    EXPECT_EQ(f.eval_outside("return E7:isActionDown('jump')", with_handles),
              "error: snippet:1: the world is only available while the host runs");

    auto read = [&](std::uintptr_t raw) {
        std::string out;
        (void)luau::protected_call(*f.host.lua, [&](lua_State* l) {
            lua_pushlightuserdata(l, reinterpret_cast<void*>(raw));
            auto id = read_entity(l, -1, "Test.fn");
            out = id ? std::to_string(*id) : id.error();
            lua_pop(l, 1);
        });
        return out;
    };
    // Address 1 is id 0. Address 0 would be id -1 and 2^32 + 1 would be id 2^32, which does not
    // fit in 32 bits, so both are refused below.
    EXPECT_EQ(read(1), "0");
    EXPECT_EQ(read(std::uintptr_t{1} << 32), "4294967295");
    EXPECT_EQ(read(0), "Test.fn: expected an entity, got lightuserdata");
    EXPECT_EQ(read((std::uintptr_t{1} << 32) + 1),
              "Test.fn: expected an entity, got lightuserdata");
}

TEST(EntityHandle, PlayersAndLists) {
    EvalFixture f;
    // Both entities exist, but only 4 is also a player, so entity 3 fails on that point and not
    // for being absent.
    ASSERT_TRUE(morva::world::spawn_with_id(f.world, 3));
    ASSERT_TRUE(morva::world::spawn_with_id(f.world, 4));
    ASSERT_TRUE(morva::world::insert_player(f.world.players, 4, "Ana", false));
    std::string out;
    auto read_both = [&](lua_State* l) {
        std::string text;
        for (morva::world::ScriptId id : {3u, 4u}) {
            push_entity(l, id);
            auto player = read_player(l, -1, "Players.name");
            text += (player ? std::to_string(*player) : player.error()) + ";";
            lua_pop(l, 1);
        }
        // 4 is a player's id, yet as a plain number it is no handle.
        lua_pushnumber(l, 4);
        auto number = read_player(l, -1, "Players.name");
        text += number ? "?" : number.error();
        lua_pop(l, 1);
        return text;
    };
    with_world_scope(f.host, f.world, [&](ScriptHost& h) {
        (void)luau::protected_call(*h.lua, [&](lua_State* l) { out = read_both(l); });
    });
    EXPECT_EQ(
        out,
        "Players.name: entity 3 is not a player;4;Players.name: expected an entity, got integer");
    (void)luau::protected_call(*f.host.lua, [&](lua_State* l) { out = read_both(l); });
    // Outside the scope both handles fail on the missing world, while the number still fails on
    // its type: the type is tested first.
    EXPECT_EQ(out,
              "the world is only available while the host runs;the world is only available while "
              "the host runs;Players.name: expected an entity, got integer");
    EXPECT_EQ(lua_text(f,
                       [](lua_State* l) {
                           std::vector<EntityId> ids{5, 2, 9};
                           entities_to_lua(l, ids);
                       }),
              "1=entity 5,2=entity 2,3=entity 9");
}

TEST(CallArguments, BlockCallsAndEventValues) {
    EvalFixture f;
    std::vector<FieldDef> params{
        morva::schema::field("amount", FieldType::number(), Value::number(0)),
        morva::schema::field("target", FieldType::entity(), Value::entity(std::nullopt))};
    auto args = [&](const std::string& call_args) {
        // The arguments travel in a table because `convert_expr` keeps a single result of the
        // chunk.
        return convert_expr(f, "{" + call_args + "}", [&](lua_State* l, int index) {
            // Computed before the pushes: the arguments land at `first` and up, so the last one is
            // at `first + count - 1`.
            int first = lua_gettop(l) + 1;
            int count = static_cast<int>(lua_objlen(l, index));
            for (int i = 1; i <= count; ++i) lua_rawgeti(l, index, i);
            auto values = next_arg_field_value(l, "Coins.give", params, first, first + count - 1);
            // Drops the arguments so the table is on top again when `convert_expr` pops.
            lua_settop(l, first - 1);
            return values;
        });
    };
    EXPECT_EQ(*args("5"), (ValueList{Value::integer(5), Value::entity(std::nullopt)}));
    EXPECT_EQ(args("'five'").error(), "Coins.give: argument amount: expected number, got string");
    EXPECT_EQ(args("1, 2").error(), "Coins.give: argument target: expected Entity?, got integer");
    EXPECT_EQ(
        lua_text(f,
                 [&](lua_State* l) {
                     // One value more than there are params: the third has no definition to go by
                     // and still reaches the script as true.
                     ValueList values{Value::integer(1), Value::entity(3), Value::boolean(true)};
                     lua_newtable(l);
                     int table = lua_gettop(l);
                     int pushed = next_field_to_lua(l, values, params);
                     // `lua_rawseti` pops the top, which is the last value, so the keys have to
                     // count down from `pushed` to 1.
                     for (int i = pushed; i >= 1; --i) lua_rawseti(l, table, i);
                 }),
        "1=1,2=entity 3,3=true");
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

TEST(ActionDown, SideFlagAndHeldActions) {
    for (bool client : {false, true}) {
        // The side is given when the host is built and is kept as a boolean in the registry;
        // `std::get<bool>` would throw on another type.
        testing::EvalFixture f(testing::deterministic_config(), client);
        EXPECT_EQ(std::get<bool>(f.host.lua->registry("tovlen.client")), client);
    }
    morva::world::World world = morva::world::testing::core_world();
    morva::world::ScriptId ana = morva::world::join_player_entity(world, "Ana")->second;
    EXPECT_FALSE(player_action_down(world, 999, "jump", false));
    morva::world::ControlInput input;
    input.jump = 1;
    // Bit 1 is set. The mask follows the order of declaration, so this bit stands for `reload`,
    // declared second below, and bit 0, `dash`, is clear.
    input.held_actions = 0b10;
    world.players.records.begin()->second.input = input;
    EXPECT_TRUE(player_action_down(world, ana, "jump", false));
    EXPECT_FALSE(player_action_down(world, ana, "primary", true));
    // On a client only the local player's declared actions read the mask.
    morva::world::insert_actions(
        world, {dravo::package::new_action("dash"), dravo::package::new_action("reload")});
    // `ana` is not the local player yet, so the set bit does not count; the same call succeeds
    // once `local_player` is assigned.
    EXPECT_FALSE(player_action_down(world, ana, "reload", true));
    world.local_player = ana;
    EXPECT_TRUE(player_action_down(world, ana, "reload", true));
    EXPECT_FALSE(player_action_down(world, ana, "dash", true));
    // An undeclared name has no bit and reads as not pressed, without an error.
    EXPECT_FALSE(player_action_down(world, ana, "nope", true));
}

}  // namespace
}  // namespace dravo::script
