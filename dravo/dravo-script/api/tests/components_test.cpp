// Script components, field specs and the inference of fields from defaults.

#include <gtest/gtest.h>

#include "dravo/dravo-script/values/declared_names.h"
#include "dravo/dravo-script/tests/world_fixture.h"

namespace dravo::script {
namespace {

using morva::schema::FieldType;
using morva::schema::Value;
using testing::WorldFixture;

// A fixture in the load phase with a running script.
struct LoadFixture : WorldFixture {
    // Script definitions are accepted only while loading is true, so the fixture raises the flag
    // up front; tests lower it again to reach the refusal.
    LoadFixture() {
        host.state->loading = true;
        host.state->current_script = 0;
    }
    // The lookup result is dereferenced unchecked, so the component must already be defined. The
    // tests run the defining script first and compare its returned name.
    const morva::world::ComponentKind& kind(const std::string& name) {
        return world.registry.kinds.at(*morva::world::component_by_name(world.registry, name));
    }
};

// The rows run in order against one world, so a row can depend on an earlier one. Health already
// exists here when the first row repeats it: an identical declaration passes, while a default of
// 50 instead of 100 makes a different schema and is refused.
TEST(ScriptComponents, DefinitionsAndRefusals) {
    LoadFixture f;
    EXPECT_EQ(f.run("return World.component('Health', {hp = 100})"), "Health");
    const auto& health = f.kind("Health");
    ASSERT_EQ(health.fields.size(), 1u);
    EXPECT_EQ(health.fields[0].name, "hp");
    // A plain number carries no range of its own, so the inferred field gets -1000000 to 1000000.
    // The same limits cut the hi and lo defaults in the inference test below.
    EXPECT_TRUE(morva::schema::field_types_equal(health.fields[0].type,
                                                 FieldType::number(-1000000, 1000000)));
    EXPECT_EQ(health.fields[0].default_value, Value::number(100));
    EXPECT_FALSE(health.replicated);
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return World.component('Health', {hp = 100})", "Health"},
        {"return World.component('Health', {hp = 50})",
         "error: snippet:1: World.component Health: component Health is already defined with a "
         "different "
         "schema"},
        {"return World.component('Entity', {})",
         "error: snippet:1: World.component Entity: invalid name \"Entity\": the type definitions "
         "already "
         "declare that type"},
        {"return World.component('Color', {})",
         "error: snippet:1: World.component Color: invalid name \"Color\": the type definitions "
         "already "
         "declare that type"},
        {"return World.component('number', {})",
         "error: snippet:1: World.component number: invalid name \"number\": the type definitions "
         "already "
         "declare that type"},
        {"return World.component('Entities', {})", "Entities"},
        {"return World.component('Coins', {})",
         "error: snippet:1: World.component Coins: component Coins is defined by block Shop"},
        {"return World.component('1bad', {})",
         "error: snippet:1: World.component 1bad: invalid name \"1bad\": use letters, digits and "
         "_, not "
         "starting with a digit"},
        {"return World.component('end', {})",
         "error: snippet:1: World.component end: invalid name \"end\": it is a Luau keyword"},
        {"return World.component('Rep', {}, {replicated = 0})", "Rep"},
        {"return World.component('Rep2', {}, {replicated = 'no'})", "Rep2"},
        {"return World.component('Plain', {}, {replicated = false})", "Plain"},
        {"return World.component('X', 5)",
         "error: snippet:1: invalid argument #2 (table expected, got integer)"},
    };
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    // The option follows Luau truthiness, where only nil and false count as false. Both 0 and the
    // string 'no' therefore switch replication on.
    EXPECT_TRUE(f.kind("Rep").replicated);
    EXPECT_TRUE(f.kind("Rep2").replicated);
    EXPECT_FALSE(f.kind("Plain").replicated);
    // With loading over, even a valid new name is refused.
    f.host.state->loading = false;
    EXPECT_EQ(f.run("return World.component('Late', {})"),
              "error: snippet:1: World.component: definitions are allowed only while scripts load");
    // Building a field spec needs neither the load phase nor a running host, unlike a definition.
    // The rfind call with position 0 is a prefix test, so the rest of the printed text is left
    // open.
    EXPECT_EQ(f.eval_outside("return World.float(1)").rfind("FieldSpec", 0), 0u);
}

// Plays two reloads over a live entity: the first repeats the declaration, the second adds a
// field. They share one world, so the second starts from the state the first one left.
TEST(ScriptComponents, ReloadKeepsOrResetsValues) {
    LoadFixture f;
    ASSERT_EQ(f.run("return World.component('Health', {hp = 100})"), "Health");
    // Taken before any reload and reused afterwards, so the later checks also prove that the
    // component keeps its place in the registry.
    auto health = *morva::world::component_by_name(f.world.registry, "Health");
    f.host.state->loading = false;
    // The value 7 differs from the default 100, which lets the checks below tell a kept value from
    // a reset one.
    ASSERT_EQ(f.run("World.add(E1, 'Health', {hp = 7})"), "");
    // A reload with the same declaration keeps the values.
    auto reload = [&] {
        // The names have to be copied before defined_now is cleared; in the other order
        // previous_names would end up empty and the reload would know nothing of the earlier load.
        f.host.state->script_components.previous_names = f.host.state->script_components.defined_now;
        f.host.state->script_components.defined_now.clear();
        // Emptied on every reload, so the list read afterwards holds just what that reload
        // changed.
        f.host.state->script_components.changed_components.clear();
        f.host.state->loading = true;
    };
    reload();
    ASSERT_EQ(f.run("return World.component('Health', {hp = 100})"), "Health");
    EXPECT_EQ(*morva::world::get_component(f.world, 1, health), (morva::schema::ValueList{Value::number(7)}));
    EXPECT_TRUE(f.host.state->script_components.changed_components.empty());
    // A changed declaration keeps the index and resets every holder.
    reload();
    // Within one load a second, different schema is an error, as the Health row with hp = 50
    // shows. After reload() the same kind of change is accepted and replaces the fields.
    ASSERT_EQ(f.run("return World.component('Health', {hp = 100, armor = 0})"), "Health");
    EXPECT_EQ(*morva::world::component_by_name(f.world.registry, "Health"), health);
    // Values follow the field order, which is by name: armor comes first with 0, then hp with 100.
    // The 7 is gone although hp itself was declared as before.
    EXPECT_EQ(*morva::world::get_component(f.world, 1, health),
              (morva::schema::ValueList{Value::number(0), Value::number(100)}));
    // The name is reported once, and only for the reload that altered the schema; after the
    // unchanged one the list was empty.
    EXPECT_EQ(f.host.state->script_components.changed_components, std::vector<std::string>{"Health"});
}

TEST(ScriptComponents, AtMost256ScriptKinds) {
    LoadFixture f;
    // The block components already in the world, such as Coins, do not use up the 256. K5 still
    // succeeds at the limit because repeating a declaration adds no kind. The message has no
    // snippet position because pcall calls the function directly, without a line of Luau in
    // between.
    EXPECT_EQ(f.run(R"(
        for i = 1, 256 do World.component("K" .. i, {}) end
        local ok, err = pcall(World.component, "K257", {})
        return ok, err, World.component("K5", {}))"),
              "false | World.component K257: cannot define K257: at most 256 script components | K5");
}

// Bad ranges and bad defaults are treated differently: a range that is not finite, not ordered or
// not whole is an error, while a finite default outside a valid range is moved into it. A max of
// -2000000 on its own fails because the omitted min lies above it.
TEST(FieldSpecs, FloatIntEnum) {
    LoadFixture f;
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"return typeof(World.int(1))", "FieldSpec"},
        {"return World.float(0/0)",
         "error: snippet:1: World.float: default: expected a finite number, got NaN"},
        {"return World.float(1, {min = 0/0})",
         "error: snippet:1: World.float: min and max must be finite, with min <= max"},
        {"return World.float(1, {max = -2000000})",
         "error: snippet:1: World.float: min and max must be finite, with min <= max"},
        {"return World.float(1, {min = {}})",
         "error: snippet:1: World.float: range min must be a number, got table"},
        {"return World.int(2.5)",
         "error: snippet:1: World.int: default: expected a whole number, got 2.5"},
        {"return World.int(3, {min = 0.5})",
         "error: snippet:1: World.int: min and max must be whole"},
        {"return World.int(1, {min = math.huge})",
         "error: snippet:1: World.int: min and max must be finite, with min <= max"},
        {"return World.enum('c', {'a'})",
         "error: snippet:1: World.enum: the default must be one of the variants"},
        {"return World.enum('a', {})", "error: snippet:1: World.enum: needs 1 to 65535 variants"},
        {"return World.enum('a', {'a', true})",
         "error: snippet:1: invalid argument #2 (a list of strings expected, item 2 is boolean)"},
        {"return World.component('Specs', {f = World.float(5, {min = 0, max = 1}), "
         "g = World.float(2, {min = '5', max = 5}), i = World.int(100, {min = 0, max = 100}), "
         "e = World.enum('b', {'a', 'b', 'b'}), n = World.enum(2, {1, 2})})",
         "Specs"},
    };
    for (const Row& row : rows) EXPECT_EQ(f.run(row.source), row.expected) << row.source;
    const auto& specs = f.kind("Specs");
    // Checked with ASSERT because the lines below index the fields directly. They stand in name
    // order, e, f, g, i, n, and not in the order the script wrote them.
    ASSERT_EQ(specs.fields.size(), 5u);
    EXPECT_EQ(specs.fields[0].name, "e");
    // An enum value is a zero-based position in the variant list. For 'b' in {'a', 'b', 'b'} that
    // is 1, so the repeated variant does not shift it.
    EXPECT_EQ(specs.fields[0].default_value, Value::enumeration(1));
    // The default 5 lies above the range 0 to 1 and is lowered to 1.
    EXPECT_EQ(specs.fields[1].default_value, Value::number(1));
    // The string '5' is accepted as a number for min. With min and max both 5, the default 2 is
    // raised to 5.
    EXPECT_EQ(specs.fields[2].default_value, Value::number(5));
    EXPECT_TRUE(morva::schema::field_types_equal(specs.fields[3].type, FieldType::integer(0, 100)));
    // The maximum belongs to the range, so 100 stays as it is.
    EXPECT_EQ(specs.fields[3].default_value, Value::integer(100));
    // Numbers serve as variants too, since Luau converts them to strings; 2 is the second entry
    // and gets position 1.
    EXPECT_EQ(specs.fields[4].default_value, Value::enumeration(1));
}

