// Script component definitions: identical and different redefinitions, block kinds, the limit
// of script kinds, waiting scene writes and schema changes on reload.

#include "morva/morva-world/registry/define_component.h"

#include <gtest/gtest.h>

#include "morva/morva-world/entities/late.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;
using dravo::package::DataEntry;
using dravo::package::DataMap;
using dravo::package::DataValue;
using schema::FieldType;

// The baseline definition for these tests. Each parameter varies one part of the schema, and the
// field range of 0 to 100 is what later clamps a waiting 500 to 100.
ComponentDef coins(std::int64_t default_amount = 0, bool replicated = true) {
    return ComponentDef{"Coins",
                        {schema::field("amount", FieldType::integer(0, 100), I(default_amount))},
                        replicated,
                        std::nullopt};
}

TEST(DefineComponent, IdenticalRedefinitionKeepsOneKind) {
    World world = engine_world();
    auto first = define_component(world, coins());
    auto second = define_component(world, coins());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // The 24 engine kinds plus one Coins; a second entry would make 26.
    EXPECT_EQ(world.registry.kinds.size(), 25u);
    // A script kind has neither an owner block nor an operation table, which is how the registry
    // tells it from an engine kind.
    EXPECT_FALSE(world.registry.kinds[*first].owner_block);
    EXPECT_FALSE(world.registry.kinds[*first].has_ops());
}

TEST(DefineComponent, DifferentSchemasAreRefused) {
    World world = engine_world();
    ASSERT_TRUE(define_component(world, coins()));
    ComponentDef renamed = coins();
    renamed.fields[0].name = "count";
    ComponentDef retyped = coins();
    retyped.fields[0].type = FieldType::number(0, 100);
    ComponentDef extra = coins();
    extra.fields.push_back(schema::field("x", FieldType::boolean(), B(false)));
    // Each definition differs from the held one in a single respect: default value, replicated
    // flag, field name, field type or field count. The loop variable is a copy, so moving from it
    // leaves the list alone.
    for (ComponentDef def : {coins(5), coins(0, false), renamed, retyped, extra}) {
        auto result = define_component(world, std::move(def));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(),
                  "component Coins is already defined with a different schema");
    }
    // A refused definition must leave the registry as it was, so the count is still 24 engine
    // kinds plus Coins.
    EXPECT_EQ(world.registry.kinds.size(), 25u);
}

TEST(DefineComponent, BlockKindsCannotBeRedefined) {
    World world = engine_world();
    // The empty field list also differs from the real Transform, yet the message names the owner
    // block: ownership is reported ahead of a schema difference.
    ComponentDef transform{"Transform", {}, true, std::nullopt};
    auto result = define_component(world, transform);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "component Transform is defined by block engine");
    // The variant that may change a script kind's schema refuses a block's kind with the same
    // message.
    auto values = define_component_values(world, transform);
    ASSERT_FALSE(values);
    EXPECT_EQ(values.error().message(), "component Transform is defined by block engine");
}

TEST(DefineComponent, AtMost256ScriptKinds) {
    World world = engine_world();
    // K0 to K255 fill the limit exactly. The 24 engine kinds have an owner block and do not count
    // towards it.
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(define_component(world, ComponentDef{"K" + std::to_string(i), {}, false, {}}));
    }
    auto over = define_component(world, ComponentDef{"K256", {}, false, {}});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "cannot define K256: at most 256 script components");
    // Repeating a known definition still succeeds at the limit, since it adds no kind. A limit
    // check made before the name lookup would break this.
    EXPECT_TRUE(define_component(world, ComponentDef{"K17", {}, false, {}}));
}

// Two scene entities wait for Coins: entity 1 lists it once, entity 2 twice; entity 3 waits
// for another kind and has a bad value.
World world_with_waiting_writes() {
    World world = engine_world();
    // The entities must exist before the definition, because taking over a write sets the
    // component on the entity with that script id.
    for (ScriptId id : {1u, 2u, 3u}) spawn(world, id);
    Late late;
    // Builds the raw scene value, a map with a single "amount" entry, not yet checked against any
    // schema.
    auto amount = [](double n) { return DataValue(DataMap{DataEntry{"amount", DataValue(n)}}); };
    // After the path, kind name and value come the entity's position in the scene, the component's
    // position within that entity, the script id and the duplicate flag. Positions count from 0,
    // so script id 1 is at position 0.
    late.writes.push_back(
        {"scene.json: entities[0] (\"a\").Coins", "Coins", amount(500), 0, 0, 1, false});
    late.writes.push_back(
        {"scene.json: entities[1] (\"b\").Coins", "Coins", amount(1), 1, 0, 2, false});
    late.writes.push_back(
        {"scene.json: entities[1] (\"b\").Coins", "Coins", amount(2), 1, 1, 2, true});
    late.writes.push_back(
        {"scene.json: entities[2] (\"c\").Gems", "Gems", amount(3), 2, 0, 3, false});
    // Only entity 1 has a snapshot record, still empty; the definition has to fill in the new
    // kind's values there.
    late.replica.snapshot[1] = {};
    world.store.insert_resource(std::move(late));
    return world;
}

