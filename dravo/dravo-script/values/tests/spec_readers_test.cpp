// Spec table readers.

#include "dravo/dravo-script/values/spec_readers.h"

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/eval_fixture.h"

namespace dravo::script {
namespace {

using testing::EvalFixture;

// Evaluates the Luau table expression and hands the panel spec (label Panel.show) to `read`,
// returning the value's text or the error.
template <class Read>
std::string read_spec(EvalFixture& f, const std::string& table, Read read) {
    // Prefixing "return " makes the table expression the chunk's single result, so a row can also
    // pass a call such as setmetatable(...).
    auto chunk = f.host.lua->load("return " + table, "spec");
    EXPECT_TRUE(chunk.has_value());
    std::string out;
    // The reads run under a protected call because a reader can trigger script code, such as the
    // __index function in one row; an error raised there ends up in `done`.
    auto done = luau::protected_call(*f.host.lua, [&](lua_State* l) {
        luau::push_ref(l, *chunk);
        lua_call(l, 0, 1);
        // The call left its one result on top of the stack, so lua_gettop gives the table's
        // absolute index, which stays right while a reader pushes more values.
        SpecTable spec{l, "Panel.show", lua_gettop(l)};
        int top = lua_gettop(l);
        auto value = read(spec);
        // This tests whether the read succeeded, not the value itself: a flag read as false has a
        // value and becomes "false" below.
        if (!value) {
            out = value.error();
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>) {
            out = *value;
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, bool>) {
            out = *value ? "true" : "false";
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>,
                                            std::vector<std::string>>) {
            // Each item is followed by ";", so one item gives "a;" and an empty list gives "".
            for (const std::string& item : *value) out += item + ";";
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>,
                                            std::vector<luau::Ref>>) {
            out = std::to_string(value->size()) + " tables";
        } else {
            out = base::number_text(static_cast<double>(*value));
        }
        // `top` counts the table itself, so top - 1 removes it and whatever the reader left above
        // it. Stack indexes from a reader are dead after this, so they must be used inside `read`.
        lua_settop(l, top - 1);
    });
    // The message is fetched only on failure, since a successful result holds no error.
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().message);
    return out;
}

// Each row pairs a table with a reader and the text read_spec gives back. A missing field yields
// the fallback or an error sentence, depending on the reader, while a present field of the wrong
// kind gives an error and not the fallback.
TEST(SpecReaders, FieldsDefaultsAndSentences) {
    EvalFixture f;
    auto flag = [](const SpecTable& s) { return read_flag_field(s, "closable"); };
    auto number = [](const SpecTable& s) { return read_number_field(s, "grow", 1.5); };
    auto count = [](const SpecTable& s) { return read_count_field(s, "max", 7); };
    auto text = [](const SpecTable& s) { return read_text_field(s, "title", "none"); };
    auto id = [](const SpecTable& s) { return read_id_field(s); };
    auto strings = [](const SpecTable& s) { return read_string_list_field(s, "items"); };
    auto tables = [](const SpecTable& s) { return read_table_list_field(s, "items"); };
    // read_table_field yields a stack index, so the length is taken here while the table is still
    // on the stack: {root = {1, 2}} gives 2. The error is wrapped again because both returns must
    // have the same type.
    auto root = [](const SpecTable& s) {
        auto index = read_table_field(s, "root");
        if (!index) return std::expected<double, std::string>(std::unexpected(index.error()));
        return std::expected<double, std::string>(static_cast<double>(lua_objlen(s.lua, *index)));
    };
    struct Row {
        std::string table;
        std::function<std::string(EvalFixture&, const std::string&)> read;
        std::string expected;
    };
    // Wraps a reader, captured by value, into a callable of one common signature, so readers with
    // different result types fit in the same Row field.
    auto with = [](auto reader) {
        return [reader](EvalFixture& fx, const std::string& t) { return read_spec(fx, t, reader); };
    };
    // Counts are checked for sign before rounding: 2.5 reads as 3, yet -0.4 is refused although it
    // would round to 0. 1e12 is capped at 4294967295, the largest 32-bit unsigned value. A string
    // list ends at its first nil, so the `true` after it raises no error. Numbers are accepted as
    // text, but the text '2' is not accepted as a number.
    std::vector<Row> rows{
        {"{}", with(root), "Panel.show root must be a table"},
        {"{root = {1, 2}}", with(root), "2"},
        {"{closable = 'yes'}", with(flag), "Panel.show closable must be true or false"},
        {"{}", with(flag), "false"},
        {"{closable = true}", with(flag), "true"},
        {"{}", with(id), "Panel.show needs an id"},
        {"{id = ''}", with(id), "Panel.show needs an id"},
        {"{id = 7}", with(id), "7"},
        {"{id = 'shop'}", with(id), "shop"},
        {"{}", with(number), "1.5"},
        {"{grow = 0/0}", with(number), "Panel.show grow must be a number"},
        {"{grow = math.huge}", with(number), "Panel.show grow must be a number"},
        {"{grow = '2'}", with(number), "Panel.show grow must be a number"},
        {"{grow = 3}", with(number), "3"},
        {"{max = 2.5}", with(count), "3"},
        {"{max = 1e12}", with(count), "4294967295"},
        {"{max = -0.4}", with(count), "Panel.show max must be 0 or more"},
        {"{}", with(count), "7"},
        {"{}", with(text), "none"},
        {"{title = 1.5}", with(text), "1.5"},
        {"{title = 2}", with(text), "2"},
        {"{title = {}}", with(text), "Panel.show title must be a string"},
        {"{title = '\\xff'}", with(text), "Panel.show title must be UTF-8 text"},
        {"{items = {'a', 2, true}}", with(strings), "Panel.show items must be a list of strings"},
        {"{items = {'a', nil, true}}", with(strings), "a;"},
        {"{items = 'a'}", with(strings), "Panel.show items must be a list"},
        {"{}", with(strings), ""},
        {"{items = {{}, {}, 3}}", with(tables), "Panel.show items must be a list of tables"},
        {"{items = {{}, {}}}", with(tables), "2 tables"},
        {"setmetatable({}, {__index = function() return 'x' end})", with(text), "x"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.read(f, row.table), row.expected) << row.table;
}

// The pair is read from the spec table itself, x at position 1 and y at position 2. A missing or
// non-number entry fails with the same sentence, whichever position it is in, while {2, -1} comes
// back unchanged.
TEST(SpecReaders, Anchors) {
    EvalFixture f;
    auto anchors = [](const SpecTable& s) {
        auto x = read_anchor(s, s.index, 1);
        if (!x) return std::expected<std::string, std::string>(std::unexpected(x.error()));
        auto y = read_anchor(s, s.index, 2);
        if (!y) return std::expected<std::string, std::string>(std::unexpected(y.error()));
        return std::expected<std::string, std::string>(base::number_text(*x) + "," +
                                                       base::number_text(*y));
    };
    EXPECT_EQ(read_spec(f, "{0.5, 'x'}", anchors), "Panel.show at must be {x, y}, each 0 to 1");
    EXPECT_EQ(read_spec(f, "{2, -1}", anchors), "2,-1");
    EXPECT_EQ(read_spec(f, "{0.25}", anchors), "Panel.show at must be {x, y}, each 0 to 1");
}

}  // namespace
}  // namespace dravo::script