// The first part shows which defaults are adjusted to fit a field, the rows after it which are
// refused. Values too large are cut or clamped, but a value that is not finite or has no matching
// field type is an error.
TEST(FieldInference, TypesDefaultsAndTexts) {
    LoadFixture f;
    EXPECT_EQ(f.run("return World.component('A', {b = true, a = 1, s = string.rep('x', 300), "
                    "u = string.rep('x', 255) .. '\\u{e9}', hi = 2000000, lo = -2000000, "
                    "v = Vector3.new(0.1, 2, 3), c = Color.new(2, 0, 0), "
                    "r = Rotation.new(0, 0, 0, 2)})"),
              "A");
    const auto& a = f.kind("A");
    std::vector<std::string> names;
    for (const auto& field : a.fields) names.push_back(field.name);
    // Iteration over a Luau table promises no order for string keys, so fields are sorted by name.
    // Every index used below relies on this.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "hi", "lo", "r", "s", "u", "v"}));
    EXPECT_EQ(a.fields[0].default_value, Value::number(1));
    EXPECT_EQ(a.fields[1].default_value, Value::boolean(true));
    // The red channel of 2 ends up as 1, the top of the color range.
    EXPECT_EQ(a.fields[2].default_value, Value::color(1, 0, 0));
    // Clamped to the limits of an inferred number: 2000000 becomes 1000000, and lo likewise
    // becomes -1000000.
    EXPECT_EQ(a.fields[3].default_value, Value::number(1000000));
    EXPECT_EQ(a.fields[4].default_value, Value::number(-1000000));
    // The quaternion (0, 0, 0, 2) is stored at unit length, as (0, 0, 0, 1).
    EXPECT_EQ(a.fields[5].default_value, Value::rotation(0, 0, 0, 1));
    // Text is limited to 256 bytes, so 300 letters lose the last 44.
    EXPECT_EQ(a.fields[6].default_value.as_str()->size(), 256u);
    // The accented letter takes two bytes in UTF-8, so the text has 257. A cut at 256 would split
    // that letter; it is dropped whole and 255 bytes remain.
    EXPECT_EQ(a.fields[7].default_value.as_str()->size(), 255u);
    // Written as 0.1f because the vector holds single precision, where 0.1 is not the same number
    // as in double precision.
    EXPECT_EQ(a.fields[8].default_value, Value::vec3(0.1f, 2, 3));
    EXPECT_EQ(f.run("return World.component('Empty', {})"), "Empty");
    // A component without fields is valid and can serve as a plain mark on an entity.
    EXPECT_TRUE(f.kind("Empty").fields.empty());
    struct Row {
        const char* source;
        const char* expected;
    } rows[] = {
        {"{speed = math.huge}", "speed: expected a finite number, got inf"},
        {"{pos = Vector3.new(1, 2, 1e300)}", "pos: expected a finite number, got inf"},
        {"{c = Color.new(0, 0, 0) and Vector3.new(0/0, 0, 0)}", "c: expected a finite number, got NaN"},
        {"{items = {}}", "items: cannot infer a field type from a table"},
        {"{target = E1}", "target: cannot infer a field type from a lightuserdata"},
        {"{f = print}", "f: cannot infer a field type from a function"},
        {"{b = buffer.create(1)}", "b: cannot infer a field type from a buffer"},
        {"{t = '\\xff'}", "t: expected UTF-8 text"},
        {"{[1] = 5}", "invalid name \"1\": use letters, digits and _, not starting with a digit"},
        {"{['end'] = 1}", "invalid name \"end\": it is a Luau keyword"},
        {"{['a\"b'] = 1}", "invalid name \"a\\\"b\": use letters, digits and _, not starting with a digit"},
        {"{[true] = 1}", "a field name is a string, got boolean"},
    };
    // Every row is refused, so the name Bad stays free for the next one. In the pos row 1e300 is
    // finite as a double but overflows to infinity in the vector's float. In the c row the Luau
    // operator and returns its second operand, so the vector is what gets checked.
    for (const Row& row : rows) {
        EXPECT_EQ(f.run(std::string("return World.component('Bad', ") + row.source + ")"),
                  std::string("error: snippet:1: World.component Bad: ") + row.expected)
            << row.source;
    }
}