TEST(DefineComponent, TakesOverWaitingSceneWrites) {
    World world = world_with_waiting_writes();
    auto k = define_component(world, coins());
    ASSERT_TRUE(k);
    // Entity 1 gets the clamped value; its snapshot record gets the replicated values.
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, 1, *k), {I(100)}));
    const Late* late = world.store.resource<Late>();
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(schema::value_lists_equal(late->replica.snapshot.at(1).at(*k), {I(100)}));
    // Clamping 500 to 100 is a warning and not an error, so the component is still set. The write
    // of 1 for entity 2 is in range and adds no warning.
    ASSERT_EQ(late->warnings.size(), 1u);
    EXPECT_EQ(late->warnings[0].entity_position, 0u);
    // Entity 2 listed Coins twice: the first write lands, the duplicate is an error.
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, 2, *k), {I(1)}));
    ASSERT_EQ(late->errors.size(), 1u);
    EXPECT_EQ(late->errors[0].issue.path, "scene.json: entities[1] (\"b\").Coins");
    EXPECT_EQ(late->errors[0].issue.message, "duplicate component \"Coins\"");
    EXPECT_EQ(late->errors[0].component_position, 1u);
    // Other kinds' writes stay waiting.
    ASSERT_EQ(late->writes.size(), 1u);
    EXPECT_EQ(late->writes[0].component, "Gems");
}

TEST(DefineComponent, BadWaitingValueBecomesAnError) {
    World world = world_with_waiting_writes();
    // The waiting Gems amount is the number 3, which cannot become a string field.
    ComponentDef gems{"Gems", {schema::field("amount", FieldType::string(4), S(""))}, false, {}};
    auto k = define_component(world, gems);
    ASSERT_TRUE(k);
    // Unlike an out-of-range number, a value of the wrong type leaves the entity without the
    // component.
    EXPECT_FALSE(has_component(world, 3, *k));
    const Late* late = world.store.resource<Late>();
    ASSERT_EQ(late->errors.size(), 1u);
    EXPECT_EQ(late->errors[0].entity_position, 2u);
    // The failed Gems write is used up as well; what remains is the three writes for Coins.
    EXPECT_EQ(late->writes.size(), 3u);
}

TEST(DefineComponentValues, NewSchemaResetsHolders) {
    World world = engine_world();
    auto k = define_component(world, coins());
    for (ScriptId id : {1u, 2u, 3u}) spawn(world, id);
    set_component(world, 1, *k, {I(7)});
    set_component(world, 3, *k, {I(9)});
    // An equal schema reports no change and must not touch holders, so entity 1 keeps its 7.
    auto same = define_component_values(world, coins());
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->changed);
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, 1, *k), {I(7)}));

    // Differs from the held schema twice: the default of amount becomes 4 and a second field is
    // added.
    ComponentDef wider = coins(4);
    wider.fields.push_back(schema::field("gold", FieldType::boolean(), B(true)));
    auto changed = define_component_values(world, wider);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->changed);
    // The kind keeps its index, so indices taken before the change still name it.
    EXPECT_EQ(changed->index, *k);
    // Holders are reset to the new defaults, not merged: the 7 and the 9 both become 4, although
    // amount kept its name and type.
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, 1, *k), {I(4), B(true)}));
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, 3, *k), {I(4), B(true)}));
    // Entity 2 never held Coins, and a schema change must not give it the component.
    EXPECT_FALSE(has_component(world, 2, *k));
    EXPECT_EQ(world.registry.kinds[*k].fields.size(), 2u);
    // A plain definition now compares against the new schema.
    EXPECT_TRUE(define_component(world, wider));
    EXPECT_FALSE(define_component(world, coins()));
}

TEST(DefineComponentValues, UnknownNameDefines) {
    World world = engine_world();
    auto made = define_component_values(world, coins());
    ASSERT_TRUE(made);
    // The flag reports a replaced schema, so a first definition leaves it false. The engine kinds
    // take indices 0 to 23, which makes the new one 24.
    EXPECT_FALSE(made->changed);
    EXPECT_EQ(made->index, 24);
}

}  // namespace
}  // namespace morva::world