TEST(DeclaredNames, TypeTextScan) {
    // A declaration counts only at the start of a line, so the indented C is skipped. A type
    // keyword without a name yields nothing, and World is skipped because it declares a value.
    // Names end before a type parameter list, which turns D<T> into D, and both line ending styles
    // are handled.
    EXPECT_EQ(declared_type_names("type A = number\r\ndeclare class B_2\r\ndeclare World: {\r\n"
                                  "  type C = 1\r\ntype\r\ntype D<T> = T\n"
                                  "declare extern type E with\n  x: number\nend"),
              (std::vector<std::string>{"A", "B_2", "D", "E"}));
    // The check returns a message on a conflict and nothing otherwise. Whole names are compared,
    // so Entities is free although Entity is taken.
    EXPECT_FALSE(check_type_conflict("Entities"));
    EXPECT_TRUE(check_type_conflict("Vector3"));
    // This type is built into Luau, so built-in names are reserved along with those declared in
    // the type text.
    EXPECT_TRUE(check_type_conflict("unknown"));
    // Newline and backslash get their short escapes, while the control byte 1 has none and is
    // written as a code point.
    EXPECT_EQ(quote_name("a\nb\\\x01"), "\"a\\nb\\\\\\u{1}\"");
    // A refusal quotes a name's first 64 characters, never the whole.
    EXPECT_EQ(quote_name(std::string(1 << 20, 'n') + "-"), "\"" + std::string(64, 'n') + "\"");
    // Each invalid byte is shown as one replacement character, and the limit of 64 counts shown
    // characters: 100 bad bytes give 64 marks, which take 192 bytes in UTF-8.
    EXPECT_EQ(*check_name(std::string(100, '\xff')),
              "invalid name \"" + [] {
                  std::string shown;
                  for (int i = 0; i < 64; ++i) shown += "\uFFFD";
                  return shown;
              }() + "\": use letters, digits and _, not starting with a digit");
}

}  // namespace
}  // namespace dravo::script
